// Dragging across a window: the cursor confined by ClipCursor, a window claiming a sizing edge
// (WM_NCHITTEST answered HTSIZE) with the cursor and button messages in their non-client forms,
// and the update lock's XOR overlay above the window and its children (LockWindowUpdate,
// GetDCEx, the halftone brush with PATINVERT).
#include "UiTestSupport.h"

#include "platform/ui/UserApi.h"

#include <gtest/gtest.h>

namespace WindowUpdateLockTests {

using namespace uitest;

namespace {

// Frees the cursor however a test ends.
struct CursorFree {
    // A failed ASSERT returns from the test at once and skips the release at its end, so the
    // release sits in a destructor. A clip left behind would also confine the mouse of the tests
    // that follow.
    ~CursorFree() { ::ClipCursor(nullptr); }
};

// Drags with the left button held and capture set, and compares for each move the client point in
// the message with the screen position from GetCursorPos. Both must show the clipped position, not
// the one asked for.
TEST(CursorClip, MouseMessagesStayInsideTheRectangle)
{
    RecordingWnd wnd;
    ASSERT_TRUE(wnd.CreateTopLevel("clip", CRect(100, 100, 400, 300), WS_POPUP | WS_VISIBLE));
    Pump();
    CPoint origin(0, 0);
    wnd.ClientToScreen(&origin);
    wnd.SetCapture();
    CursorFree free;
    // ClipCursor takes screen coordinates, so the client area's origin is added. In client terms
    // the clip is (50,20) to (150,80) with right and bottom excluded, which makes 149 and 79 the
    // last positions reached.
    const RECT clip{origin.x + 50, origin.y + 20, origin.x + 150, origin.y + 80};
    ASSERT_TRUE(::ClipCursor(&clip));
    RECT asked{};
    ASSERT_TRUE(::GetClipCursor(&asked));
    EXPECT_EQ(CRect(asked), CRect(clip));

    struct Row {
        POINT to;      // client point of the move
        POINT client;  // where the window is told the mouse is
    };
    const Row rows[] = {
        {{100, 50}, {100, 50}},                           // inside: unchanged
        {{10, 50}, {50, 50}},                             // left of it
        {{200, 50}, {149, 50}},                           // right edge excluded
        {{100, 5}, {100, 20}},  {{100, 150}, {100, 79}},  // bottom edge excluded
        {{0, 0}, {50, 20}},
    };
    for (const Row& row : rows) {
        // Packs the point into one number for the failure message: (200,50) shows as 200050.
        SCOPED_TRACE(row.to.x * 1000 + row.to.y);
        // Emptied for each row, so that the count of one move below belongs to this row alone.
        wnd.Clear();
        Move(wnd.m_hWnd, row.to, Qt::LeftButton);
        const std::vector<Seen> moves = wnd.Of(WM_MOUSEMOVE);
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), row.client.x);
        EXPECT_EQ(GET_Y_LPARAM(moves[0].lParam), row.client.y);
        POINT cursor{};
        ::GetCursorPos(&cursor);
        EXPECT_EQ(cursor.x, origin.x + row.client.x);
        EXPECT_EQ(cursor.y, origin.y + row.client.y);
    }

    // With the clip gone the same kind of move must arrive unchanged: x stays 10, where the clip
    // would have made it 50.
    ASSERT_TRUE(::ClipCursor(nullptr));
    wnd.Clear();
    Move(wnd.m_hWnd, POINT{10, 5}, Qt::LeftButton);
    ASSERT_EQ(wnd.Count(WM_MOUSEMOVE), 1u);
    EXPECT_EQ(GET_X_LPARAM(wnd.Of(WM_MOUSEMOVE)[0].lParam), 10);
    ::GetClipCursor(&asked);
    // Without a clip GetClipCursor is expected to report the whole desktop, which GetWindowRect
    // gives for a null window.
    RECT desktop{};
    ::GetWindowRect(nullptr, &desktop);
    EXPECT_EQ(CRect(asked), CRect(desktop));
    ::ReleaseCapture();
    wnd.DestroyWindow();
}

