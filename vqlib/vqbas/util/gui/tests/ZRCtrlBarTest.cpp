// The sizable control bar on a real frame with synthesised mouse input: the sizing strip on each
// of the four docked edges, the drag that resizes the bar at the frame's next layout, the range
// the cursor is held in, the inverted tracking line over the frame, a capture lost mid-drag,
// bars without a strip, and the fixed layout with borders.
#include "UtilGuiTestSupport.h"

#include "platform/ui/CmdUI.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/UserApi.h"
#include "vqlib/vqbas/util/gui/ZRCtrlBar.h"

#include <gtest/gtest.h>

namespace ZRCtrlBarTestCases {

using namespace guitest;
using kvtest::ui::Move;
using kvtest::ui::Picture;
using kvtest::ui::Press;
using kvtest::ui::Pump;
using kvtest::ui::PumpUntil;
using kvtest::ui::Release;

namespace {

constexpr UINT kBarId = 0xE820;
constexpr COLORREF kBarFill = RGB(0, 200, 0);
constexpr COLORREF kBarFillInverted = RGB(255, 55, 255);

class FilledBar : public CZRCtrlBar {
public:
    void DrawBar(CDC* dc, CRect& client) override { dc->FillSolidRect(&client, kBarFill); }
    void OnSizeBar(CRect& inside, BOOL horizontal) override
    {
        lastInside = inside;
        lastHorizontal = horizontal;
    }
    CRect lastInside;
    BOOL lastHorizontal = -1;
};

// A frame that answers the bar's command update (AFX_IDW_STATUS_BAR) and counts the answers.
class BarFrame : public CFrameWnd {
public:
    int barUpdates = 0;

protected:
    afx_msg void OnUpdateBar(CCmdUI* /*ui*/) { ++barUpdates; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(BarFrame, CFrameWnd)
ON_UPDATE_COMMAND_UI(AFX_IDW_STATUS_BAR, OnUpdateBar)
END_MESSAGE_MAP()

struct DockCase {
    const char* name;
    DWORD style;
    bool vertical;  // docked left or right: the width changes
    int sign;       // +1: moving right or down makes the bar larger
};
const DockCase kDocks[] = {
    {"left", CBRS_LEFT, true, +1},
    {"top", CBRS_TOP, false, +1},
    {"right", CBRS_RIGHT, true, -1},
    {"bottom", CBRS_BOTTOM, false, -1},
};

class ZRCtrlBarTest : public ::testing::TestWithParam<DockCase> {
protected:
    void TearDown() override
    {
        ::ClipCursor(nullptr);
        ::ReleaseCapture();
        if (frame != nullptr && ::IsWindow(frame->m_hWnd))
            frame->DestroyWindow();  // the frame deletes itself
        Pump();
    }
    void MakeFrame(DWORD barStyle, BOOL sizable = TRUE)
    {
        frame = new BarFrame;
        ASSERT_TRUE(frame->Create(AfxRegisterWndClass(0), "bars", WS_POPUP | WS_VISIBLE, CRect(100, 100, 700, 500)));
        bar.SetSizable(sizable);
        ASSERT_TRUE(bar.Create(frame, WS_CHILD | WS_VISIBLE | barStyle, kBarId));
        frame->RecalcLayout();
        Pump();
    }
    const DockCase& Dock() const { return GetParam(); }
    // The strip's outermost pixel row or column (bar client coordinates), so that the line's
    // centre is the bar's edge.
    CPoint StripPoint() const
    {
        CRect client;
        bar.GetClientRect(&client);
        switch (Dock().style) {
        case CBRS_LEFT:
            return CPoint(client.right - 1, client.Height() / 2);
        case CBRS_TOP:
            return CPoint(client.Width() / 2, client.bottom - 1);
        case CBRS_RIGHT:
            return CPoint(0, client.Height() / 2);
        default:
            return CPoint(client.Width() / 2, 0);
        }
    }
    // The point moved by `by` pixels away from the bar, towards the frame's centre (negative:
    // back over the bar).
    CPoint Outwards(CPoint point, int by) const
    {
        const int step = by * Dock().sign;
        return Dock().vertical ? CPoint(point.x + step, point.y) : CPoint(point.x, point.y + step);
    }
    int BarSize() const { return Dock().vertical ? bar.m_nBarWidth : bar.m_nBarHeight; }
    int WindowExtent() const
    {
        CRect window;
        bar.GetWindowRect(&window);
        return Dock().vertical ? window.Width() : window.Height();
    }
    // The tracking line for the pointer at `point` (bar client coordinates), as drawn: the
    // line's extent across, the bar's extent along, one pixel less on every side.
    CRect LineAt(CPoint point) const
    {
        CRect client;
        bar.GetClientRect(&client);
        switch (Dock().style) {
        case CBRS_LEFT:
            return CRect(point.x - 1, 1, point.x + 2, client.bottom - 1);
        case CBRS_TOP:
            return CRect(1, point.y - 1, client.right - 1, point.y + 2);
        case CBRS_RIGHT:
            return CRect(point.x - 2, 1, point.x + 1, client.bottom - 1);
        default:
            return CRect(1, point.y - 2, client.right - 1, point.y + 1);
        }
    }
    // The line over the strip at the start of the drag.
    CRect StripLine() const
    {
        CRect client;
        bar.GetClientRect(&client);
        switch (Dock().style) {
        case CBRS_LEFT:
            return CRect(client.right - 5, 1, client.right - 1, client.bottom - 1);
        case CBRS_TOP:
            return CRect(1, client.bottom - 5, client.right - 1, client.bottom - 1);
        case CBRS_RIGHT:
            return CRect(1, 1, 5, client.bottom - 1);
        default:
            return CRect(1, 1, client.right - 1, 5);
        }
    }
    // Pixels of the frame's picture within a bar client rectangle that show the bar's colour
    // inverted.
    int InvertedPixels(CRect rect)
    {
        Pump();
        bar.ClientToScreen(&rect);
        frame->ScreenToClient(&rect);
        return CountColor(Picture(frame->m_hWnd), rect, kBarFillInverted);
    }
    static int Half(const CRect& rect) { return rect.Width() * rect.Height() / 2; }

    BarFrame* frame = nullptr;
    FilledBar bar;
};

TEST_P(ZRCtrlBarTest, DraggingTheStripResizesAtTheNextLayout)
{
    MakeFrame(Dock().style);
    const int before = BarSize();
    EXPECT_EQ(WindowExtent(), before + 1);  // the inner border
    EXPECT_EQ(bar.lastHorizontal, Dock().vertical ? FALSE : TRUE);

    const CPoint start = StripPoint();
    Move(bar.m_hWnd, start);
    EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, Dock().vertical ? IDC_SIZEWE : IDC_SIZENS));
    Press(bar.m_hWnd, start);
    ASSERT_TRUE(bar.m_bTracking);
    EXPECT_EQ(::GetCapture(), bar.m_hWnd);
    // The halftone line inverts every other pixel of the strip.
    EXPECT_EQ(InvertedPixels(StripLine()), Half(StripLine()));

