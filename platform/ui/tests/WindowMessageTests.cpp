// Windows over widgets: creation messages, synthetic mouse, wheel and key input becoming
// WM_* messages with Windows' coordinates, flags and virtual-key codes, sizing, painting,
// window scroll bars, focus, capture, timers and destruction from inside a handler.
#include "UiTestSupport.h"

#include "platform/core/Messages.h"
#include "platform/testing/TempDir.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/Static.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/UserApi.h"
#include "platform/testing/ui/DialogAnswers.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QScrollBar>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace WindowMessageTests {

using namespace uitest;

namespace {

// GET_X_LPARAM and GET_Y_LPARAM sign-extend their 16-bit halves, so a point left of or above the
// main screen stays negative. LOWORD would turn -1 into 65535.
POINT ScreenPointOf(LPARAM lParam)
{
    return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

// Gives a test its own visible top-level window. The messages of its creation are already in
// window.seen when the body starts, so a test that counts messages calls Clear first.
class TopLevel : public ::testing::Test {
protected:
    // A failed ASSERT here makes gtest skip the test body, so the bodies can use the handle
    // unchecked. The rectangle is 300 by 200 pixels, and the creation test repeats its four
    // numbers.
    void SetUp() override { ASSERT_TRUE(window.CreateTopLevel("Message test", CRect(50, 60, 350, 260))); }
    void TearDown() override
    {
        // A test may have destroyed the window itself; m_hWnd is null then.
        if (window.m_hWnd)
            window.DestroyWindow();
        Pump();
    }
    // Being a fixture member, it outlives the child windows that test bodies declare as locals:
    // those C++ objects go out of scope before TearDown destroys the parent.
    RecordingWnd window;
};

TEST_F(TopLevel, CreationSendsCreateThenSizeWithTheClientArea)
{
    // Keeps just the five creation-related messages, in arrival order, so that others in between
    // do not shift the indexes checked below.
    std::vector<UINT> order;
    for (const Seen& one : window.seen) {
        if (one.message == WM_NCCREATE || one.message == WM_CREATE || one.message == WM_SIZE ||
            one.message == WM_MOVE || one.message == WM_SHOWWINDOW)
            order.push_back(one.message);
    }
    // Must be fatal, because order[0] and order[1] are read next.
    ASSERT_GE(order.size(), 4u);
    EXPECT_EQ(order[0], static_cast<UINT>(WM_NCCREATE));
    EXPECT_EQ(order[1], static_cast<UINT>(WM_CREATE));
    CRect client;
    window.GetClientRect(&client);
    CRect outer;
    window.GetWindowRect(&outer);
    EXPECT_EQ(outer, CRect(50, 60, 350, 260));
    EXPECT_LT(client.Width(), outer.Width());  // the frame is outside the client area
    // The first WM_SIZE is the one that belongs to creation. Its lParam packs the client width
    // into the low word and the client height into the high word, not the outer 300 by 200.
    const std::vector<Seen> sizes = window.Of(WM_SIZE);
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(LOWORD(sizes.front().lParam), client.Width());
    EXPECT_EQ(HIWORD(sizes.front().lParam), client.Height());
    EXPECT_TRUE(window.IsWindowVisible());
    // A null class name makes the search go by title alone.
    EXPECT_EQ(::FindWindow(nullptr, "Message test"), window.m_hWnd);
}

TEST_F(TopLevel, MouseMessagesCarryClientCoordinatesAndFlags)
{
    // One press and release: what is fed in through Qt, the pair of messages it must become, and
    // the MK_ flags expected in the wParam of the press.
    struct MouseCase {
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        UINT down;
        UINT up;
        WPARAM downFlags;
    };
    const MouseCase cases[] = {
        {Qt::LeftButton, Qt::NoModifier, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON},
        {Qt::LeftButton, Qt::ShiftModifier, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON | MK_SHIFT},
        {Qt::RightButton, Qt::ControlModifier, WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON | MK_CONTROL},
    };
    for (const MouseCase& c : cases) {
        // Emptied in each round so that the exact counts hold for one click. After the loop the
        // record therefore holds the messages of the last row alone, the right button click.
        window.Clear();
        Click(window.m_hWnd, POINT{17, 23}, c.button, c.modifiers);
        const std::vector<Seen> downs = window.Of(c.down);
        const std::vector<Seen> ups = window.Of(c.up);
        ASSERT_EQ(downs.size(), 1u);
        ASSERT_EQ(ups.size(), 1u);
        EXPECT_EQ(GET_X_LPARAM(downs[0].lParam), 17);
        EXPECT_EQ(GET_Y_LPARAM(downs[0].lParam), 23);
        EXPECT_EQ(downs[0].wParam, c.downFlags);
        EXPECT_EQ(ups[0].wParam & MK_LBUTTON, 0u);  // the button is up in its own up message
        // WM_SETCURSOR comes before the button message, naming it.
        const std::vector<Seen> cursors = window.Of(WM_SETCURSOR);
        ASSERT_FALSE(cursors.empty());
        // WM_SETCURSOR packs the hit-test code into the low word and the mouse message that caused
        // it into the high word.
        EXPECT_EQ(LOWORD(cursors.front().lParam), HTCLIENT);
        EXPECT_EQ(HIWORD(cursors.front().lParam), c.down);
    }
    // The default handling of a right button release asks for a context menu at the screen point.
    const std::vector<Seen> menus = window.Of(WM_CONTEXTMENU);
    // Relies on the right button row being last in the table; a left button row after it would
    // have cleared the menu request away.
    ASSERT_EQ(menus.size(), 1u);
    POINT expected{17, 23};
    ::ClientToScreen(window.m_hWnd, &expected);
    EXPECT_EQ(ScreenPointOf(menus[0].lParam).x, expected.x);
    EXPECT_EQ(ScreenPointOf(menus[0].lParam).y, expected.y);
}

TEST(DoubleClicks, BecomeDblClkOnlyForClassesThatAskForThem)
{
    // The same two presses go to both kinds of window. With the style they count as one
    // WM_LBUTTONDOWN and one WM_LBUTTONDBLCLK; without it the second press is a plain
    // WM_LBUTTONDOWN again, so two and none.
    for (const bool withDoubleClicks : {true, false}) {
        SCOPED_TRACE(withDoubleClicks ? "CS_DBLCLKS" : "no CS_DBLCLKS");
        RecordingWnd window;
        ASSERT_TRUE(
            window.CreateTopLevel("Double", CRect(0, 0, 200, 100), WS_OVERLAPPEDWINDOW | WS_VISIBLE, withDoubleClicks));
        window.Clear();
        Click(window.m_hWnd, POINT{5, 6});
        DoubleClick(window.m_hWnd, POINT{5, 6});  // the second press of a double click
        EXPECT_EQ(window.Count(WM_LBUTTONDBLCLK), withDoubleClicks ? 1u : 0u);
        EXPECT_EQ(window.Count(WM_LBUTTONDOWN), withDoubleClicks ? 1u : 2u);
        // This test has no fixture to clean up, so the window goes before the next round creates
        // one with the same title.
        window.DestroyWindow();
    }
}

TEST_F(TopLevel, WheelReportsTheDeltaAndTheScreenPoint)
{
    window.Clear();
    // The delta is two notches of WHEEL_DELTA (120), negative for turning towards the user. The
    // point is given in client coordinates, while the message must carry it in screen coordinates,
    // unlike the button messages.
    Wheel(window.m_hWnd, POINT{30, 40}, -240);
    const std::vector<Seen> wheels = window.Of(WM_MOUSEWHEEL);
    ASSERT_EQ(wheels.size(), 1u);
    // The macro reads the high word of wParam as a signed short; read unsigned, -240 would be
    // 65296.
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheels[0].wParam), -240);
    POINT screen{30, 40};
    ::ClientToScreen(window.m_hWnd, &screen);
    EXPECT_EQ(ScreenPointOf(wheels[0].lParam).x, screen.x);
    EXPECT_EQ(ScreenPointOf(wheels[0].lParam).y, screen.y);
}

