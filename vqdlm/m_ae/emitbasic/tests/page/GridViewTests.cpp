// The grid views as drawn offscreen: row heights, the rows of the range and default views by
// supervision mode, the tab sets by access level, the diagnosis captions, the quick-menu boxes,
// the grid lines and the soft-key flags the page reports.
#include "PageFixture.h"

#include "platform/testing/TempDir.h"
#include "platform/ui/UiServices.h"
#include "vqdll/lexicon/Lexicon.h"

#include <string>

namespace aepage {
namespace {

// This has the same form as the fixture's kAdministrator and kService, with the level in the top
// byte. In these tests the operator's 1 gives five tabs, the administrator's 3 gives eight and the
// service's 5 gives nine.
constexpr int kOperator = 0x01000000;

class GridViews : public PageFixture {
protected:
    // A tab control sends no change notice when its selection is set from code, so the page has to
    // be told by calling OnTabChange.
    void Select(int tab)
    {
        page->GetTabCtrl().SetCurSel(tab);
        page->OnTabChange();
    }
    // The last soft-key flags the page sent to its parent.
    WPARAM LastFlags() const
    {
        // The whole list is walked and the latest report wins. The answer is 0 when the page has
        // sent none.
        WPARAM flags = 0;
        for (const pagetest::ParentMessage& m : host->ParentMessages()) {
            if (m.message == WM_ENABLEBUTTONS)
                flags = m.wParam;
        }
        return flags;
    }
    std::string Caption(int row) { return page->GetMainGrid().GetItemText(row, 0).GetString(); }
    // Renders the page to a PNG in the test's folder and answers its pixels.
    platform::ImageData Png(const char* name)
    {
        // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
        // returns a value.
        EXPECT_TRUE(platform::RenderWindowToPng(page, dir.Path() + "/" + name));
        return host->Picture();
    }