// Checks that the answer to WM_NCHITTEST decides both the hit code in WM_SETCURSOR and the form in
// which the move or press is delivered.
TEST(SizingEdge, ClaimedPointsComeAsNonClientMessages)
{
    RecordingWnd parent;
    ASSERT_TRUE(parent.CreateTopLevel("edge", CRect(50, 50, 450, 350), WS_POPUP | WS_VISIBLE));
    RecordingWnd bar;
    ASSERT_TRUE(bar.CreateChild(&parent, CRect(0, 0, 100, 300), 5));
    // The bar claims its right 6 pixels as a sizing edge.
    bar.onMessage = [&bar](UINT message, WPARAM, LPARAM lParam, LRESULT& result) {
        if (message != WM_NCHITTEST)
            return false;
        CRect window;
        bar.GetWindowRect(&window);
        // WM_NCHITTEST carries screen coordinates, so they are compared with the window rectangle.
        // The bar is 100 pixels wide and its right edge is excluded: client x 94 to 99 gives
        // HTSIZE, 93 gives HTCLIENT.
        result = GET_X_LPARAM(lParam) >= window.right - 6 ? HTSIZE : HTCLIENT;
        return true;
    };
    Pump();
    CPoint screen(97, 40);
    bar.ClientToScreen(&screen);

    struct Row {
        POINT at;
        bool press;
        UINT cursorHit;  // the hit code WM_SETCURSOR carries
        UINT delivered;  // the mouse message the bar gets
    };
    const Row rows[] = {
        {{97, 40}, false, HTSIZE, WM_NCMOUSEMOVE}, {{97, 40}, true, HTSIZE, WM_NCLBUTTONDOWN},
        {{94, 40}, false, HTSIZE, WM_NCMOUSEMOVE},  // the strip's first pixel
        {{93, 40}, false, HTCLIENT, WM_MOUSEMOVE}, {{92, 40}, true, HTCLIENT, WM_LBUTTONDOWN},
        {{99, 0}, true, HTSIZE, WM_NCLBUTTONDOWN},
    };
    for (const Row& row : rows) {
        // A press adds 100000, which keeps it apart from a move at the same point: (97,40) traces
        // as 97040 for the move and 197040 for the press.
        SCOPED_TRACE(row.at.x * 1000 + row.at.y + (row.press ? 100000 : 0));
        bar.Clear();
        if (row.press)
            Press(bar.m_hWnd, row.at);
        else
            Move(bar.m_hWnd, row.at);
        // One action may bring several WM_SETCURSOR, so the last one counts. The ASSERT has to
        // come before back(), which must not be called on an empty vector.
        const std::vector<Seen> cursors = bar.Of(WM_SETCURSOR);
        ASSERT_FALSE(cursors.empty());
        EXPECT_EQ(LOWORD(cursors.back().lParam), row.cursorHit);
        const std::vector<Seen> delivered = bar.Of(row.delivered);
        ASSERT_EQ(delivered.size(), 1u);
        // The non-client forms carry the hit code in wParam and a screen point in lParam, while
        // the client forms carry key flags and a client point. Hence the conversion before
        // comparing.
        if (row.delivered == WM_NCLBUTTONDOWN || row.delivered == WM_NCMOUSEMOVE) {
            EXPECT_EQ(delivered[0].wParam, WPARAM(HTSIZE));
            CPoint expected(row.at);
            bar.ClientToScreen(&expected);
            EXPECT_EQ(GET_X_LPARAM(delivered[0].lParam), expected.x);  // screen coordinates
            EXPECT_EQ(GET_Y_LPARAM(delivered[0].lParam), expected.y);
            // A claimed point must not be delivered a second time in its client form.
            EXPECT_EQ(bar.Count(WM_LBUTTONDOWN) + bar.Count(WM_MOUSEMOVE), 0u);
        }
        // Ends the press, so that the next row starts with the button up.
        if (row.press)
            Release(bar.m_hWnd, row.at);
    }
    parent.DestroyWindow();
}

// A white frame with a blue child over its top-left 150 by 150 pixels. The two colours invert to
// black and yellow, so a pixel in the picture tells both whether it was inverted and what lay
// under it.
class UpdateLockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(frame.CreateTopLevel("locked", CRect(60, 60, 360, 260), WS_OVERLAPPEDWINDOW | WS_VISIBLE));
        frame.fill = kWhite;
        ASSERT_TRUE(child.CreateChild(&frame, CRect(0, 0, 150, 150), 3));
        child.fill = kBlue;
        // The fill colours are set after the windows were created, so both need repainting, and
        // this must be finished before a test takes the lock.
        frame.Invalidate();
        child.Invalidate();
        Pump();
    }
    // The lock is released first: just one window can hold it at a time, so a lock left by a test
    // that ended early would make the next test's lock fail.
    void TearDown() override
    {
        ::LockWindowUpdate(nullptr);
        frame.DestroyWindow();
        Pump();
    }
    // Inverts a client rectangle of the frame through the lock's overlay.
    void Invert(const CRect& rect, CBrush* brush)
    {
        // DCX_LOCKWINDOWUPDATE gives a context that may draw although the window is locked.
        // Without DCX_WINDOW its origin is the client area's corner.
        HDC hdc = ::GetDCEx(frame.m_hWnd, nullptr, DCX_CACHE | DCX_LOCKWINDOWUPDATE);
        ASSERT_NE(hdc, nullptr);
        CDC* dc = CDC::FromHandle(hdc);
        CBrush* old = dc->SelectObject(brush);
        // PATINVERT XORs the brush with what is there, so the same call made twice restores the
        // picture.
        dc->PatBlt(rect.left, rect.top, rect.Width(), rect.Height(), PATINVERT);
        // The caller's brush must not stay selected in the context, since the caller may delete it
        // afterwards.
        dc->SelectObject(old);
        ::ReleaseDC(frame.m_hWnd, hdc);
        Pump();
    }
    RecordingWnd frame;
    RecordingWnd child;
};