TEST_F(TopLevel, KeysBecomeVirtualKeyCodesAndCharacters)
{
    // A Qt key with the virtual-key code and the character it must produce. The two differ for
    // letters: the code is that of the capital, 'A', while the character typed without Shift is
    // 'a'.
    struct KeyCase {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        UINT vk;
        int character;  // 0: no WM_CHAR
    };
    // Return, Space and Escape have a character besides their key code, as on Windows; the arrows,
    // paging keys, F5 and Delete have none.
    const KeyCase cases[] = {
        {Qt::Key_A, Qt::NoModifier, 'A', 'a'},
        {Qt::Key_5, Qt::NoModifier, '5', '5'},
        {Qt::Key_Up, Qt::NoModifier, VK_UP, 0},
        {Qt::Key_Down, Qt::NoModifier, VK_DOWN, 0},
        {Qt::Key_Home, Qt::NoModifier, VK_HOME, 0},
        {Qt::Key_End, Qt::NoModifier, VK_END, 0},
        {Qt::Key_PageUp, Qt::NoModifier, VK_PRIOR, 0},
        {Qt::Key_PageDown, Qt::NoModifier, VK_NEXT, 0},
        {Qt::Key_Return, Qt::NoModifier, VK_RETURN, '\r'},
        {Qt::Key_Space, Qt::NoModifier, VK_SPACE, ' '},
        {Qt::Key_F5, Qt::NoModifier, VK_F5, 0},
        {Qt::Key_Escape, Qt::NoModifier, VK_ESCAPE, 0x1B},
        {Qt::Key_Delete, Qt::NoModifier, VK_DELETE, 0},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.vk);
        window.Clear();
        KeyClick(window.m_hWnd, c.key, c.modifiers);
        const std::vector<Seen> downs = window.Of(WM_KEYDOWN);
        const std::vector<Seen> ups = window.Of(WM_KEYUP);
        const std::vector<Seen> chars = window.Of(WM_CHAR);
        ASSERT_FALSE(downs.empty());
        // A modifier would go down before the key and come up after it, so the last WM_KEYDOWN and
        // the first WM_KEYUP are those of the key itself.
        EXPECT_EQ(downs.back().wParam, c.vk);
        EXPECT_EQ(LOWORD(downs.back().lParam), 1);       // repeat count
        EXPECT_EQ(downs.back().lParam & (1L << 31), 0);  // transition: pressed
        ASSERT_FALSE(ups.empty());
        EXPECT_EQ(ups.front().wParam, c.vk);
        // Bit 31 is the top bit of the 32 that the message defines. The cast drops whatever a
        // wider LPARAM holds above them.
        EXPECT_NE(static_cast<DWORD>(ups.front().lParam) & (1u << 31), 0u);  // transition: released
        if (c.character) {
            ASSERT_EQ(chars.size(), 1u);
            EXPECT_EQ(chars[0].wParam, static_cast<WPARAM>(c.character));
        } else {
            EXPECT_TRUE(chars.empty());
        }
    }
}

TEST_F(TopLevel, ShiftedCharactersArriveAsTyped)
{
    window.Clear();
    // QTest presses Shift itself before a key click that has the Shift modifier, which is why two
    // WM_KEYDOWN messages are expected from one call.
    QTest::keyClick(WidgetOf(window.m_hWnd), 'A', Qt::ShiftModifier);
    const std::vector<Seen> downs = window.Of(WM_KEYDOWN);
    ASSERT_EQ(downs.size(), 2u);  // Shift, then A
    EXPECT_EQ(downs[0].wParam, static_cast<WPARAM>(VK_SHIFT));
    EXPECT_EQ(downs[1].wParam, static_cast<WPARAM>('A'));
    // Shift gives no character of its own, so the one WM_CHAR belongs to the letter and carries
    // the capital.
    ASSERT_EQ(window.Count(WM_CHAR), 1u);
    EXPECT_EQ(window.Of(WM_CHAR)[0].wParam, static_cast<WPARAM>('A'));
}