    kvtest::TempDir dir;
};

TEST_F(GridViews, RangeAndDefaultViewsFollowTheSupervisionMode)
{
    // Bits 0x01 and 0x10 of record byte 18 choose the supervision mode and with it the length of
    // the view. Rows count from 0, so the 32 rows of set 1 end at row 31.
    struct Case {
        BYTE activeSet;
        BYTE byte18;
        int rows;
        const char* lastCaption;
    } cases[] = {
        {1, 0x01, 32, "ENV_Duration"}, {2, 0x10, 29, "IDS_TimeRange"}, {3, 0x00, 24, "ENV_ID_AdditionalSupervision"}};
    // All three sets are prepared in one state. Each pass below then only moves the active set
    // number, and does so before Open, so that the page reads the right set.
    simmodule::OspreyState state = simmodule::CSimOsprey::InitialState();
    for (const Case& c : cases)
        state.sets[c.activeSet][18] = c.byte18;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        state.activeSetNumber = c.activeSet;
        osprey->SetState(state);
        Open(kAdministrator);
        for (int tab : {3, 4}) {
            Select(tab);
            ASSERT_EQ(page->GetViewIndex(), tab);
            EXPECT_EQ(page->GetMainGrid().GetRowCount(), c.rows);
            EXPECT_EQ(Caption(c.rows - 1), std::string(GetText(c.lastCaption).GetString()));
        }
        // Each pass needs a page that reads its sets afresh, so the view goes first, then its
        // host, before the next Open.
        host->DeleteView();
        host.reset();
    }
}

TEST_F(GridViews, RowsAreTwentyOnePixelsAndGridLinesLightGrey)
{
    Open(kAdministrator);
    CCockpitGrid& grid = page->GetMainGrid();
    // Row 0 is left out; the height of 21 is asserted from row 1 on.
    for (int row = 1; row < grid.GetRowCount(); ++row)
        ASSERT_EQ(grid.GetRowHeight(row), 21) << row;
    const platform::ImageData picture = Png("current.png");
    CRect cell;
    ASSERT_TRUE(grid.GetCellRect(2, 1, &cell));
    // The picture shows the page while the cell is given in the grid's coordinates, so the
    // rectangle goes through screen coordinates to those of the page.
    grid.ClientToScreen(&cell);
    page->ScreenToClient(&cell);
    bool line = false;
    // One grey pixel in the four lines from top - 2 to top + 1 is enough, so the test doesn't
    // depend on which side of the cell's edge the line falls. Five pixels in from the left keeps
    // clear of the vertical line.
    for (int y = cell.top - 2; y <= cell.top + 1; ++y)
        line = line || picture.Pixel(cell.left + 5, y) == RGB(0xC0, 0xC0, 0xC0);
    EXPECT_TRUE(line) << "a grid line above row 2";
}

TEST_F(GridViews, OperatorSeesFiveTabsTheThirdIsTheConfiguration)
{
    Open(kOperator);
    EXPECT_EQ(page->GetTabCtrl().GetItemCount(), 5);
    Select(2);
    // Tab position and view number are different things. For an administrator tab 2 opens view 2,
    // the quick menu, but with the operator's shorter tab set the same position opens view 5.
    EXPECT_EQ(page->GetViewIndex(), 5);
    EXPECT_EQ(page->GetMainGrid().GetRowCount(), 8);
}

TEST_F(GridViews, ServiceSeesTheDiagnosisTab)
{
    Open(kService);
    EXPECT_EQ(page->GetTabCtrl().GetItemCount(), 9);
    Select(8);
    ASSERT_EQ(page->GetViewIndex(), 8);
    // Bytes and words are numbered separately: row 3 is byte 3, while row 5 is word 1.
    EXPECT_EQ(Caption(3), std::string(GetText("DIAG_BYTE").GetString()) + " 3");
    EXPECT_EQ(Caption(5), std::string(GetText("DIAG_WORD").GetString()) + " 1");
    EXPECT_EQ(page->GetMainGrid().GetItemText(11, 1), CString("SELFTEST OK"));
    // The self-test text gets a row three times as high as row 1.
    EXPECT_EQ(page->GetMainGrid().GetRowHeight(11), 3 * page->GetMainGrid().GetRowHeight(1));
    Png("diagnosis.png");
}

TEST_F(GridViews, QuickMenuBoxesPastTheTwentySecondAreDisabled)
{
    Open(kAdministrator);
    Select(2);
    CCockpitGrid& grid = page->GetMainGrid();
    EXPECT_EQ(grid.GetRowCount(), 23);
    // There are 31 boxes but only numbers 0 to 21 can be used, which makes 22 and fits the 23 rows
    // with row 0 left over.
    for (int i = 0; i < 31; ++i)
        EXPECT_EQ(grid.IsCheckBoxEnabled(i), i <= 21) << i;
    Png("quickmenu.png");
}

TEST_F(GridViews, OperatorKeyFlagsBySetViewAndArrow)
{
    Open(kOperator);
    // Moving from the set number to the main grid clears 0x0C in both views: 0xFF becomes 0xF3 and
    // 0xDF becomes 0xD3. The stored-set view lacks 0x20 in both places.
    struct Case {
        int tab;
        WPARAM onSetNumber;
        WPARAM onMainGrid;
    } cases[] = {{0, 0xFF, 0xF3}, {1, 0xDF, 0xD3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        Select(c.tab);
        ASSERT_EQ(page->GetArrow().GetArea(), 0);
        // Makes the page report its flags for this view now, so that LastFlags doesn't answer with
        // a report from before the tab change.
        page->UpdateControls(false);
        EXPECT_EQ(LastFlags(), c.onSetNumber);
        page->MoveCursor(1);  // down onto the first parameter row
        ASSERT_EQ(page->GetArrow().GetArea(), 1);
        // UpdateControls isn't called again here: the cursor move itself must have reported the
        // new flags.
        EXPECT_EQ(LastFlags(), c.onMainGrid);
    }
}

TEST_F(GridViews, LanguageChangeRewritesTheTabCaptionsInPlace)
{
    Open(kAdministrator);
    page->SendMessage(WM_LANGUAGECHANGED, 0, 0);
    CAETabCtrl& tabs = page->GetTabCtrl();
    // Still eight tabs after the message, so the captions were replaced and no second set of tabs
    // was added.
    ASSERT_EQ(tabs.GetItemCount(), 8);
    auto caption = [&tabs](int tab) {
        char text[128] = {};
        TCITEM item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        // The control copies the caption into this buffer and needs its size to stay within it.
        item.cchTextMax = sizeof text;
        tabs.GetItem(tab, &item);
        return std::string(text);
    };
    EXPECT_EQ(caption(2), std::string(GetText("AE_QUICKMENU_SELECTION").GetString()));
    EXPECT_EQ(caption(7), std::string(GetText("IDENTIFICATION_DATA").GetString()));
}

TEST_F(GridViews, ArrowAndSpinsKeepTheirLimits)
{
    Open(kAdministrator);
    CArrowCursor& arrow = page->GetArrow();
    arrow.SetRowLimit(20);
    // Row 40 lies beyond the limit of 20, so the arrow stops at row 20 instead of refusing the
    // move.
    arrow.MoveTo(1, 40, 0);
    EXPECT_EQ(arrow.GetRow(), 20);
    // With the first two kinds asked for at once, the first one is shown. Kinds count from 1 and
    // their icons from 0, and kind 0 means that nothing is shown.
    arrow.Show(SW_SHOW, SW_SHOW, SW_HIDE);
    EXPECT_EQ(arrow.GetShownKind(), 1);
    EXPECT_EQ(arrow.GetIcon(), LoadIcon(nullptr, MAKEINTRESOURCE(CArrowCursor::kIcons[0])));
    arrow.Show(SW_HIDE, SW_HIDE, SW_HIDE);
    EXPECT_EQ(arrow.GetShownKind(), 0);
    CCockpitGrid& grid = page->GetMainGrid();
    // Spin indexes are one less than the row numbers. Even with all spins switched on, index 28
    // (row 29) has one and index 29 (row 30) has not.
    grid.EnableSpins(TRUE);
    EXPECT_TRUE(grid.IsSpinEnabled(0));
    EXPECT_TRUE(grid.IsSpinEnabled(28));
    EXPECT_FALSE(grid.IsSpinEnabled(29)) << "row 30";
    EXPECT_FALSE(grid.IsSpinEnabled(30)) << "row 31";
}

}  // namespace
}  // namespace aepage
