// The page's grids and row marker in a host window: the screw grid's name-cell click (inside
// and on the border), the spins placed on column 2 of their rows and shown by range, the scroll
// report to the page, and the marker's row table, toggling and stepping.
#include "vqdlm/m_zuv/trimpage/grids/PageGrids.h"

#include "platform/testing/ui/HostWindow.h"
#include "platform/testing/ui/UiTestKit.h"

#include "GridsTestSupport.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace pagegridtests {

using namespace Trimpage;

namespace {

// A page window that records the messages in the WM_USER range it gets.
class CPage : public kvtest::ui::CHostWindow {
public:
    CPage() : CHostWindow("page", 600, 400) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message >= WM_USER && message < WM_USER + 0x100)
            received.emplace_back(message, wParam, lParam);
        return CWnd::WindowProc(message, wParam, lParam);
    }
    struct Message {
        Message(UINT m, WPARAM w, LPARAM l) : message(m), wParam(w), lParam(l) {}
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    std::vector<Message> received;
};

// A child of the page that holds the grids, as the page's dialogs do.
class CHolder : public CWnd {
public:
    explicit CHolder(CWnd* page)
    {
        LPCTSTR cls = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
        Create(cls, "holder", WS_CHILD | WS_VISIBLE, CRect(0, 0, 500, 300), page, 7);
    }
};

LPARAM At(int x, int y)
{
    return MAKELPARAM(x, y);
}

TEST(ScrewCockpitGrid, OnlyAClickInsideTheNameCellReportsToThePage)
{
    CPage page;
    CHolder holder(&page);
    CScrewCockpitGrid grid;
    ASSERT_TRUE(grid.Create(CRect(10, 10, 300, 100), &holder, 1157, 2));
    grid.SetRowCount(2);
    grid.SetColumnCount(2);
    RECT cell{};
    ASSERT_TRUE(grid.GetCellRect(1, 1, &cell));
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(cell.left, cell.top + 2));  // on the border
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(cell.right, cell.top + 2));
    EXPECT_TRUE(page.received.empty());
    grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(cell.left + 1, cell.top + 1));
    ASSERT_EQ(page.received.size(), 1u);
    EXPECT_EQ(page.received[0].message, 0x434u);
    EXPECT_EQ(page.received[0].wParam, 19u);
}

TEST(CockpitGrid, SpinsSitOnColumnTwoAndShowByRange)
{
    CPage page;
    CHolder holder(&page);
    CCockpitGrid grid;
    ASSERT_TRUE(grid.Create(CRect(10, 10, 400, 250), &holder, 1157, 4));
    grid.SetRowCount(5);
    grid.SetColumnCount(4);
    grid.SetFixedRowCount(1);
    grid.ShowSpins(SW_SHOW, 1, 3);
    EXPECT_EQ(grid.GetSpinsShown(), 1);
    grid.Invalidate();
    kvtest::ui::Pump();
    EXPECT_FALSE(grid.GetSpin(0)->IsWindowVisible());
    EXPECT_TRUE(grid.GetSpin(1)->IsWindowVisible());
    EXPECT_TRUE(grid.GetSpin(2)->IsWindowVisible());
    EXPECT_FALSE(grid.GetSpin(3)->IsWindowVisible());
    // Spin j sits on row j + 1 (one fixed row), column 2.
    for (int j = 0; j < 4; ++j) {
        POINT origin{};
        ASSERT_TRUE(grid.GetCellOrigin(j + 1, 2, &origin));
        CRect rect;
        grid.GetSpin(j)->GetWindowRect(&rect);
        grid.ScreenToClient(&rect);
        EXPECT_EQ(rect.left, origin.x) << j;
        EXPECT_EQ(rect.top, origin.y) << j;
        EXPECT_EQ(rect.Width(), grid.GetColumnWidth(2)) << j;
    }
    grid.ShowSpins(SW_HIDE, 0, 4);
    EXPECT_EQ(grid.GetSpinsShown(), 0);
    grid.EnableSpinsUpTo(FALSE, 1);
    EXPECT_FALSE(grid.GetSpin(1)->IsWindowEnabled());
    EXPECT_TRUE(grid.GetSpin(2)->IsWindowEnabled());
    EXPECT_EQ(grid.GetRowMidY(40), -4);
}