TEST_F(TopLevel, ShiftStateIsVisibleThroughGetKeyStateWhileTheKeyIsHandled)
{
    // Starts as "not down", so the check below fails too if no WM_KEYDOWN reaches the handler.
    SHORT shiftWhileHandled = 0;
    window.onMessage = [&](UINT message, WPARAM, LPARAM, LRESULT&) {
        if (message == WM_KEYDOWN)
            shiftWhileHandled = GetKeyState(VK_SHIFT);
        // False leaves the message to the normal handling; this handler just looks on.
        return false;
    };
    QWidget* widget = WidgetOf(window.m_hWnd);
    // Shift is pressed as a key event of its own, as a keyboard would do it. The value kept is
    // that of the last WM_KEYDOWN, the one for B.
    QTest::keyPress(widget, Qt::Key_Shift, Qt::ShiftModifier);
    QTest::keyClick(widget, Qt::Key_B, Qt::ShiftModifier);
    EXPECT_LT(shiftWhileHandled, 0);  // bit 15: down
    QTest::keyRelease(widget, Qt::Key_Shift, Qt::NoModifier);
    // Not compared with 0, because bit 0 of GetKeyState is a toggle that may be set for a key that
    // is up. Just the sign tells whether it is down.
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

TEST_F(TopLevel, MovingAndSizingSendSizeAndMove)
{
    RecordingWnd child;
    ASSERT_TRUE(child.CreateChild(&window, CRect(10, 10, 110, 60), 7));
    child.Clear();
    // MoveWindow takes a width and a height, not a right and a bottom edge. Place and size both
    // change here, and one WM_SIZE and one WM_MOVE must come of it.
    child.MoveWindow(20, 30, 150, 80);
    const std::vector<Seen> sizes = child.Of(WM_SIZE);
    const std::vector<Seen> moves = child.Of(WM_MOVE);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(LOWORD(sizes[0].lParam), 150);
    EXPECT_EQ(HIWORD(sizes[0].lParam), 80);
    ASSERT_EQ(moves.size(), 1u);
    // For a child, WM_MOVE gives the position in the parent's client area, not on the screen.
    EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 20);
    EXPECT_EQ(GET_Y_LPARAM(moves[0].lParam), 30);
    CRect rect;
    child.GetWindowRect(&rect);
    // Maps both corners of the rectangle, giving 20 + 150 = 170 for the right edge and 30 + 80 =
    // 110 for the bottom.
    window.ScreenToClient(&rect);
    EXPECT_EQ(rect, CRect(20, 30, 170, 110));
    // Moving to the same place sends nothing and asks for no paint.
    Pump();
    // The Pump before this lets the paint caused by the first move arrive. Otherwise it would be
    // counted against the move that changes nothing.
    child.Clear();
    child.MoveWindow(20, 30, 150, 80);
    Pump();
    EXPECT_EQ(child.Count(WM_SIZE), 0u);
    EXPECT_EQ(child.Count(WM_PAINT), 0u);
    // Ten pixels more width are a real change, which shows that the zero counts above are not
    // simply a window that no longer paints.
    child.MoveWindow(20, 30, 160, 80);
    Pump();
    EXPECT_EQ(child.Count(WM_PAINT), 1u);
}

TEST_F(TopLevel, BordersAndClientEdgesTakeTheirWidthFromTheClientArea)
{
    // Style bits and the width in pixels they take from each side of the client area.
    struct BorderCase {
        DWORD style;
        DWORD exStyle;
        int border;
    };
    // WS_BORDER takes 1 pixel a side and WS_EX_CLIENTEDGE takes 2, and together they add up to 3.
    // The last case thus leaves 100 - 6 = 94 by 50 - 6 = 44.
    for (const BorderCase& c : {BorderCase{0, 0, 0}, BorderCase{WS_BORDER, 0, 1}, BorderCase{0, WS_EX_CLIENTEDGE, 2},
                                BorderCase{WS_BORDER, WS_EX_CLIENTEDGE, 3}}) {
        RecordingWnd child;
        ASSERT_TRUE(
            child.CreateChild(&window, CRect(0, 0, 100, 50), 3, WS_CHILD | WS_VISIBLE | c.style, true, c.exStyle));
        CRect client;
        child.GetClientRect(&client);
        EXPECT_EQ(client.Width(), 100 - 2 * c.border);
        EXPECT_EQ(client.Height(), 50 - 2 * c.border);
        // The child sits at 0,0 of the parent's client area, so the distance between the two
        // client origins on the screen is the width of the child's left border.
        POINT origin{0, 0};
        child.ClientToScreen(&origin);
        POINT corner{0, 0};
        window.ClientToScreen(&corner);
        EXPECT_EQ(origin.x - corner.x, c.border);
        child.DestroyWindow();
    }
}

TEST_F(TopLevel, PaintingGoesThroughWmPaintIntoTheWindowsPixels)
{
    // The fill is the background and the paint callback draws a red block over it, so the picture
    // shows both steps and their order.
    window.fill = RGB(0, 0, 255);
    window.paint = [](CDC& dc) { dc.FillSolidRect(10, 10, 20, 5, RGB(255, 0, 0)); };
    window.Invalidate();
    // Drops what was recorded so far; the counts below then belong to the UpdateWindow calls.
    window.Clear();
    window.UpdateWindow();  // synchronous
    EXPECT_EQ(window.Count(WM_PAINT), 1u);
    EXPECT_EQ(window.Count(WM_ERASEBKGND), 1u);
    window.UpdateWindow();  // nothing invalid any more
    EXPECT_EQ(window.Count(WM_PAINT), 1u);

    const platform::ImageData picture = Picture(window.m_hWnd);
    ASSERT_FALSE(picture.IsEmpty());
    EXPECT_EQ(picture.Pixel(10, 10), RGB(255, 0, 0));
    // The block covers x from 10 to 29 and y from 10 to 14. This is its last pixel, and the next
    // two checks look one step to the right and one step below.
    EXPECT_EQ(picture.Pixel(29, 14), RGB(255, 0, 0));
    EXPECT_EQ(picture.Pixel(30, 14), RGB(0, 0, 255));
    EXPECT_EQ(picture.Pixel(10, 15), RGB(0, 0, 255));
}

