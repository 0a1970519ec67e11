// The page window itself: made without a window, its children and fonts, the frame of the
// selected view, WM_UPDATEUISTATE, the save-as dialog (names with leading blanks, a listed name
// refused, a second request while open) and the set-changed message after the dialog.
#include "PreBalPageFixture.h"

#include "platform/testing/ui/UiTestKit.h"

namespace trimpagetest::prebalwindowtests {
namespace {

using namespace Trimpage;

using PreBalWindow = PreBalPageTest;

// Works on a local CPreBalWindow instead of the fixture's page and never calls MakePage, so the
// values checked are those the constructor leaves, before any message is handled.
TEST_F(PreBalWindow, MadeWithoutWindowAtStepZeroWithLevelFourEverywhere)
{
    CPreBalWindow window;
    EXPECT_EQ(window.GetSafeHwnd(), nullptr);
    EXPECT_EQ(window.GetStep(), 0);
    EXPECT_EQ(window.AccessLevels().GetLevel(), 4);
    for (const CAccessLevel& cell : window.AccessLevels().Cells())
        EXPECT_EQ(cell.GetLevel(), 4);
}

// Uses MakePage and not StartPage, so the checks don't wait for set, configuration or
// identification from the modules.
TEST_F(PreBalWindow, CreationMakesTheTabsGridsDisplaysAndTheFirstMenu)
{
    MakePage(false);
    EXPECT_EQ(page->Views().TabCtrl().GetDlgCtrlID(), static_cast<int>(trimpage::kTabCtrlId));
    EXPECT_TRUE(page->Views().TabCtrl().GetStyle() & TCS_BOTTOM);
    EXPECT_EQ(page->Views().TabCtrl().GetItemCount(), 2) << "a set not calibrated has no re-balancing tab";
    EXPECT_EQ(page->Views().ArrowCursor().GetDlgCtrlID(), static_cast<int>(trimpage::kArrowCursorId));
    EXPECT_EQ(page->Views().ArrowCursor().GetParent(), page.get());
    // The grids are children of the tab control, while the arrow cursor is a child of the page
    // itself, so their positions are in different client coordinates.
    EXPECT_EQ(page->Views().ParamGrid().GetParent(), &page->Views().TabCtrl());
    EXPECT_EQ(page->Views().ParamGrid().GetColumnCount(), 4);
    EXPECT_EQ(page->Views().DataSetGrid().GetRowCount(), 4);
    EXPECT_FALSE(page->Views().AngleDisplay1().IsWindowVisible());
    EXPECT_FALSE(page->Views().ScrewTableAdmin().IsWindowVisible());
    EXPECT_FALSE(page->Views().PlaneLabel1().IsWindowVisible());
    EXPECT_TRUE(ParentGot(trimpage::kMsgSetPrebalMenu, 1, 0));
    EXPECT_TRUE(ParentGot(trimpage::kMsgEnableButtons, 255, 0));
    EXPECT_EQ(page->SendMessage(0x0128, 0, 0), 0) << "WM_UPDATEUISTATE";
}

TEST_F(PreBalWindow, TheSelectedViewHasTheActiveFrame)
{
    MakePage(false);
    // Where the layout puts the tab control: 4 pixels inside the page.
    page->EditableViews().TabCtrl().MoveWindow(4, 4, 592, 432);
    // A COLORREF holds blue, green and red from high to low byte, so 0x0080FF is red 255, green
    // 128, blue 0. Selecting 1 comes first so that the next case has to paint the active frame
    // away again.
    const struct {
        WPARAM select;
        COLORREF frame;
    } cases[] = {{1, 0x0080FF}, {2, ::GetSysColor(COLOR_BTNFACE)}, {0, ::GetSysColor(COLOR_BTNFACE)}};
    for (const auto& c : cases) {
        EXPECT_EQ(page->SendMessage(WM_SELECTVIEW, c.select, 0), 1);
        const platform::ImageData picture = kvtest::ui::Picture(page->GetSafeHwnd());
        // The tab control starts 4 pixels in, so insets 0 to 3 are the page's own border. The left
        // edge is sampled at height 200 and the bottom edge at column 300, both away from the
        // corners.
        for (int inset = 0; inset < 4; ++inset) {
            EXPECT_EQ(picture.Pixel(inset, 200), c.frame) << c.select << " inset " << inset;
            EXPECT_EQ(picture.Pixel(300, picture.height - 1 - inset), c.frame) << c.select << " inset " << inset;
        }
    }
}

TEST_F(PreBalWindow, SaveAsStoresTheNameWithoutLeadingBlanks)
{
    StartPage(false);
    ASSERT_EQ(page->EditableSet().Open("123456-261", false, 3, 0), 1);
    // The leading space and tab must go, while the inner blank and the apostrophes must survive
    // both in the grids and in the database lookup.
    saveAsName = " \t Wheel 'A'";
    EXPECT_EQ(
        page->SendMessage(trimpage::kMsgEditSaveAsText, reinterpret_cast<WPARAM>(&page->Views().SetNameGrid()), 0), 0);
    // SendMessage returns only after the dialog has been answered through the box hook, so by now
    // no dialog may be open.
    EXPECT_EQ(page->GetOpenDialog(), nullptr);
    EXPECT_STREQ(page->Views().SetNameGrid().GetItemText(0, 1), "Wheel 'A'");
    EXPECT_STREQ(page->Views().DataSetGrid().GetItemText(0, 1), "Wheel 'A'");
    EXPECT_TRUE(page->Set().Contains("Wheel 'A'"));
    // Parameter 1 and parameter 0 must both have reached the parent; their order is not checked
    // here.
    EXPECT_TRUE(ParentGot(trimpage::kMsgDoNotDisturb, 1, 0));
    EXPECT_TRUE(ParentGot(trimpage::kMsgDoNotDisturb, 0, 0));
}

TEST_F(PreBalWindow, ACancelledListedNameStoresNothingAndShowsThePendingEnd)
{
    StartPage(false);
    ASSERT_EQ(page->EditableSet().Open("123456-261", false, 3, 0), 1);
    // The master's set changes under the page: its end waits for the save-as.
    FromModule(SetTelegram(kMaster, {1, 1, 3, 0x11}));
    ASSERT_TRUE(page->IsSetChanged());
    // A copy taken before the request, so that the grid can be compared after the refused name.
    const CString before = page->Views().SetNameGrid().GetItemText(0, 1);
    // This one answer goes to every message box of the test, both the question about the listed
    // name and the termination text. The save-as dialog itself is still closed with IDOK.
    boxAnswer = IDCANCEL;
    saveAsName = "DefaultSet";
    EXPECT_EQ(
        page->SendMessage(trimpage::kMsgEditSaveAsText, reinterpret_cast<WPARAM>(&page->Views().SetNameGrid()), 0), -1);
    EXPECT_TRUE(BoxShown("PB_NAME_EXISTS_STORE_ANYWAY"));
    EXPECT_TRUE(BoxShown("PB_TERMINATE_TEXT2"));
    // The waiting set change is used up within the same save-as request; the end message to the
    // parent is then awaited by pumping messages.
    EXPECT_FALSE(page->IsSetChanged());
    ASSERT_TRUE(pagetest::PumpUntil([&] { return ParentGot(trimpage::kMsgEndPrebalancing, 0, 0); }));
    EXPECT_STREQ(page->Views().SetNameGrid().GetItemText(0, 1), before);
}

TEST_F(PreBalWindow, ASecondSaveAsWhileOneIsOpenChangesNothing)
{
    StartPage(false);
    saveAsButton = IDCANCEL;
    int opened = 0;
    // Runs inside the first request while its dialog is still open, so the SendMessage below is a
    // nested call into the same window procedure. A failing ASSERT_NE leaves only this lambda, not
    // the test.
    whileSaveAsOpen = [&] {
        ++opened;
        CSaveAsEdit* open = page->GetOpenDialog();
        ASSERT_NE(open, nullptr);
        // Forget what the first request sent to the parent, so that a kMsgDoNotDisturb found
        // afterwards could only come from the second one.
        view->received.clear();
        EXPECT_EQ(
            page->SendMessage(trimpage::kMsgEditSaveAsText, reinterpret_cast<WPARAM>(&page->Views().SetNameGrid()), 0),
            0);
        EXPECT_EQ(page->GetOpenDialog(), open);
        EXPECT_FALSE(ParentGot(trimpage::kMsgDoNotDisturb));
    };
    page->SendMessage(trimpage::kMsgEditSaveAsText, reinterpret_cast<WPARAM>(&page->Views().SetNameGrid()), 0);
    // A second dialog would run the callback again and raise the count to 2.
    EXPECT_EQ(opened, 1) << "the second save-as opened no dialog";
    EXPECT_EQ(page->GetOpenDialog(), nullptr);
}

}  // namespace
}  // namespace trimpagetest::prebalwindowtests