    // Inwards the line lies on the bar: drawn there, gone from the strip.
    const CPoint inwards = Outwards(start, -20);
    Move(bar.m_hWnd, inwards, Qt::LeftButton);
    EXPECT_EQ(InvertedPixels(StripLine()), 0);
    EXPECT_EQ(InvertedPixels(LineAt(inwards)), Half(LineAt(inwards)));

    const CPoint to = Outwards(start, 40);
    Move(bar.m_hWnd, to, Qt::LeftButton);
    EXPECT_EQ(InvertedPixels(LineAt(inwards)), 0);
    Release(bar.m_hWnd, to);
    EXPECT_FALSE(bar.m_bTracking);
    EXPECT_EQ(::GetCapture(), nullptr);
    EXPECT_EQ(BarSize(), before + 40);
    // The new size waits for the frame's idle layout.
    EXPECT_EQ(WindowExtent(), before + 1);
    EXPECT_NE(frame->m_nIdleFlags & CFrameWnd::idleLayout, 0u);
    EXPECT_NE(frame->m_nIdleFlags & CFrameWnd::idleNotify, 0u);
    EXPECT_TRUE(PumpUntil([&] { return WindowExtent() == before + 41; }));
    CRect client;
    bar.GetClientRect(&client);
    EXPECT_EQ(InvertedPixels(client), 0);
    RECT clip{};
    RECT desktop{};
    ::GetClipCursor(&clip);
    ::GetWindowRect(nullptr, &desktop);
    EXPECT_EQ(CRect(clip), CRect(desktop));  // the cursor is free again
}

TEST_P(ZRCtrlBarTest, TheCursorKeepsTheStripInRange)
{
    MakeFrame(Dock().style);
    const int icon = Dock().vertical ? ::GetSystemMetrics(SM_CXICON) : ::GetSystemMetrics(SM_CYICON);
    // Where the pointer stops (bar client coordinates along the dragged axis) for the bar as it
    // is now: one icon from the far edge, or half way across the rest of the frame (the last
    // pixel inside).
    const auto stop = [&](bool outwards) {
        CRect parent;
        frame->GetWindowRect(&parent);
        CRect window;
        bar.GetWindowRect(&window);
        switch (Dock().style) {
        case CBRS_LEFT:
            return outwards ? icon + (parent.right - (window.left + icon)) / 2 - 1 : icon;
        case CBRS_TOP:
            return outwards ? icon + (parent.bottom - (window.top + icon)) / 2 - 1 : icon;
        case CBRS_RIGHT:
            return outwards ? window.Width() - parent.Width() / 2 : window.Width() - icon - 1;
        default:
            return outwards ? window.Height() - parent.Height() / 2 : window.Height() - icon - 1;
        }
    };
    struct Row {
        const char* name;
        int outwards;  // pixels the pointer is asked to move away from the bar
    };
    const Row rows[] = {
        {"far beyond the middle", 2000},
        {"far over the bar", -2000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int old = BarSize();
        const int along = stop(row.outwards > 0);
        const CPoint start = StripPoint();
        Press(bar.m_hWnd, start);
        ASSERT_TRUE(bar.m_bTracking);
        Move(bar.m_hWnd, Outwards(start, row.outwards), Qt::LeftButton);
        POINT cursor{};
        ::GetCursorPos(&cursor);
        bar.ScreenToClient(&cursor);
        EXPECT_EQ(Dock().vertical ? cursor.x : cursor.y, along);
        Release(bar.m_hWnd, Outwards(start, row.outwards));
        // The size is the line's centre: the pointer itself for left and top bars; right and
        // bottom bars grow by the distance the centre lies before their edge.
        const bool leading = Dock().style == CBRS_LEFT || Dock().style == CBRS_TOP;
        EXPECT_EQ(BarSize(), leading ? along : old - ((along - 3) + (along + 2)) / 2);
        frame->RecalcLayout();
        Pump();
    }
}

TEST_P(ZRCtrlBarTest, LostCaptureLeavesTheSizeAndRemovesTheLine)
{
    MakeFrame(Dock().style);
    CTestHost other;
    const int before = BarSize();
    const CPoint start = StripPoint();
    Press(bar.m_hWnd, start);
    const CPoint inwards = Outwards(start, -20);
    Move(bar.m_hWnd, inwards, Qt::LeftButton);
    ASSERT_GT(InvertedPixels(LineAt(inwards)), 0);

    other.SetCapture();  // as when Alt+Tab switches to another program mid-drag
    EXPECT_FALSE(bar.m_bTracking);
    EXPECT_EQ(::GetCapture(), other.m_hWnd);
    EXPECT_EQ(InvertedPixels(LineAt(inwards)), 0);
    EXPECT_EQ(BarSize(), before);
    EXPECT_EQ(frame->m_nIdleFlags & CFrameWnd::idleLayout, 0u);
    RECT clip{};
    RECT desktop{};
    ::GetClipCursor(&clip);
    ::GetWindowRect(nullptr, &desktop);
    EXPECT_EQ(CRect(clip), CRect(desktop));
    EXPECT_TRUE(::LockWindowUpdate(other.m_hWnd));  // the frame's lock is given back
    ::LockWindowUpdate(nullptr);
    ::ReleaseCapture();
    Release(bar.m_hWnd, inwards);
    EXPECT_EQ(BarSize(), before);
}

TEST_P(ZRCtrlBarTest, BarDestroyedMidDragGivesBackCursorAndLock)
{
    MakeFrame(Dock().style);
    CTestHost other;
    const CPoint start = StripPoint();
    Press(bar.m_hWnd, start);
    Move(bar.m_hWnd, Outwards(start, -20), Qt::LeftButton);
    ASSERT_TRUE(bar.m_bTracking);
    bar.DestroyWindow();
    EXPECT_FALSE(bar.m_bTracking);
    RECT clip{};
    RECT desktop{};
    ::GetClipCursor(&clip);
    ::GetWindowRect(nullptr, &desktop);
    EXPECT_EQ(CRect(clip), CRect(desktop));
    EXPECT_TRUE(::LockWindowUpdate(other.m_hWnd));
    ::LockWindowUpdate(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Docks, ZRCtrlBarTest, ::testing::ValuesIn(kDocks),
                         [](const ::testing::TestParamInfo<DockCase>& info) { return std::string(info.param.name); });

TEST(ZRCtrlBar, BarsWithoutAStripIgnoreTheirEdges)
{
    struct Row {
        const char* name;
        DWORD style;
        BOOL sizable;
    };
    const Row rows[] = {
        {"not sizable", CBRS_LEFT, FALSE},
        {"no inner border", CBRS_ALIGN_LEFT, TRUE},
        {"border on the wrong side", CBRS_ALIGN_LEFT | CBRS_BORDER_LEFT, TRUE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto* frame = new BarFrame;
        ASSERT_TRUE(frame->Create(AfxRegisterWndClass(0), "bars", WS_POPUP | WS_VISIBLE, CRect(100, 100, 700, 500)));
        FilledBar bar;
        bar.SetSizable(row.sizable);
        ASSERT_TRUE(bar.Create(frame, WS_CHILD | WS_VISIBLE | row.style, kBarId));
        frame->RecalcLayout();
        Pump();
        CRect client;
        bar.GetClientRect(&client);
        const HCURSOR arrow = ::LoadCursor(nullptr, IDC_ARROW);
        for (const CPoint edge : {CPoint(client.right - 1, 50), CPoint(0, 50)}) {
            ::SetCursor(arrow);
            Move(bar.m_hWnd, edge);
            EXPECT_EQ(::GetCursor(), arrow);
            Press(bar.m_hWnd, edge);
            EXPECT_FALSE(bar.m_bTracking);
            EXPECT_NE(::GetCapture(), bar.m_hWnd);
            Release(bar.m_hWnd, edge);
        }
        frame->DestroyWindow();
        Pump();
    }
}

TEST(ZRCtrlBar, FixedLayoutAddsTheBorders)
{
    struct Row {
        DWORD style;
        BOOL horizontal;
        CSize size;
    };
    const Row rows[] = {
        {CBRS_TOP, TRUE, CSize(32767, 51)},
        {CBRS_LEFT, FALSE, CSize(71, 32767)},
        {CBRS_ALIGN_TOP, TRUE, CSize(32767, 50)},
        {CBRS_ALIGN_TOP | CBRS_BORDER_TOP | CBRS_BORDER_BOTTOM, TRUE, CSize(32767, 52)},
        {CBRS_ALIGN_RIGHT | CBRS_BORDER_ANY, FALSE, CSize(72, 32767)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.style);
        FilledBar bar;
        bar.SetBarStyle(row.style);
        bar.m_nBarWidth = 70;
        bar.m_nBarHeight = 50;
        EXPECT_EQ(bar.CalcFixedLayout(TRUE, row.horizontal), row.size);
    }
    FilledBar fresh;
    EXPECT_EQ(fresh.m_nBarWidth, 4 * ::GetSystemMetrics(SM_CXICON));
    EXPECT_EQ(fresh.m_nBarHeight, 4 * ::GetSystemMetrics(SM_CYICON));
}

TEST(ZRCtrlBar, PaintsItsContentAndAsksTheFrameForItsState)
{
    auto* frame = new BarFrame;
    ASSERT_TRUE(frame->Create(AfxRegisterWndClass(0), "bars", WS_POPUP | WS_VISIBLE, CRect(100, 100, 700, 500)));
    FilledBar bar;
    ASSERT_TRUE(bar.Create(frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, kBarId));
    EXPECT_EQ(bar.GetBarStyle(), DWORD(CBRS_TOP));
    EXPECT_EQ(bar.GetStyle() & CBRS_ALL, 0u);  // the bar bits stay out of the window style
    frame->RecalcLayout();
    Pump();
    EXPECT_EQ(bar.lastInside, CRect(0, 0, 600, bar.m_nBarHeight));  // less the bottom border
    const platform::ImageData picture = PngPicture(bar.m_hWnd, "ctrlbar-content");
    EXPECT_EQ(picture.Pixel(300, 10), kBarFill);
    EXPECT_EQ(bar.SendMessage(WM_ERASEBKGND, 0, 0), 1);
    EXPECT_EQ(bar.SendMessage(WM_USER_CTRLNOTIFY, 0, 0), 0);
    frame->barUpdates = 0;
    frame->OnIdleUpdate();
    EXPECT_EQ(frame->barUpdates, 1);
    frame->DestroyWindow();
    Pump();
}

}  // namespace

}  // namespace ZRCtrlBarTestCases