// A control whose WM_PAINT handler fills its whole client area, as painted title bars do,
// whatever part is invalid.
class FillingStatic : public CStatic {
public:
    int paints = 0;

protected:
    // WM_PAINT is answered here completely and does not reach CStatic, so the drawing below is the
    // whole paint. Other messages pass through unchanged.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_PAINT)
            return CStatic::WindowProc(message, wParam, lParam);
        ++paints;
        // Constructing the CPaintDC performs BeginPaint, which marks the update region as valid
        // and clips drawing to it. Without it the region would stay invalid and WM_PAINT would
        // keep coming.
        CPaintDC dc(this);
        CRect client;
        GetClientRect(&client);
        dc.FillSolidRect(&client, RGB(0, 0, 255));
        return 0;
    }
};

TEST_F(TopLevel, AHandlerThatFillsMoreThanTheUpdateRegionIsNotAskedToPaintAgain)
{
    FillingStatic label;
    ASSERT_TRUE(label.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 40), &window, 7));
    label.Invalidate();
    Pump();
    // Creation and Invalidate may lead to one paint or several, so this asks for at least one. The
    // exact count starts after the reset.
    ASSERT_GE(label.paints, 1);
    label.paints = 0;
    // A corner of 20 by 10 in a control of 100 by 30, so the handler's fill goes far beyond the
    // update region.
    label.InvalidateRect(CRect(0, 0, 20, 10), FALSE);
    // Several rounds, because a paint wrongly requested by the paint before it would turn up in a
    // later round.
    for (int i = 0; i < 10; ++i)
        Pump();
    // The fill outside the update region touched nothing: nothing else is due for a paint.
    EXPECT_EQ(label.paints, 1);
}

TEST_F(TopLevel, ClientDcDrawsOutsideWmPaintAndTheWidgetShowsIt)
{
    window.fill = RGB(255, 255, 255);
    window.Invalidate();
    window.UpdateWindow();
    {
        // The inner block ends the life of the DC, and so releases it, before the window is looked
        // at.
        CClientDC dc(&window);
        // R2_NOT inverts what is already there, so the white set above turns black along the line.
        // LineTo leaves out its end point, so the line runs from y 0 to 49 and the check at y 20
        // lies well inside.
        dc.SetROP2(R2_NOT);
        dc.MoveTo(40, 0);
        dc.LineTo(40, 50);  // the divider-drag line of a property tree
    }
    Pump();
    const platform::ImageData picture = Picture(window.m_hWnd);
    EXPECT_EQ(picture.Pixel(40, 20), RGB(0, 0, 0));
    EXPECT_EQ(picture.Pixel(41, 20), RGB(255, 255, 255));
}

TEST_F(TopLevel, WindowScrollBarFollowsRangeAndPageAndReportsClicks)
{
    RecordingWnd list;
    ASSERT_TRUE(list.CreateChild(&window, CRect(0, 0, 120, 100), 5, WS_CHILD | WS_VISIBLE | WS_VSCROLL));
    CRect client;
    list.GetClientRect(&client);
    EXPECT_EQ(client.Width(), 120 - GetSystemMetrics(SM_CXVSCROLL));

    // A range that fits the page hides the bar and gives the client area its width back.
    SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE, 0, 50, 101, 0, 0};
    // The range 0 to 50 has 51 positions and the page holds 101, so there is nothing to scroll.
    list.SetScrollInfo(SB_VERT, &info);
    list.GetClientRect(&client);
    EXPECT_EQ(client.Width(), 120);
    EXPECT_FALSE(list.GetStyle() & WS_VSCROLL);

    // A position of 70 is asked for, but with a maximum of 100 and a page of 61 the last reachable
    // one is 100 - 61 + 1 = 40. The bar is needed again, so the style bit must come back as well.
    info = SCROLLINFO{sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 61, 70, 0};
    list.SetScrollInfo(SB_VERT, &info);
    EXPECT_TRUE(list.GetStyle() & WS_VSCROLL);
    EXPECT_EQ(list.GetScrollPos(SB_VERT), 40);  // clamped to max - page + 1
    EXPECT_EQ(list.GetScrollLimit(SB_VERT), 40);

    // A click on the bar's lower arrow asks the window to scroll; the bar waits for it.
    auto* bar = WidgetOf(list.m_hWnd)->findChild<QScrollBar*>();
    ASSERT_NE(bar, nullptr);
    // A position between the ends, so that a step down is possible and a bar that moved by itself
    // would show it.
    list.SetScrollPos(SB_VERT, 10);
    list.Clear();
    // Three pixels above the bottom edge and in the middle of the width, which is on the lower
    // arrow.
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(bar->width() / 2, bar->height() - 3));
    const std::vector<Seen> scrolls = list.Of(WM_VSCROLL);
    ASSERT_GE(scrolls.size(), 2u);
    EXPECT_EQ(LOWORD(scrolls[0].wParam), SB_LINEDOWN);
    EXPECT_EQ(scrolls[0].lParam, 0);  // a window's own bar has no handle
    EXPECT_EQ(LOWORD(scrolls.back().wParam), SB_ENDSCROLL);
    EXPECT_EQ(list.GetScrollPos(SB_VERT), 10);  // the program did not move it
    // Qt's own scroll bar would have stepped on by itself; here it must stay with the position the
    // window holds.
    EXPECT_EQ(bar->value(), 10);
}

