// The screens and the layout of the procedure tabs on the page window: the two-plane displays at a
// tab height of 550 and 551 pixels, the position grids of a 592-pixel tab, the measured-value and
// position cells, the instructions of the measuring screens, the tab and command edges, the
// adjustment of the test masses by hand and the access level.
#include "ProcedureTestSupport.h"

#include "platform/testing/ui/UiTestKit.h"
#include "vqdll/lexicon/Lexicon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

namespace screentests {

using namespace Trimpage;
using namespace trimpagetest;

namespace {

class ScreenTest : public testing::Test {
protected:
    void SetUp() override { ResetDatabase(); }
};

// The page's pixels; with KV_PICTURE_DIR set also written there as <name>.png for a look.
platform::ImageData PagePicture(CPreBalTestWindow& page, const char* name)
{
    page.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    kvtest::ui::Pump();
    if (const char* folder = std::getenv("KV_PICTURE_DIR"))
        platform::RenderWindowToPng(&page, std::string(folder) + "/" + name + ".png");
    return kvtest::ui::Picture(page.GetSafeHwnd());
}

// The number of different colours inside the rectangle (counting stops at 2).
int ColoursIn(const platform::ImageData& image, const CRect& r)
{
    const COLORREF first = image.Pixel(r.left + 1, r.top + 1);
    for (int y = r.top + 1; y < r.bottom - 1; ++y)
        for (int x = r.left + 1; x < r.right - 1; ++x)
            if (image.Pixel(x, y) != first)
                return 2;
    return 1;
}

CRect InTab(CPreBalTestWindow& page, const CWnd& child)
{
    CRect r;
    child.GetWindowRect(&r);
    page.Views().TabCtrl().ScreenToClient(&r);
    return r;
}

// The set calibrated in memory and the tabs shown for it: the procedure tabs open.
void OpenProcedureTabs(CPreBalTestWindow& page)
{
    page.EditableSet().Data().m_Calibrated.SetValue(1);
    page.UpdateControlStates();
}

TEST_F(ScreenTest, TwoPlaneDisplaysNeedATabHigherThan550)
{
    for (const int tabHeight : {550, 551}) {
        SCOPED_TRACE(tabHeight);
        ProcedurePage p(true, tabHeight + 8);
        p.Start(false);
        p.Command(17);
        ASSERT_EQ(p.Step(), 5);
        CRect client;
        p.Page().Views().TabCtrl().GetClientRect(&client);
        ASSERT_EQ(client.Height(), tabHeight);
        const bool shown = tabHeight == 551;
        EXPECT_EQ(p.Page().Views().AngleDisplay1().IsWindowVisible() != FALSE, shown);
        EXPECT_EQ(p.Page().Views().AngleDisplay2().IsWindowVisible() != FALSE, shown);
        EXPECT_TRUE(p.Page().Views().PositionGrid1().IsWindowVisible());
        EXPECT_TRUE(p.Page().Views().PositionGrid2().IsWindowVisible());
        // The page as drawn: the dial region carries the display's drawing or only the tab's face.
        const platform::ImageData image = PagePicture(p.Page(), tabHeight == 551 ? "dials551" : "dials550");
        CRect dial;
        p.Page().Views().AngleDisplay1().GetWindowRect(&dial);
        p.Page().ScreenToClient(&dial);
        EXPECT_EQ(ColoursIn(image, dial) > 1, shown);
    }
}

TEST_F(ScreenTest, PositionGridsOfA592PixelTab)
{
    for (const bool twoPlanes : {true, false}) {
        SCOPED_TRACE(twoPlanes);
        ProcedurePage p(twoPlanes, 640);
        p.Start(false);
        p.Command(17);
        CRect client;
        p.Page().Views().TabCtrl().GetClientRect(&client);
        ASSERT_EQ(client.Width(), 592);
        const CRect grid1 = InTab(p.Page(), p.Page().Views().PositionGrid1());
        EXPECT_EQ(grid1.left, twoPlanes ? 25 : 35);
        EXPECT_EQ(grid1.right, 283);
        if (twoPlanes) {
            const CRect grid2 = InTab(p.Page(), p.Page().Views().PositionGrid2());
            EXPECT_EQ(grid2.left, 310);
            EXPECT_EQ(grid2.right, 568);
        }
    }
}

TEST_F(ScreenTest, MeasuredValuesAndPositionCells)
{
    ProcedurePage p(false);
    p.Start(false);
    CPreBalTestWindow& page = p.Page();
    const double angle = 359.7 * std::numbers::pi / 180.0;
    page.EditableDetection().TakeMean(true, 12.9 * std::cos(angle), 12.9 * std::sin(angle));
    page.EditableProcedure().ShowUnbalanceValues();
    EXPECT_EQ(page.Views().ValueGrid1().GetItemText(1, 1), CString("12 um/s"));
    EXPECT_EQ(page.Views().ValueGrid1().GetItemText(2, 1), CString("359 \xC2\xB0"));
    page.EditableProcedure().ShowPlane1Positions(math::matrix<int>(1, 1));
    EXPECT_EQ(page.Views().PositionGrid1().GetItemText(1, 1), CString("--"));
    EXPECT_EQ(page.Views().PositionGrid1().GetItemText(2, 1), CString("--"));
    math::matrix<int> angles(2, 1);
    angles(0, 0) = 5;
    angles(1, 0) = 355;
    page.EditableProcedure().ShowPlane1Positions(angles);
    EXPECT_EQ(page.Views().PositionGrid1().GetItemText(1, 1), CString("5"));
    EXPECT_EQ(page.Views().PositionGrid1().GetItemText(2, 1), CString("355"));
}

TEST_F(ScreenTest, InstructionsOfTheMeasuringScreens)
{
    ProcedurePage p(true);
    p.Start(false);
    CPreBalTestWindow& page = p.Page();
    page.SetCurrentTab(1);
    struct Case {
        int tab;
        int run;
        const char* key;
    };
    for (const Case& c : {Case{1, 21, "PB_GOON_BY_STORE_KEY_TEXT"}, Case{1, 22, "PB_GOON_BY_STORE_KEY_TEXT"},
                          Case{1, 3, "PB_GOON_BY_OK_REBAL_TEXT"}, Case{2, 4, "PB_GOON_BY_STORE_OR_CHECK_TEXT"},
                          Case{2, 5, "PB_GOON_BY_OK_REBAL_TEXT"}}) {
        page.SetCurrentTab(c.tab);
        page.EditableProcedure().SetupMeasureUnbalance(c.run);
        EXPECT_EQ(page.Views().OrderGroup().GetText(), ::GetText(c.key)) << c.run;
    }
}

TEST_F(ScreenTest, TabAndCommandEdges)
{
    ProcedurePage p(false);
    // Before the module data only event 30 and the tab events act.
    p.Command(1);
    p.Speed(100);
    EXPECT_EQ(p.Step(), 0);
    p.Start(false);
    ASSERT_EQ(p.Step(), 1);
    const std::size_t menus = p.Control().menus.size();
    for (const int command : {19, 20, 99})
        p.Command(command);
    p.Page().SendMessage(trimpage::kMsgModuleChanged, 0, 0);
    EXPECT_EQ(p.Step(), 1);
    EXPECT_EQ(p.Control().menus.size(), menus);
    // Jump from the last tab goes back to the parameters.
    OpenProcedureTabs(p.Page());
    p.SelectTab(2);
    ASSERT_EQ(p.Page().GetCurrentTab(), 2);
    p.Command(17);
    EXPECT_EQ(p.Page().GetCurrentTab(), 0);
    EXPECT_EQ(p.Step(), 1);
}

TEST_F(ScreenTest, MovingTheTestMassesByHand)
{
    ProcedurePage p(false);
    p.Start(false);
    const cd u(30, -40);
    p.Command(17);
    p.Speed(1000);
    p.Command(15);
    p.Measure(u);
    p.Speed(0);
    p.Command(1);
    ASSERT_EQ(p.Step(), 9);
    p.Command(14);  // Extras: adjust by hand
    ASSERT_EQ(p.Step(), 10);
    EXPECT_EQ(p.LastMenu(), 7);
    p.Command(9);  // both masses +10
    EXPECT_EQ(p.Page().Views().AngleDisplay1().GetAngle1(), 10);
    EXPECT_EQ(p.Page().Views().AngleDisplay1().GetAngle2(), 130);
    EXPECT_EQ(p.Page().Views().PositionGrid1().GetItemText(1, 1), CString("10"));
    EXPECT_EQ(p.Page().Correction().SinglePlaneMath().GetTestAngles()(0, 0), 10);
    // A speed at rest keeps the adjustment; above 10 rpm it returns to stopping the spindle.
    p.Speed(5);
    EXPECT_EQ(p.Step(), 10);
    p.Speed(11);
    EXPECT_EQ(p.Step(), 8);
    p.Speed(0);
    ASSERT_EQ(p.Step(), 9);
    p.Command(14);
    p.Command(6);   // both masses -10 from the test positions 0 and 120
    p.Command(15);  // Save: the moved positions are the test positions
    EXPECT_EQ(p.Step(), 9);
    EXPECT_EQ(p.Page().Correction().MassAngles()(0, 0), 350);
    EXPECT_EQ(p.Page().Correction().MassAngles()(1, 0), 110);
    EXPECT_EQ(p.Page().Views().AngleDisplay1().GetAngle1(), 350);
}

TEST_F(ScreenTest, RebalanceAtStep108OutOfToleranceShowsStopSpindleOfRun3)
{
    ProcedurePage p(false);
    p.Start(false);
    CPreBalTestWindow& page = p.Page();
    OpenProcedureTabs(page);
    page.SetCurrentTab(2);
    page.EditableProcedure().SetStep(108);
    page.EditableDetection().TakeSpeed(1000);
    page.EditableProcedure().StoreCalibratedRPM();
    page.EditableDetection().TakeSpeed(2000);
    p.Command(5);
    EXPECT_EQ(p.Step(), 100);
    EXPECT_EQ(page.Views().OrderGroup().GetText(), ::GetText("PB_STOP_SPINDLE_TEXT"));
    EXPECT_EQ(page.Views().TitleGroup().GetStepText(), ::GetText("PB_STEP_TEXT") + " 3");
    EXPECT_EQ(p.LastMenu(), 2);
    EXPECT_EQ(p.LastKeys(), 255u);
}

TEST_F(ScreenTest, LeavingTheRebalancingCheckRunByTab)
{
    ProcedurePage p(false);
    p.Start(false);
    CPreBalTestWindow& page = p.Page();
    OpenProcedureTabs(page);
    // Tab 1 while step 108 is active: the calibration time is stored.
    page.EditableProcedure().SetStep(108);
    p.SelectTab(1);
    EXPECT_TRUE(ReadStored(p.Machine(), false).calibrated);
    EXPECT_EQ(p.Step(), 5);
    // Tab 0 while step 108 is active: the set is read again from the database.
    page.EditableProcedure().SetStep(108);
    math::matrix<double> ua(2, 1);
    ua(0, 0) = 0.5;
    page.EditableSet().SetUA(ua);
    p.SelectTab(0);
    math::matrix<double> now;
    page.Set().GetUA(now);
    EXPECT_EQ(now, math::matrix<double>(2, 1));
    EXPECT_EQ(p.Step(), 1);
    EXPECT_EQ(p.LastMenu(), 9);
    EXPECT_EQ(p.LastKeys(), 239u);
}

TEST_F(ScreenTest, AccessLevels)
{
    ProcedurePage p(false);
    CPreBalTestWindow& page = p.Page();
    ASSERT_EQ(page.AccessLevels().GetLevel(), 4);
    page.SendMessage(trimpage::kMsgAccessLevelChanged, static_cast<WPARAM>(2u << 24), 0);
    EXPECT_EQ(page.AccessLevels().GetLevel(), 2);
    for (const CAccessLevel& cell : page.AccessLevels().Cells())
        EXPECT_EQ(cell.GetLevel(), 2);
    EXPECT_TRUE(page.AccessLevels().Cells()[4].IsKindReached());   // kind 1
    EXPECT_FALSE(page.AccessLevels().Cells()[0].IsKindReached());  // kind 3
    EXPECT_TRUE(page.AccessLevels().Cells()[0].IsBaseReached());
    page.SendMessage(trimpage::kMsgAccessLevelChanged, static_cast<WPARAM>(6u << 24), 0);
    EXPECT_EQ(page.AccessLevels().GetLevel(), 2);
}

}  // namespace

}  // namespace screentests
