// The grid kit on real offscreen windows: geometry, scrolling with a subclass's scroll-bar
// reset, one repaint for a batch of cell writes, cell colours in the picture, label-edit
// notifications, character input through the virtual handler, fitting and row selection.
#include "platform/grid/GridCtrl.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/DeviceContext.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Checks the grid as a child of a popup host, with sizes small enough to work out the expected
// pixels by hand. The fixture makes both windows, sets the sizes and waits for a first paint, so
// that tests can compare later counts with a settled start. The host keeps the notifications it is
// sent, while the probe grid counts calls to virtual methods and then runs the real ones, except
// for typed characters, which it only records. Painting is driven by pumping messages; scroll
// messages and notifications are sent directly and take effect before the call returns.
[[maybe_unused]] const bool g_application = kvtest::ui::UseApplication("platform_grid_tests");

// A top-level window that hosts a grid and records the grid's notifications.
class HostWnd : public CWnd {
public:
    // Copies, because the sender's structure lives only as long as its SendMessage call.
    std::vector<NM_GRIDVIEW> notices;

    BOOL Open(int width, int height)
    {
        const BOOL made = CreateEx(0, AfxRegisterWndClass(0), "grid host", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                                   nullptr, nullptr);
        // Handles the messages left by creation before the grid is added.
        kvtest::ui::Pump();
        return made;
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The cast holds only while grids are the sole senders of WM_NOTIFY to this window.
        if (message == WM_NOTIFY)
            notices.push_back(*reinterpret_cast<const NM_GRIDVIEW*>(lParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// A grid that counts its paints, scroll-bar resets and typed characters.
class ProbeGrid : public CGridCtrl {
public:
    using CGridCtrl::CGridCtrl;
    // Counts OnDraw calls, so several invalidations merged into one WM_PAINT count once.
    int paints = 0;
    int resets = 0;
    std::vector<UINT> typed;

    void OnDraw(CDC* dc) override
    {
        ++paints;
        CGridCtrl::OnDraw(dc);
    }
    void ResetScrollBars() override
    {
        // Both OnSize and Invalidated come through here, so tests compare with an earlier count
        // and not with a fixed number.
        ++resets;
        CGridCtrl::ResetScrollBars();
    }

protected:
    // The base handler is not called, so a recorded character goes no further.
    void OnChar(UINT character, UINT /*repeatCount*/, UINT /*flags*/) override { typed.push_back(character); }
};

// 30 rows of 20 pixels (one fixed) and 3 columns of 60 in a 200-pixel-high client area.
class GridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(host.Open(300, 200));
        // The control id 7 comes back as idFrom in the notification test.
        ASSERT_TRUE(grid.Create(CRect(0, 0, 300, 200), &host, 7));
        grid.SetRowCount(30);
        grid.SetColumnCount(3);
        grid.SetFixedRowCount(1);
        for (int r = 0; r < 30; ++r)
            grid.SetRowHeight(r, 20);
        for (int c = 0; c < 3; ++c)
            grid.SetColumnWidth(c, 60);
        grid.ResetScrollBars();
        // Waits for the first paint so that it is not counted against a test's own changes.
        ASSERT_TRUE(kvtest::ui::PumpUntil([this] { return grid.paints > 0; }));
    }

    // Declared before the grid so that it is destroyed after it; members go in reverse order.
    HostWnd host;
    ProbeGrid grid;
};

TEST_F(GridTest, CellGeometryFollowsSizesAndScrollPosition)
{
    struct Case {
        int scroll;  // vertical position asked for (pixels)
        int row, col;
        bool hasOrigin;
        POINT origin;
    };
    // Scrolling by 40 hides rows 1 and 2, so row 3 sits right under the fixed row at y = 20. At 45
    // the position falls inside row 3 and the view starts with the next whole row, 4. A request
    // for 100000 is clamped to 400, which hides rows 1 to 20. Row 30 and column 3 lie just past
    // the end.
    const Case cases[] = {
        {0, 0, 0, true, {0, 0}},        {0, 1, 1, true, {60, 20}},      {0, 3, 2, true, {120, 60}},
        {0, 30, 0, false, {0, 0}},      {0, 0, 3, false, {0, 0}},       {40, 2, 0, false, {0, 0}},
        {40, 3, 0, true, {0, 20}},      {40, 0, 1, true, {60, 0}},      {45, 4, 0, true, {0, 20}},
        {100000, 21, 0, true, {0, 20}}, {100000, 20, 0, false, {0, 0}},
    };
    for (const Case& c : cases) {
        grid.SetScrollPos32(SB_VERT, c.scroll);
        // A value no case expects, so an origin left unwritten fails the comparison.
        POINT origin{-7, -7};
        EXPECT_EQ(grid.GetCellOrigin(c.row, c.col, &origin) != FALSE, c.hasOrigin) << c.scroll << " " << c.row;
        if (c.hasOrigin) {
            EXPECT_EQ(origin.x, c.origin.x) << c.row << "," << c.col;
            EXPECT_EQ(origin.y, c.origin.y) << c.row << "," << c.col;
            RECT rect;
            ASSERT_TRUE(grid.GetCellRect(c.row, c.col, &rect));
            // The right edge is inclusive: 60 pixels starting at 0 end at 59.
            EXPECT_EQ(rect.right, origin.x + 59);
            EXPECT_EQ(rect.bottom, origin.y + 19);
            // Maps a point inside the cell back to it, so hit testing has to agree with placement
            // at each scroll position.
            const CCellID hit = grid.GetCellFromPt(CPoint(origin.x + 5, origin.y + 5));
            EXPECT_EQ(hit, CCellID(c.row, c.col));
        }
    }
    // 29 non-fixed rows of 20 pixels, 180 shown: the last position is 579 - 180 + 1.
    EXPECT_EQ(grid.GetVScrollMax(), 579);
    // The last case's scroll request is still in force here.
    EXPECT_EQ(grid.GetScrollPos32(SB_VERT), 400);
    // Three columns of 60 take 180 of the 300 pixels, so there is nothing to scroll sideways.
    EXPECT_EQ(grid.GetHScrollMax(), 0);
    EXPECT_EQ(grid.GetRowHeight(30), -1);
    EXPECT_EQ(grid.GetColumnWidth(-1), -1);
}

// Placing cells uses running row and column offsets: changed heights, widths and counts move
// every later cell at once, also while scrolled into the middle of a taller row.
TEST_F(GridTest, CellOriginsFollowChangedSizesAndCounts)
{
    POINT origin{};
    // Asks for an origin before any size changes, so that offsets computed from the old sizes
    // would show up in the cases below.
    ASSERT_TRUE(grid.GetCellOrigin(8, 2, &origin));
    EXPECT_EQ(origin.y, 160);
    grid.SetRowHeight(0, 25);  // the fixed row
    grid.SetRowHeight(3, 50);
    grid.SetColumnWidth(1, 90);
    struct Case {
        int scroll;  // vertical position asked for (pixels)
        int row, col;
        bool hasOrigin;
        POINT origin;
    };
    // Row 3 starts at 25 + 20 + 20 = 65, row 4 at 65 + 50 = 115 and row 8 at 115 + 4 * 20 = 195.
    // Scrolling by 40 puts row 3 first, at y = 25; 41 already falls inside that 50-pixel row, so
    // row 4 takes its place. Column 2 moves to 60 + 90 = 150.
    const Case cases[] = {
        {0, 0, 2, true, {150, 0}},   {0, 3, 0, true, {0, 65}},  {0, 4, 1, true, {60, 115}},
        {0, 8, 2, true, {150, 195}}, {41, 3, 0, false, {0, 0}}, {41, 4, 0, true, {0, 25}},
        {40, 3, 0, true, {0, 25}},   {41, 0, 1, true, {60, 0}}, {45, 6, 0, true, {0, 65}},
    };
    for (const Case& c : cases) {
        grid.SetScrollPos32(SB_VERT, c.scroll);
        POINT got{-7, -7};
        EXPECT_EQ(grid.GetCellOrigin(c.row, c.col, &got) != FALSE, c.hasOrigin) << c.scroll << " " << c.row;
        if (c.hasOrigin) {
            EXPECT_EQ(got.x, c.origin.x) << c.scroll << ": " << c.row << "," << c.col;
            EXPECT_EQ(got.y, c.origin.y) << c.scroll << ": " << c.row << "," << c.col;
        }
    }
    grid.SetScrollPos32(SB_VERT, 0);
    // 29 non-fixed rows, one of them 50 pixels: 610 in all.
    EXPECT_EQ(grid.GetVScrollMax(), 609);
    // Shrinking and growing again keeps the heights of rows 0 to 4. Row 8 is new but still starts
    // at 195, since the rows added before it are 20 pixels high.
    grid.SetRowCount(5);
    grid.SetRowCount(40);
    ASSERT_TRUE(grid.GetCellOrigin(8, 0, &origin));
    EXPECT_EQ(origin.y, 195);
    // The scrolled rows now take 38 * 20 + 50 = 810 pixels, so the request is clamped to 809 - 174
    // = 635. That falls inside row 31, which starts at 630, so row 32 comes first.
    grid.SetScrollPos32(SB_VERT, 100000);
    // The last position shows the last row at the bottom: rows 32..39 fill the 175 pixels.
    EXPECT_EQ(grid.GetTopleftNonFixedCell().row, 32);
}

TEST_F(GridTest, ScrollCodesMoveByRowsAndPagesAndKeepCellsInView)
{
    grid.SendMessage(WM_VSCROLL, SB_LINEDOWN, 0);
    EXPECT_EQ(grid.GetTopleftNonFixedCell().row, 2);
    // From 20, one page of 200 - 20 = 180 pixels leads to 200.
    grid.SendMessage(WM_VSCROLL, SB_PAGEDOWN, 0);
    EXPECT_EQ(grid.GetScrollPos32(SB_VERT), 200);
    // The code asks for the maximum, 579, and the clamp stops it at 400.
    grid.SendMessage(WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_EQ(grid.GetScrollPos32(SB_VERT), 400);
    grid.SendMessage(WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(grid.GetScrollPos32(SB_VERT), 0);

    EXPECT_FALSE(grid.IsCellVisible(15, 0));
    // Scrolls down only as far as needed: rows 7 to 15 fill the 180 pixels below the fixed row.
    grid.EnsureVisible(15, 0);
    RECT rect;
    ASSERT_TRUE(grid.GetCellRect(15, 0, &rect));
    EXPECT_EQ(rect.bottom, 199) << "the row ends on the last client pixel";
    // Row 2 is now above the view, so it becomes the first row. Nine rows of 20 pixels fit, which
    // makes row 10 the last one.
    grid.EnsureVisible(2, 0);
    EXPECT_EQ(grid.GetTopleftNonFixedCell().row, 2);
    EXPECT_EQ(grid.GetVisibleNonFixedCellRange().GetMaxRow(), 10);
}

TEST_F(GridTest, ResizingRunsTheVirtualScrollBarReset)
{
    const int before = grid.resets;
    grid.MoveWindow(0, 0, 300, 100);
    EXPECT_GT(grid.resets, before);
    // The range depends on the rows alone; a smaller window changes the page and with it the last
    // position, 579 - 79 = 500.
    EXPECT_EQ(grid.GetVScrollMax(), 579);
    grid.SetScrollPos32(SB_VERT, 100000);
    EXPECT_EQ(grid.GetScrollPos32(SB_VERT), 500) << "80 pixels shown of 580";
}

TEST_F(GridTest, ABatchOfCellWritesIsPaintedOnce)
{
    const int before = grid.paints;
    // Each write only marks its area as needing paint, and no messages are handled inside the
    // loop, so the 18 writes end in one WM_PAINT.
    for (int r = 1; r < 10; ++r) {
        grid.SetItemText(r, 1, "value");
        grid.SetItemBkColour(r, 2, RGB(255, 0, 0));
    }
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return grid.paints > before; }));
    kvtest::ui::Pump();  // anything still pending would paint now
    EXPECT_EQ(grid.paints, before + 1);

    const platform::ImageData picture = kvtest::ui::Picture(grid.m_hWnd);
    // Column 2 covers x 120 to 179 and row 1 covers y 20 to 39.
    EXPECT_EQ(picture.Pixel(150, 30), RGB(255, 0, 0)) << "cell (1, 2) interior";
    EXPECT_EQ(picture.Pixel(179, 30), GetSysColor(COLOR_3DSHADOW)) << "grid line on its right pixel";
    EXPECT_EQ(picture.Pixel(150, 10), GetSysColor(COLOR_BTNFACE)) << "fixed row 0";
    bool text = false;
    // Searches cell (1, 1) inside its 2-pixel margin, away from the grid lines, for a pixel that
    // differs from the window colour. The glyph shapes do not matter, so the test does not depend
    // on the font.
    for (int x = 62; x < 118 && !text; ++x)
        for (int y = 22; y < 38 && !text; ++y)
            text = picture.Pixel(x, y) != GetSysColor(COLOR_WINDOW);
    EXPECT_TRUE(text) << "the text of cell (1, 1) is drawn";
}

TEST_F(GridTest, DrawingOffInvalidatesNothingUntilTurnedOn)
{
    grid.SetRedraw(FALSE);
    EXPECT_FALSE(grid.InvalidateCellRect(CCellID(1, 1)));
    // Writing still succeeds while drawing is off; the FALSE on the next line comes from row 30
    // being out of range.
    EXPECT_TRUE(grid.SetItemText(1, 1, "x"));
    EXPECT_FALSE(grid.SetItemText(30, 1, "x"));
    grid.SetRedraw(TRUE);
    EXPECT_TRUE(grid.InvalidateCellRect(CCellID(1, 1)));
    EXPECT_FALSE(grid.InvalidateCellRect(CCellID(1, 3)));
}

TEST_F(GridTest, LabelEditNotificationsReachTheParent)
{
    grid.SendMessageToParent(4, 1, GVN_BEGINLABELEDIT);
    grid.SendMessageToParent(4, 1, GVN_ENDLABELEDIT);
    // No pumping is needed, since the grid sends its notices synchronously.
    ASSERT_EQ(host.notices.size(), 2u);
    // The code field is unsigned, so it is cast back to compare with the negative value.
    EXPECT_EQ(static_cast<int>(host.notices[0].hdr.code), -105);
    EXPECT_EQ(static_cast<int>(host.notices[1].hdr.code), -106);
    EXPECT_EQ(host.notices[1].hdr.idFrom, 7u);
    EXPECT_EQ(host.notices[1].hdr.hwndFrom, grid.m_hWnd);
    EXPECT_EQ(host.notices[1].iRow, 4);
    EXPECT_EQ(host.notices[1].iColumn, 1);
}

TEST_F(GridTest, TypedCharactersGoToTheVirtualHandler)
{
    grid.SetFocus();
    // Comparing the whole list checks the order and that no character arrives twice.
    kvtest::ui::TypeText(grid.m_hWnd, "a5");
    EXPECT_EQ(grid.typed, (std::vector<UINT>{'a', '5'}));
}

TEST_F(GridTest, ItemsCarryTextFormatStateAndModifiedFlags)
{
    GV_ITEM item;
    // The mask names the fields to apply; the state is not among them, and the GVIS_FIXED read
    // below belongs to a cell of the fixed row.
    item.mask = GVIF_TEXT | GVIF_FORMAT;
    item.row = 0;
    item.col = 1;
    item.strText = "Title";
    item.nFormat = DT_WORDBREAK;
    ASSERT_TRUE(grid.SetItem(&item));
    EXPECT_EQ(grid.GetItemText(0, 1), CString("Title"));
    EXPECT_EQ(grid.GetItemFormat(0, 1), static_cast<UINT>(DT_WORDBREAK));
    EXPECT_EQ(grid.GetItemState(0, 1), GVIS_FIXED);
    grid.SetItemState(3, 1, GVIS_READONLY);
    // Adds its flag beside the read-only one; the later call without a cell takes only that flag
    // away.
    grid.SetModified(TRUE, 3, 1);
    EXPECT_EQ(grid.GetItemState(3, 1), GVIS_READONLY | GVIS_MODIFIED);
    EXPECT_TRUE(grid.GetModified());
    grid.SetModified(FALSE);
    EXPECT_EQ(grid.GetItemState(3, 1), GVIS_READONLY);
    item.row = 30;
    EXPECT_FALSE(grid.SetItem(&item));
}

TEST_F(GridTest, RowSelectionCoversWholeRowsOnTopOfThePreviousOne)
{
    grid.SetMouseMode(CGridCtrl::MOUSE_SELECT_ROW);
    grid.SetSelectionStartCell(CCellID(2, 1));
    // The drag touches column 1 only, yet columns 0 and 2 are selected too, for the rows from the
    // start cell to this one.
    grid.OnSelecting(CCellID(3, 1));
    EXPECT_TRUE(grid.IsCellSelected(2, 0));
    EXPECT_TRUE(grid.IsCellSelected(3, 2));
    EXPECT_FALSE(grid.IsCellSelected(4, 1));
    grid.SetSelectionStartCell(CCellID(5, 1));
    // Called after the new start cell is set and before selecting, so rows 2 and 3 are dropped and
    // only the new row stays.
    grid.ClearPreviousSelection();
    grid.OnSelecting(CCellID(5, 1));
    EXPECT_FALSE(grid.IsCellSelected(2, 0));
    EXPECT_TRUE(grid.IsCellSelected(5, 2));
    // This is the bit DrawCell tests to paint a cell highlighted.
    EXPECT_EQ(grid.GetItemState(5, 2) & GVIS_SELECTED, GVIS_SELECTED);
}

TEST_F(GridTest, FittingSizesColumnsAndRowsToTheirWidestCells)
{
    grid.SetItemText(2, 0, "short");
    grid.SetItemText(2, 1, "a much longer text in this cell");
    grid.SetItemText(3, 2, "one\ntwo\nthree");
    grid.AutoSize();
    EXPECT_GT(grid.GetColumnWidth(1), grid.GetColumnWidth(0));
    // With a line height h, three lines need 3h + 5 pixels and twice a one-line row is 2h + 10, so
    // this holds for any font with lines taller than 5 pixels.
    EXPECT_GT(grid.GetRowHeight(3), 2 * grid.GetRowHeight(2));
    EXPECT_GT(grid.GetColumnWidth(0), 10);
}

}  // namespace