TEST_F(TopLevel, TallWindowScrollBarLooksAsQtDrawsIt)
{
    // The window's bar draws itself in bands, in a second window from the picture kept of the
    // first; a plain Qt bar beside it in the same state, which draws itself in one go, gives the
    // same picture, pixel for pixel.
    struct Case {
        // The state a bar is put into before its picture is taken.
        int minimum, maximum, page, pos;
        bool enabled;
    };
    // Covers the top, the middle, a position past the end and a disabled bar. With a maximum of
    // 1000 and a page of 190 the last position is 811, so 900 ends up there.
    const Case cases[] = {
        {0, 1000, 190, 0, true}, {0, 1000, 190, 420, true}, {0, 1000, 190, 900, true}, {0, 300, 190, 50, false}};
    // Both windows live until the test ends, and the second stands 130 pixels to the right of the
    // first, which is 120 wide, so they do not overlap.
    RecordingWnd lists[2];
    for (int pass = 0; pass < 2; ++pass) {
        RecordingWnd& list = lists[pass];
        ASSERT_TRUE(list.CreateChild(&window, CRect(pass * 130, 0, pass * 130 + 120, 190), 7 + pass,
                                     WS_CHILD | WS_VISIBLE | WS_VSCROLL));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(pass) + ": " + std::to_string(c.pos));
            SCROLLINFO info{
                sizeof info, SIF_RANGE | SIF_PAGE | SIF_POS, c.minimum, c.maximum, static_cast<UINT>(c.page), c.pos, 0};
            list.SetScrollInfo(SB_VERT, &info);
            list.EnableScrollBar(SB_VERT, c.enabled ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
            Pump();
            auto* bar = WidgetOf(list.m_hWnd)->findChild<QScrollBar*>();
            ASSERT_NE(bar, nullptr);
            ASSERT_GT(bar->height(), 96);  // tall enough for fills that Qt would share out
            // A child of the same widget, so the window's own bar has to be looked up before this
            // one exists. It is gone again at the end of the round, and the next findChild cannot
            // pick it up.
            QScrollBar plain(Qt::Vertical, WidgetOf(list.m_hWnd));
            plain.hide();
            plain.setPalette(bar->palette());
            plain.setFont(bar->font());
            // The range goes in before the value, because Qt limits a value to the range in force
            // when it is set.
            plain.setRange(bar->minimum(), bar->maximum());
            plain.setPageStep(bar->pageStep());
            plain.setSingleStep(bar->singleStep());
            plain.setValue(bar->value());
            plain.setEnabled(bar->isEnabled());
            plain.resize(bar->size());
            const QImage banded = bar->grab().toImage();
            // Proves that the bar really drew in more than one band; the comparison would
            // otherwise set one plain drawing against another. A property that is not set reads as
            // 0 and fails here.
            EXPECT_GT(bar->property("kvBands").toInt(), 1);
            const QImage whole = plain.grab().toImage();
            ASSERT_EQ(banded.size(), whole.size());
            EXPECT_TRUE(banded == whole);
        }
    }
}

TEST_F(TopLevel, SetFocusSendsKillAndSetWithTheOtherWindow)
{
    RecordingWnd a;
    RecordingWnd b;
    ASSERT_TRUE(a.CreateChild(&window, CRect(0, 0, 50, 50), 1));
    ASSERT_TRUE(b.CreateChild(&window, CRect(60, 0, 110, 50), 2));
    // Gives the focus a known owner first. The messages this causes are cleared before the change
    // under test.
    a.SetFocus();
    a.Clear();
    b.Clear();
    EXPECT_EQ(b.SetFocus()->GetSafeHwnd(), a.m_hWnd);
    ASSERT_EQ(a.Count(WM_KILLFOCUS), 1u);
    ASSERT_EQ(b.Count(WM_SETFOCUS), 1u);
    // In both messages wParam names the other side: the window that gains the focus in
    // WM_KILLFOCUS, the one that loses it in WM_SETFOCUS.
    EXPECT_EQ(reinterpret_cast<HWND>(a.Of(WM_KILLFOCUS)[0].wParam), b.m_hWnd);
    EXPECT_EQ(reinterpret_cast<HWND>(b.Of(WM_SETFOCUS)[0].wParam), a.m_hWnd);
    EXPECT_EQ(::GetFocus(), b.m_hWnd);
    b.DestroyWindow();
    // Destroying the focused child leaves no focus window; the focus does not fall back to its
    // sibling or parent.
    EXPECT_EQ(::GetFocus(), nullptr);
}

TEST_F(TopLevel, CaptureRoutesTheMouseToTheCapturingWindow)
{
    RecordingWnd left;
    RecordingWnd right;
    ASSERT_TRUE(left.CreateChild(&window, CRect(0, 0, 100, 100), 1));
    ASSERT_TRUE(right.CreateChild(&window, CRect(150, 0, 250, 100), 2));
    left.SetCapture();
    EXPECT_EQ(::GetCapture(), left.m_hWnd);
    left.Clear();
    right.Clear();
    // The mouse moves over the right window, at x 150 + 5 = 155 of the parent. The left window
    // starts at x 0, so 155 is also the x it must be told, though it is just 100 wide.
    Move(right.m_hWnd, POINT{5, 5}, Qt::LeftButton);
    ASSERT_EQ(left.Count(WM_MOUSEMOVE), 1u);
    EXPECT_EQ(right.Count(WM_MOUSEMOVE), 0u);
    EXPECT_EQ(GET_X_LPARAM(left.Of(WM_MOUSEMOVE)[0].lParam), 155);  // in the capturing window's coordinates
    EXPECT_EQ(left.Count(WM_SETCURSOR), 0u);                        // no cursor questions while captured
    ::ReleaseCapture();
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(left.Count(WM_CAPTURECHANGED), 1u);
}

TEST_F(TopLevel, TimerMessagesArriveThroughQtsLoop)
{
    int ticks = 0;
    // Counts the test's own timer id, so other WM_TIMER messages cannot satisfy the wait.
    window.onMessage = [&](UINT message, WPARAM wParam, LPARAM, LRESULT&) {
        if (message == WM_TIMER && wParam == 42)
            ++ticks;
        return false;
    };
    ASSERT_EQ(window.SetTimer(42, 10), 42u);
    EXPECT_TRUE(PumpUntil([&] { return ticks >= 3; }));
    // The handler refers to the local ticks and stays on the window until TearDown, so the timer
    // must stop before this function returns.
    window.KillTimer(42);
}

