// The views helper of the page on its own, on a stand-in page window (a visible child of a view
// window, 600 x 440): which views the parameter tab and the procedure steps show, the arrow
// cursor's compensation rows, the grid of each cursor kind, and hiding the procedure's views.
#include "vqdlm/m_zuv/trimpage/page/PreBalWindow.h"
#include "vqdlm/m_zuv/trimpage/page/Views.h"
#include "vqdlm/testing/PageTestHost.h"

#include "StandInPage.h"

#include <gtest/gtest.h>

#include <memory>

namespace trimpagetest::viewstests {
namespace {

using namespace Trimpage;

class Views : public StandInViews {
protected:
    static bool Shown(const CWnd& wnd) { return wnd.IsWindowVisible() != FALSE; }
};

TEST_F(Views, TheViewsAreChildrenOfTheTabControlTheCursorOfThePage)
{
    EXPECT_EQ(views.TabCtrl().GetParent(), &page);
    EXPECT_EQ(views.TabCtrl().GetDlgCtrlID(), static_cast<int>(trimpage::kTabCtrlId));
    EXPECT_EQ(views.ArrowCursor().GetParent(), &page);
    // The casts give the list one element type, because the views are of different classes.
    for (CWnd* child : {static_cast<CWnd*>(&views.ParamGrid()), static_cast<CWnd*>(&views.ScrewGrid()),
                        static_cast<CWnd*>(&views.ValueGrid2()), static_cast<CWnd*>(&views.ScrewDisplay2()),
                        static_cast<CWnd*>(&views.WarnGroup()), static_cast<CWnd*>(&views.PlaneLabel1())})
        EXPECT_EQ(child->GetParent(), &views.TabCtrl());
    // These views start hidden, so a later test that wants to see them being hidden has to show
    // them first.
    EXPECT_FALSE(Shown(views.AngleDisplay1()));
    EXPECT_FALSE(Shown(views.ScrewDisplay1()));
    EXPECT_FALSE(Shown(views.ScrewTableAdmin()));
}

TEST_F(Views, TheParameterTabShowsItsGridsAndTheCompensationMethodsOne)
{
    // Screws come first, so that the second pass must hide the screw grid the first one showed and
    // put the weight grid in its place.
    for (const bool screws : {true, false}) {
        SCOPED_TRACE(screws);
        views.LayoutParameterTab(page, Tab().Width(), Tab().Height(), false, screws, false);
        EXPECT_TRUE(Shown(views.DataSetGrid()));
        EXPECT_TRUE(Shown(views.MachineGrid()));
        EXPECT_TRUE(Shown(views.ParamGrid()));
        EXPECT_TRUE(Shown(views.SetNameGrid()));
        EXPECT_EQ(Shown(views.ScrewGrid()), screws);
        EXPECT_EQ(Shown(views.WeightGrid()), !screws);
        for (CWnd* hidden : {static_cast<CWnd*>(&views.PositionGrid1()), static_cast<CWnd*>(&views.ValueGrid1()),
                             static_cast<CWnd*>(&views.TitleGroup()), static_cast<CWnd*>(&views.CurrentRPMGroup()),
                             static_cast<CWnd*>(&views.PlaneLabel1())})
            EXPECT_FALSE(Shown(*hidden));
    }
}

TEST_F(Views, EachProcedureStepShowsItsViews)
{
    // One bit per view, so that a case can name its visible and its hidden views as two masks;
    // both plane labels share one bit.
    enum : int {
        kValue1 = 1,
        kValue2 = 2,
        kPosition1 = 4,
        kAngle1 = 8,
        kAngle2 = 16,
        kScrew1 = 32,
        kScrew2 = 64,
        kLabels = 128
    };
    // A view that is in neither mask of a case is not checked. The two cases of step 19 mark the
    // limit for two planes: at height 551 the screw displays fit under the grids, at 550 they are
    // left out while the position grid and labels stay.
    const struct {
        int step;
        bool twoPlanes;
        bool screws;
        int height;  // of the tab control's client area
        int shown;
        int hidden;
    } cases[] = {
        // Measuring: the value grids in place of the positions.
        {7, true, false, 432, kValue1 | kValue2, kPosition1 | kAngle1 | kAngle2 | kScrew1 | kLabels},
        {104, false, true, 432, kValue1, kPosition1 | kAngle1 | kScrew1},
        // Positions: the displays of the compensation method.
        {9, false, false, 432, kPosition1 | kAngle1, kValue1 | kScrew1},
        {9, false, true, 432, kPosition1 | kScrew1, kValue1 | kAngle1},
        // Two planes: the displays only where they fit under the grids.
        {19, true, true, 551, kPosition1 | kScrew1 | kScrew2 | kLabels, kAngle1 | kAngle2 | kValue1},
        {19, true, true, 550, kPosition1 | kLabels, kScrew1 | kScrew2 | kAngle1 | kAngle2},
        {101, true, false, 551, kPosition1 | kAngle1 | kAngle2, kScrew1 | kScrew2},
        // Any other step: neither values nor positions.
        {6, true, false, 432, 0, kValue1 | kValue2 | kPosition1 | kAngle1 | kAngle2 | kLabels},
    };
    // Maps each bit to its window. kLabels appears twice, so both labels are shown before the
    // layout and checked after it.
    const struct {
        int bit;
        CWnd* wnd;
    } bits[] = {
        {kValue1, &views.ValueGrid1()},    {kValue2, &views.ValueGrid2()},    {kPosition1, &views.PositionGrid1()},
        {kAngle1, &views.AngleDisplay1()}, {kAngle2, &views.AngleDisplay2()}, {kScrew1, &views.ScrewDisplay1()},
        {kScrew2, &views.ScrewDisplay2()}, {kLabels, &views.PlaneLabel1()},   {kLabels, &views.PlaneLabel2()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << " two " << c.twoPlanes << " screws " << c.screws
                                        << " height " << c.height);
        // Every view shown before, so that what the step hides shows.
        for (const auto& b : bits)
            b.wnd->ShowWindow(SW_SHOW);
        // The height is passed as a number and the tab control itself keeps its size. Views placed
        // beyond its client area still count as visible, so 550 and 551 can be tried without a
        // larger page.
        views.LayoutProcedureTab(page, Tab().Width(), c.height, c.twoPlanes, c.screws, c.step);
        for (const auto& b : bits) {
            if ((c.shown & b.bit) != 0) {
                EXPECT_TRUE(Shown(*b.wnd)) << "bit " << b.bit;
            }
            if ((c.hidden & b.bit) != 0) {
                EXPECT_FALSE(Shown(*b.wnd)) << "bit " << b.bit;
            }
        }
        // These three groups belong to every procedure step, even to step 6, which shows neither
        // values nor positions.
        EXPECT_TRUE(Shown(views.TitleGroup()));
        EXPECT_TRUE(Shown(views.WarnGroup()));
        EXPECT_TRUE(Shown(views.CalibratedRPMGroup()));
        EXPECT_FALSE(Shown(views.ParamGrid()));
        EXPECT_FALSE(Shown(views.ScrewGrid()));
    }
}

TEST_F(Views, TheCursorsCompensationRowsAreTheScrewGridsRowMiddles)
{
    for (const bool twoModules : {false, true}) {
        SCOPED_TRACE(twoModules);
        views.LayoutParameterTab(page, Tab().Width(), Tab().Height(), twoModules, true, twoModules);
        CRect grid;
        // GetWindowRect gives screen coordinates, but the cursor is a child of the page, so the
        // rectangle is converted to the page's client area before the two are compared.
        views.ScrewGrid().GetWindowRect(&grid);
        page.ScreenToClient(&grid);
        // The screw grid has four data rows for one module and six for two.
        const int rows = twoModules ? 6 : 4;
        // Cursor row r is grid row r + 1 because of the header row, and the cursor's top lies 16
        // pixels above that row's middle.
        for (int r = 0; r < rows; ++r)
            EXPECT_EQ(views.ArrowCursor().RowTop(3, r), grid.top + views.ScrewGrid().GetRowMidY(r + 1) - 16) << r;
        // The first index past the last row must give -1: 4 with one module, 6 with two.
        EXPECT_EQ(views.ArrowCursor().RowTop(3, rows), -1) << "a row beyond the grid's";
    }
}

TEST_F(Views, TheGridOfEachCursorKind)
{
    // The weights flag matters only for kind 3, where it chooses between the screw and the weight
    // grid; kind 1 gives the data set grid even with the flag set. Kinds outside 0 to 4 give a
    // null pointer, so a caller has to check the result.
    const struct {
        int kind;
        bool weights;
        CGridCtrl* grid;
    } cases[] = {{0, false, &views.MachineGrid()},
                 {1, true, &views.DataSetGrid()},
                 {2, false, &views.ParamGrid()},
                 {3, false, &views.ScrewGrid()},
                 {3, true, &views.WeightGrid()},
                 {4, false, &views.SetNameGrid()},
                 {5, false, nullptr},
                 {-1, true, nullptr}};
    for (const auto& c : cases)
        EXPECT_EQ(views.GetGridByKind(c.kind, c.weights), c.grid) << c.kind << " " << c.weights;
}

TEST_F(Views, HidingTheProcedureViewsLeavesTheScrewDisplaysUnlessAsked)
{
    for (const bool screwsToo : {false, true}) {
        // Shown again in each pass, because the displays start hidden and the pass before hid some
        // of them; otherwise the checks for hidden views would hold without the call doing
        // anything.
        for (CWnd* wnd : {static_cast<CWnd*>(&views.ScrewDisplay1()), static_cast<CWnd*>(&views.ScrewDisplay2()),
                          static_cast<CWnd*>(&views.AngleDisplay2()), static_cast<CWnd*>(&views.ValueGrid2())})
            wnd->ShowWindow(SW_SHOW);
        // The angle displays and value grids go in both passes; the screw displays go only when
        // the argument is true.
        views.HideProcedureControls(screwsToo);
        EXPECT_FALSE(Shown(views.AngleDisplay2()));
        EXPECT_FALSE(Shown(views.ValueGrid2()));
        EXPECT_EQ(Shown(views.ScrewDisplay1()), !screwsToo);
        EXPECT_EQ(Shown(views.ScrewDisplay2()), !screwsToo);
    }
}

}  // namespace
}  // namespace trimpagetest::viewstests