TEST(CockpitGrid, ScrollingReportsTheVisibleRowsToThePage)
{
    CPage page;
    CHolder holder(&page);
    CCockpitGrid grid;
    ASSERT_TRUE(grid.Create(CRect(10, 10, 300, 110), &holder, 1157, 0));
    grid.SetRowCount(30);
    grid.SetColumnCount(2);
    grid.SetFixedRowCount(1);
    grid.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    ASSERT_FALSE(page.received.empty());
    const CPage::Message& m = page.received.back();
    EXPECT_EQ(m.message, 0x428u);
    EXPECT_EQ(m.wParam, reinterpret_cast<WPARAM>(&grid));
    const CCellRange visible = grid.GetVisibleNonFixedCellRange();
    EXPECT_EQ(static_cast<int>(m.lParam & 0xFFFF), visible.GetMinRow());
    EXPECT_EQ(static_cast<int>(m.lParam >> 16), visible.GetMaxRow());
}

TEST(ArrowCursor, RowTableAndMarkerPositions)
{
    CPage page;
    CArrowCursor marker;
    ASSERT_TRUE(marker.Create("", WS_CHILD | WS_VISIBLE, CRect(1, 1, 33, 33), &page, 1361));
    std::vector<int> ys(32);
    for (int r = 0; r < 32; ++r)
        ys[static_cast<std::size_t>(r)] = 40 + 20 * r;
    marker.SetRowPositions(0, ys.data(), 32);
    EXPECT_EQ(marker.RowTop(0, 31), 40 + 20 * 31 - 16);
    marker.MoveToRow(0, 3, 0);
    CRect rect;
    marker.GetWindowRect(&rect);
    page.ScreenToClient(&rect);
    EXPECT_EQ(rect.top, 40 + 60 - 16);
    EXPECT_EQ(rect.left, 1);
    // No rows: every row is -1 and the marker stays where it was.
    marker.SetRowPositions(0, ys.data(), 0);
    EXPECT_EQ(marker.RowTop(0, 0), -1);
    marker.MoveToRow(0, 5, 0);
    EXPECT_EQ(marker.GetRow(), 3);
    CRect same;
    marker.GetWindowRect(&same);
    page.ScreenToClient(&same);
    EXPECT_EQ(same, rect);
    // Toggling and stepping between the two marker positions.
    const int y[2] = {100, 200};
    const int x[2] = {50, 150};
    marker.SetPositions(y, x);
    marker.Home();
    EXPECT_EQ(marker.GetRow(), 0);
    EXPECT_EQ(marker.GetColumn(), 0);
    marker.Toggle();  // from row 0: index 1 of the current set
    EXPECT_EQ(marker.GetRow(), 1);
    EXPECT_EQ(marker.GetColumn(), 0);
    marker.Toggle();  // from row 1: index 0 of set 1
    EXPECT_EQ(marker.GetRow(), 0);
    EXPECT_EQ(marker.GetColumn(), 1);
    marker.GetWindowRect(&rect);
    page.ScreenToClient(&rect);
    EXPECT_EQ(rect.left, 50 - 16);
    EXPECT_EQ(rect.top, 100 - 16);
    marker.Step();  // row 0 -> row 1, the set switches
    EXPECT_EQ(marker.GetRow(), 1);
    EXPECT_EQ(marker.GetColumn(), 0);
    marker.Step();
    EXPECT_EQ(marker.GetRow(), 0);
    EXPECT_EQ(marker.GetColumn(), 0);
    marker.Show(SW_HIDE);
    EXPECT_FALSE(marker.IsWindowVisible());
    marker.Show(SW_SHOW);
    EXPECT_TRUE(marker.IsWindowVisible());
}

}  // namespace

}  // namespace pagegridtests