TEST_F(TopLevel, AHandlerMayDestroyItsOwnWindow)
{
    RecordingWnd child;
    ASSERT_TRUE(child.CreateChild(&window, CRect(0, 0, 50, 50), 9));
    // Copied because m_hWnd is cleared on destruction, while the checks below still need the old
    // handle.
    const HWND hwnd = child.m_hWnd;
    // Returning false after the destruction sends the press on into the normal handling, and the
    // release of the click follows as well. Both must cope with a window that no longer exists.
    child.onMessage = [&](UINT message, WPARAM, LPARAM, LRESULT&) {
        if (message == WM_LBUTTONDOWN)
            child.DestroyWindow();
        return false;
    };
    Click(hwnd, POINT{5, 5});
    Pump();
    EXPECT_FALSE(::IsWindow(hwnd));
    EXPECT_EQ(child.m_hWnd, nullptr);
    EXPECT_TRUE(child.postNcDestroyCalled);
}

// A window whose message map routes what the macros name.
class MapWnd : public CWnd {
public:
    // The handlers' marks in the order they ran, so a test can check both who was called and who
    // was not.
    std::vector<std::string> calls;
    CPoint lastPoint;
    UINT lastFlags = 0;
    UINT lastKey = 0;
    int lastCx = 0;

protected:
    // The base class's answer is passed on, because a result of -1 from WM_CREATE would cancel the
    // creation.
    afx_msg int OnCreate(LPCREATESTRUCT create)
    {
        calls.push_back("create");
        return CWnd::OnCreate(create);
    }
    afx_msg void OnSize(UINT type, int cx, int cy)
    {
        CWnd::OnSize(type, cx, cy);
        lastCx = cx;
        calls.push_back("size");
    }
    afx_msg void OnLButtonDown(UINT flags, CPoint point)
    {
        lastFlags = flags;
        lastPoint = point;
        calls.push_back("lbuttondown");
    }
    afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags)
    {
        lastKey = key;
        calls.push_back("keydown");
        CWnd::OnKeyDown(key, repeat, flags);
    }
    afx_msg UINT OnGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTALLKEYS | DLGC_WANTCHARS; }
    // Returns a value made from both parameters, so one check shows that both arrive and that the
    // result gets back to the sender: 40 and 2 give 42.
    afx_msg LRESULT OnCustom(WPARAM wParam, LPARAM lParam)
    {
        return static_cast<LRESULT>(wParam + static_cast<WPARAM>(lParam));
    }
    afx_msg void OnButton() { calls.push_back("button 7"); }
    afx_msg void OnRange(UINT id) { calls.push_back("range " + std::to_string(id)); }
    // What is stored in result becomes the return value of the WM_NOTIFY message. The code is kept
    // unsigned in the header, and the cast to int restores -1234.
    afx_msg void OnItemNotify(NMHDR* header, LRESULT* result)
    {
        calls.push_back("notify " + std::to_string(static_cast<int>(header->code)));
        *result = 5;
    }
    DECLARE_MESSAGE_MAP()
};

// Entries are matched by message and, for commands and notifications, by control id too. The
// command range includes both ends, 20 and 29, and the notification needs code -1234 and id 3
// together. What matches nothing goes on to CWnd.
BEGIN_MESSAGE_MAP(MapWnd, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_LBUTTONDOWN()
ON_WM_KEYDOWN()
ON_WM_GETDLGCODE()
ON_MESSAGE(WM_USER + 5, OnCustom)
ON_BN_CLICKED(7, OnButton)
ON_COMMAND_RANGE(20, 29, OnRange)
ON_NOTIFY(static_cast<UINT>(-1234), 3, OnItemNotify)
END_MESSAGE_MAP()

TEST_F(TopLevel, MessageMapsRouteMessagesCommandsAndNotifications)
{
    MapWnd wnd;
    ASSERT_TRUE(wnd.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 80, 60), &window, 4));
    Pump();
    ASSERT_GE(wnd.calls.size(), 2u);
    EXPECT_EQ(wnd.calls[0], "create");
    EXPECT_EQ(wnd.calls[1], "size");
    EXPECT_EQ(wnd.lastCx, 80);

    Click(wnd.m_hWnd, POINT{7, 8}, Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(wnd.lastPoint, CPoint(7, 8));
    EXPECT_EQ(wnd.lastFlags, static_cast<UINT>(MK_LBUTTON | MK_CONTROL));

    KeyClick(wnd.m_hWnd, Qt::Key_Left);
    EXPECT_EQ(wnd.lastKey, static_cast<UINT>(VK_LEFT));
    EXPECT_EQ(wnd.SendMessage(WM_GETDLGCODE), DLGC_WANTARROWS | DLGC_WANTALLKEYS | DLGC_WANTCHARS);
    EXPECT_EQ(wnd.SendMessage(WM_USER + 5, 40, 2), 42);

    wnd.calls.clear();
    // WM_COMMAND carries the control id in the low word of wParam and the notification code in the
    // high word.
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(7, BN_CLICKED), 0);
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(23, 0), 0);
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(30, 0), 0);  // outside the range: nobody
    NMHDR header{window.m_hWnd, 3, static_cast<UINT>(-1234)};
    EXPECT_EQ(wnd.SendMessage(WM_NOTIFY, 3, reinterpret_cast<LPARAM>(&header)), 5);
    header.idFrom = 4;  // another control: not this entry
    // With no matching entry the reply is the default 0, not the 5 of the handler.
    EXPECT_EQ(wnd.SendMessage(WM_NOTIFY, 4, reinterpret_cast<LPARAM>(&header)), 0);
    // Comparing the whole list also proves that command 30 and the notification from id 4 left no
    // mark.
    EXPECT_EQ(wnd.calls, (std::vector<std::string>{"button 7", "range 23", "notify -1234"}));
    wnd.DestroyWindow();
}