TEST_F(UpdateLockTest, InvertedLineShowsOverChildrenAndGoesWhenInvertedAgain)
{
    ASSERT_TRUE(::LockWindowUpdate(frame.m_hWnd));
    CBrush white;
    white.CreateSolidBrush(kWhite);
    // Covers x 140 to 145 and y 10 to 164: over the child down to y 149, over the bare frame from
    // y 150 on.
    const CRect line(140, 10, 146, 165);  // crosses the child's right edge (150)
    Invert(line, &white);
    platform::ImageData picture = Picture(frame.m_hWnd);
    struct Row {
        int x, y;
        COLORREF color;
    };
    const Row drawn[] = {
        {142, 50, RGB(255, 255, 0)},  // over the blue child: inverted to yellow
        {145, 160, kBlack},           // over the white frame: black
        {147, 50, kBlue},             // beside the line: untouched
        {139, 160, kWhite},
        {120, 50, kBlue},
    };
    for (const Row& row : drawn) {
        SCOPED_TRACE(row.x * 1000 + row.y);
        EXPECT_EQ(picture.Pixel(row.x, row.y), row.color);
    }
    // The second XOR with the same brush and rectangle cancels the first, over the child as well
    // as over the frame.
    Invert(line, &white);
    picture = Picture(frame.m_hWnd);
    EXPECT_EQ(picture.Pixel(142, 50), kBlue);
    EXPECT_EQ(picture.Pixel(145, 160), kWhite);
}

TEST_F(UpdateLockTest, HalftoneInvertsEveryOtherPixel)
{
    ASSERT_TRUE(::LockWindowUpdate(frame.m_hWnd));
    // The rectangle lies right of the child, on plain white. Its width is even, so alternating
    // pixels give three black and three white in each row, 300 of each in all.
    Invert(CRect(200, 20, 206, 120), CDC::GetHalftoneBrush());
    const platform::ImageData picture = Picture(frame.m_hWnd);
    int black = 0;
    int white = 0;
    for (int y = 20; y < 120; ++y) {
        for (int x = 200; x < 206; ++x) {
            const COLORREF pixel = picture.Pixel(x, y);
            black += pixel == kBlack;
            white += pixel == kWhite;
            // Each pixel must differ from its right neighbour. The last column, 205, is compared
            // with 204 instead, because 206 lies outside the inverted rectangle.
            EXPECT_NE(pixel, picture.Pixel(x + (x == 205 ? -1 : 1), y)) << x << "," << y;
        }
    }
    EXPECT_EQ(black, white);
}

TEST_F(UpdateLockTest, OneWindowAtATimeAndUnlockRemovesTheOverlay)
{
    RecordingWnd other;
    ASSERT_TRUE(other.CreateTopLevel("other", CRect(400, 60, 500, 160), WS_POPUP | WS_VISIBLE));
    EXPECT_FALSE(::LockWindowUpdate(nullptr));  // nothing locked
    ASSERT_TRUE(::LockWindowUpdate(frame.m_hWnd));
    // The frame still holds the lock, so a second window is refused and the frame's overlay stays
    // usable below.
    EXPECT_FALSE(::LockWindowUpdate(other.m_hWnd));
    CBrush white;
    white.CreateSolidBrush(kWhite);
    Invert(CRect(200, 20, 210, 30), &white);
    EXPECT_EQ(Picture(frame.m_hWnd).Pixel(205, 25), kBlack);

    // Window coordinates start at the window's top-left corner, outside the client area.
    CRect window;
    frame.GetWindowRect(&window);
    CPoint client(0, 0);
    frame.ClientToScreen(&client);
    HDC hdc = ::GetDCEx(frame.m_hWnd, nullptr, DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE);
    ASSERT_NE(hdc, nullptr);
    // The difference between the two corners is the width of the border and the height of the
    // caption. Adding it puts the 4 by 4 square at client (250,25), so client pixel (251,26) lies
    // inside it.
    const CPoint at(client.x - window.left + 250, client.y - window.top + 25);
    ::SelectObject(hdc, white.m_hObject);
    ::PatBlt(hdc, at.x, at.y, 4, 4, PATINVERT);
    ::ReleaseDC(frame.m_hWnd, hdc);
    Pump();
    EXPECT_EQ(Picture(frame.m_hWnd).Pixel(251, 26), kBlack);

    ASSERT_TRUE(::LockWindowUpdate(nullptr));
    Pump();
    // Neither square was inverted a second time, so white here shows that the unlock itself took
    // the overlay away.
    const platform::ImageData picture = Picture(frame.m_hWnd);
    EXPECT_EQ(picture.Pixel(205, 25), kWhite);
    EXPECT_EQ(picture.Pixel(251, 26), kWhite);
    // Once unlocked, another window may take the lock.
    ASSERT_TRUE(::LockWindowUpdate(other.m_hWnd));
    ::LockWindowUpdate(nullptr);
    other.DestroyWindow();
}

}  // namespace

}  // namespace WindowUpdateLockTests