TEST_F(TopLevel, CursorFollowsSetCursorDuringWmSetCursor)
{
    RecordingWnd child;
    ASSERT_TRUE(child.CreateChild(&window, CRect(0, 0, 60, 60), 6));
    // Returning true with result set to TRUE ends the handling here. Passed on, the message would
    // reach the default handling, which may choose a cursor of its own.
    child.onMessage = [](UINT message, WPARAM, LPARAM, LRESULT& result) {
        if (message != WM_SETCURSOR)
            return false;
        ::SetCursor(::LoadCursor(nullptr, IDC_SIZEWE));
        result = TRUE;
        return true;
    };
    Move(child.m_hWnd, POINT{10, 10});
    EXPECT_EQ(WidgetOf(child.m_hWnd)->cursor().shape(), Qt::SizeHorCursor);
    EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_SIZEWE));
}

// A cursor registered as a picture: found by number for any instance, shown with its hot spot
// and its see-through pixels; a second registration keeps the handle and shows the new picture.
TEST_F(TopLevel, RegisteredCursorPictureIsShownWithItsHotSpot)
{
    // The number must not be registered before this test runs; the next check depends on it.
    constexpr UINT kId = 25901;
    EXPECT_EQ(::LoadCursor(nullptr, MAKEINTRESOURCE(kId)), nullptr);
    platform::ImageData picture;
    picture.width = picture.height = 32;
    picture.pixels.assign(32 * 32, 0xFF00FFu);  // see-through
    // Row 12, column 14 of a picture 32 pixels wide, index 12 * 32 + 14 = 398. It is the one pixel
    // that is not see-through, and the hot spot is put on it.
    picture.pixels[12 * 32 + 14] = 0x000000u;
    platform::RegisterCursorResource(kId, picture, POINT{14, 12}, 0xFF00FFu);
    const HCURSOR cursor = ::LoadCursor(nullptr, MAKEINTRESOURCE(kId));
    ASSERT_NE(cursor, nullptr);
    // The address merely serves as an instance handle other than null; it must make no difference
    // to the lookup.
    EXPECT_EQ(::LoadCursor(reinterpret_cast<HINSTANCE>(&picture), MAKEINTRESOURCE(kId)), cursor);

    RecordingWnd child;
    ASSERT_TRUE(child.CreateChild(&window, CRect(0, 0, 60, 60), 6));
    child.onMessage = [cursor](UINT message, WPARAM, LPARAM, LRESULT& result) {
        if (message != WM_SETCURSOR)
            return false;
        ::SetCursor(cursor);
        result = TRUE;
        return true;
    };
    Move(child.m_hWnd, POINT{10, 10});
    const QCursor shown = WidgetOf(child.m_hWnd)->cursor();
    EXPECT_EQ(shown.shape(), Qt::BitmapCursor);
    EXPECT_EQ(shown.hotSpot(), QPoint(14, 12));
    const QImage image = shown.pixmap().toImage();
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    // qRgb gives full alpha, so this checks that the pixel is opaque as well as black.
    EXPECT_EQ(image.pixel(14, 12), qRgb(0, 0, 0));

    picture.pixels[12 * 32 + 14] = 0xFFFFFFu;
    platform::RegisterCursorResource(kId, picture, POINT{3, 4}, 0xFF00FFu);
    EXPECT_EQ(::LoadCursor(nullptr, MAKEINTRESOURCE(kId)), cursor);
    ::SetCursor(cursor);
    // The handle is the same as before, so setting it again must still bring up the new picture
    // and hot spot, without a further mouse move.
    EXPECT_EQ(WidgetOf(child.m_hWnd)->cursor().hotSpot(), QPoint(3, 4));
    EXPECT_EQ(WidgetOf(child.m_hWnd)->cursor().pixmap().toImage().pixel(14, 12), qRgb(255, 255, 255));
}

}  // namespace

namespace {

// A message-only window of a worker thread, as the base library's message windows are.
class WorkerWnd : public CWnd {
public:
    // Written on the worker thread and read by the test's thread, hence atomic.
    std::atomic<int> created{0};
    std::atomic<int> pings{0};

protected:
    afx_msg int OnCreate(LPCREATESTRUCT create)
    {
        ++created;
        return CWnd::OnCreate(create);
    }
    // Runs on the worker, where the message is dispatched, so PostQuitMessage ends the worker's
    // loop and not that of the test's thread. Three messages with wParam 1 reach the limit.
    afx_msg LRESULT OnPing(WPARAM wParam, LPARAM)
    {
        pings += static_cast<int>(wParam);
        if (pings >= 3)
            ::PostQuitMessage(0);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(WorkerWnd, CWnd)
ON_WM_CREATE()
ON_MESSAGE(WM_APP + 1, OnPing)
END_MESSAGE_MAP()

TEST(HeadlessWindows, MessageOnlyCWndOnAWorkerThreadGetsItsMessages)
{
    // The worker uses these three by reference, so they are declared before the thread and outlive
    // it through the join below.
    WorkerWnd wnd;
    std::atomic<HWND> hwnd{nullptr};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        // The window is created inside the thread because its messages go to the queue of the
        // thread that creates it.
        if (wnd.CreateEx(0, AfxRegisterWndClass(0), "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr))
            hwnd = wnd.m_hWnd;
        MSG msg;
        // GetMessage returns 0 for WM_QUIT and -1 on an error; the comparison ends the loop for
        // both.
        while (::GetMessage(&msg, nullptr, 0, 0) > 0)
            ::DispatchMessage(&msg);
        // Windows lets a window be destroyed just by the thread that created it, so this happens
        // here and before done is set.
        wnd.DestroyWindow();
        done = true;
    });
    // Posting has to wait until the worker has published its handle.
    ASSERT_TRUE(PumpUntil([&] { return hwnd.load() != nullptr; }));
    EXPECT_EQ(platform::WindowWidget(hwnd), nullptr);  // no widget away from the UI thread
    for (int i = 0; i < 3; ++i)
        ::PostMessage(hwnd, WM_APP + 1, 1, 0);
    const bool finished = PumpUntil([&] { return done.load(); });
    // Ends the worker's loop if the pings did not, so that the join returns and the test can
    // report the failure.
    if (!finished)
        ::PostThreadMessage(::GetWindowThreadProcessId(hwnd, nullptr), WM_QUIT, 0, 0);
    worker.join();
    EXPECT_TRUE(finished);
    EXPECT_EQ(wnd.created, 1);
    EXPECT_EQ(wnd.pings, 3);
}

// Leaves the lParam of WM_SIZE in the window's user data, which starts at zero. The test reads it
// to learn that the message came and what size it carried.
LRESULT CALLBACK RawProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_SIZE)
        ::SetWindowLongPtr(hwnd, GWLP_USERDATA, static_cast<LONG_PTR>(lParam));
    return ::DefWindowProc(hwnd, message, wParam, lParam);
}

TEST(RawWindows, CreateWindowExWithAForeignClassGetsAWidgetAndIsCompletedByTheLoop)
{
    WNDCLASS wc{};
    wc.lpfnWndProc = &RawProc;
    wc.lpszClassName = "RawTestClass";
    ASSERT_NE(::RegisterClass(&wc), 0);
    const HWND hwnd = ::CreateWindowEx(0, "RawTestClass", "Raw", WS_POPUP | WS_VISIBLE, 0, 0, 120, 80, nullptr, nullptr,
                                       nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_NE(platform::WindowWidget(hwnd), nullptr);
    EXPECT_TRUE(::IsWindowVisible(hwnd));
    // Waits for WM_SIZE to be delivered by the message loop rather than expecting it when
    // CreateWindowEx returns.
    EXPECT_TRUE(PumpUntil([&] { return ::GetWindowLongPtr(hwnd, GWLP_USERDATA) != 0; }));
    // A WS_POPUP window without border or caption has no frame, so its client width is the full
    // 120.
    EXPECT_EQ(LOWORD(::GetWindowLongPtr(hwnd, GWLP_USERDATA)), 120);
    EXPECT_TRUE(platform::WindowWidget(hwnd)->isVisible());
    ::DestroyWindow(hwnd);
    ::UnregisterClass("RawTestClass", nullptr);
}

TEST(Rendering, WindowsRenderToPngFilesThatReadBack)
{
    kvtest::TempDir folder;
    RecordingWnd window;
    ASSERT_TRUE(window.CreateTopLevel("Render", CRect(0, 0, 120, 90)));
    // Set after creation, so the window must be invalidated for the new colour to be painted.
    window.fill = RGB(0, 200, 0);
    window.Invalidate();
    const std::string path = folder / "window.png";
    ASSERT_TRUE(platform::RenderWindowToPng(&window, path));
    const QImage image(QString::fromStdString(path));
    ASSERT_FALSE(image.isNull());
    CRect client;
    window.GetClientRect(&client);
    // The picture is as wide as the client area, without the frame.
    EXPECT_EQ(image.width(), client.Width());
    EXPECT_EQ(QColor(image.pixel(5, 5)), QColor(0, 200, 0));
    EXPECT_FALSE(platform::RenderWindowToPng(static_cast<HWND>(nullptr), path));
    window.DestroyWindow();
}

}  // namespace

namespace {

// A scroll bar that answers its own control colour (reflected from its parent).
class CGreyBar : public CScrollBar {
public:
    // One brush for the life of the control: the parent gets just its handle, so the brush must
    // still exist after CtlColor returns.
    CGreyBar() { brush.CreateSolidBrush(0x868686); }
    afx_msg HBRUSH CtlColor(CDC*, UINT kind)
    {
        lastKind = kind;
        return static_cast<HBRUSH>(brush);
    }
    CBrush brush;
    // Starts with a value other than CTLCOLOR_SCROLLBAR, so the test can tell that CtlColor was
    // called.
    UINT lastKind = 99;

protected:
    DECLARE_MESSAGE_MAP()
};

// The reflect entry lets the control answer the colour message that is sent to its parent.
BEGIN_MESSAGE_MAP(CGreyBar, CScrollBar)
ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

TEST_F(TopLevel, ControlAnswersItsReflectedControlColour)
{
    CGreyBar bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, CRect(0, 0, 100, 14), &window, 9));
    CScrollBar plain;
    ASSERT_TRUE(plain.Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, CRect(0, 20, 100, 34), &window, 10));
    HDC dc = ::GetDC(window.m_hWnd);
    // Sent to the parent, as a control does when it is about to draw, with the control's handle in
    // lParam. The parent must hand the question back to that control.
    const LRESULT own =
        window.SendMessage(WM_CTLCOLORSCROLLBAR, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(bar.m_hWnd));
    EXPECT_EQ(reinterpret_cast<HBRUSH>(own), static_cast<HBRUSH>(bar.brush));
    EXPECT_EQ(bar.lastKind, static_cast<UINT>(CTLCOLOR_SCROLLBAR));
    const LRESULT other =
        window.SendMessage(WM_CTLCOLORSCROLLBAR, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(plain.m_hWnd));
    // The plain bar has no entry of its own, so the grey brush must not turn up for it: the answer
    // depends on the control asked about.
    EXPECT_NE(reinterpret_cast<HBRUSH>(other), static_cast<HBRUSH>(bar.brush));
    ::ReleaseDC(window.m_hWnd, dc);
}

TEST_F(TopLevel, ForegroundWindowHookStandsInForAnotherProgram)
{
    RecordingWnd other;
    ASSERT_TRUE(other.CreateTopLevel("other program", CRect(0, 0, 50, 50)));
    const HWND stand = other.m_hWnd;
    // Setting a hook returns the one before it. That is put back before the window standing in is
    // destroyed, so the hook does not go on naming a dead handle.
    const platform::ForegroundWindowHook previous = platform::SetForegroundWindowHook([stand] { return stand; });
    EXPECT_EQ(::GetForegroundWindow(), stand);
    platform::SetForegroundWindowHook(previous);
    ::SetForegroundWindow(window.m_hWnd);
    EXPECT_EQ(::GetForegroundWindow(), window.m_hWnd);
    other.DestroyWindow();
}

}  // namespace

}  // namespace WindowMessageTests
