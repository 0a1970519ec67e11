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
    EXPECT_EQ(views.m_pTabCtrl->GetParent(), &page);
    EXPECT_EQ(views.m_pTabCtrl->GetDlgCtrlID(), static_cast<int>(trimpage::kTabCtrlId));
    EXPECT_EQ(views.m_pArrowCursor->GetParent(), &page);
    for (CWnd* child : {static_cast<CWnd*>(views.m_pParamGrid.get()), static_cast<CWnd*>(views.m_pScrewGrid.get()),
                        static_cast<CWnd*>(views.m_pValueGrid2.get()), static_cast<CWnd*>(views.m_pScrewDisplay2.get()),
                        static_cast<CWnd*>(views.m_pWarnGroup.get()), static_cast<CWnd*>(views.m_pPlaneLabel1.get())})
        EXPECT_EQ(child->GetParent(), views.m_pTabCtrl.get());
    EXPECT_FALSE(Shown(*views.m_pAngleDisplay1));
    EXPECT_FALSE(Shown(*views.m_pScrewDisplay1));
    EXPECT_FALSE(Shown(*views.m_pScrewTableAdmin));
}

TEST_F(Views, TheParameterTabShowsItsGridsAndTheCompensationMethodsOne)
{
    for (const bool screws : {true, false}) {
        SCOPED_TRACE(screws);
        views.LayoutParameterTab(page, Tab().Width(), Tab().Height(), false, screws, false);
        EXPECT_TRUE(Shown(*views.m_pSetGrid));
        EXPECT_TRUE(Shown(*views.m_pMachineGrid));
        EXPECT_TRUE(Shown(*views.m_pParamGrid));
        EXPECT_TRUE(Shown(*views.m_pSetNameGrid));
        EXPECT_EQ(Shown(*views.m_pScrewGrid), screws);
        EXPECT_EQ(Shown(*views.m_pWeightGrid), !screws);
        for (CWnd* hidden :
             {static_cast<CWnd*>(views.m_pPositionGrid1.get()), static_cast<CWnd*>(views.m_pValueGrid1.get()),
              static_cast<CWnd*>(views.m_pTitleGroup.get()), static_cast<CWnd*>(views.m_pCurrentRPMGroup.get()),
              static_cast<CWnd*>(views.m_pPlaneLabel1.get())})
            EXPECT_FALSE(Shown(*hidden));
    }
}

TEST_F(Views, EachProcedureStepShowsItsViews)
{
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
    const struct {
        int bit;
        CWnd* wnd;
    } bits[] = {{kValue1, views.m_pValueGrid1.get()},       {kValue2, views.m_pValueGrid2.get()},
                {kPosition1, views.m_pPositionGrid1.get()}, {kAngle1, views.m_pAngleDisplay1.get()},
                {kAngle2, views.m_pAngleDisplay2.get()},    {kScrew1, views.m_pScrewDisplay1.get()},
                {kScrew2, views.m_pScrewDisplay2.get()},    {kLabels, views.m_pPlaneLabel1.get()},
                {kLabels, views.m_pPlaneLabel2.get()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << " two " << c.twoPlanes << " screws " << c.screws
                                        << " height " << c.height);
        // Every view shown before, so that what the step hides shows.
        for (const auto& b : bits)
            b.wnd->ShowWindow(SW_SHOW);
        views.LayoutProcedureTab(page, Tab().Width(), c.height, c.twoPlanes, c.screws, c.step);
        for (const auto& b : bits) {
            if ((c.shown & b.bit) != 0) {
                EXPECT_TRUE(Shown(*b.wnd)) << "bit " << b.bit;
            }
            if ((c.hidden & b.bit) != 0) {
                EXPECT_FALSE(Shown(*b.wnd)) << "bit " << b.bit;
            }
        }
        EXPECT_TRUE(Shown(*views.m_pTitleGroup));
        EXPECT_TRUE(Shown(*views.m_pWarnGroup));
        EXPECT_TRUE(Shown(*views.m_pCalibratedRPMGroup));
        EXPECT_FALSE(Shown(*views.m_pParamGrid));
        EXPECT_FALSE(Shown(*views.m_pScrewGrid));
    }
}

TEST_F(Views, TheCursorsCompensationRowsAreTheScrewGridsRowMiddles)
{
    for (const bool twoModules : {false, true}) {
        SCOPED_TRACE(twoModules);
        views.LayoutParameterTab(page, Tab().Width(), Tab().Height(), twoModules, true, twoModules);
        CRect grid;
        views.m_pScrewGrid->GetWindowRect(&grid);
        page.ScreenToClient(&grid);
        const int rows = twoModules ? 6 : 4;
        for (int r = 0; r < rows; ++r)
            EXPECT_EQ(views.m_pArrowCursor->RowTop(3, r), grid.top + views.m_pScrewGrid->GetRowMidY(r + 1) - 16) << r;
        EXPECT_EQ(views.m_pArrowCursor->RowTop(3, rows), -1) << "a row beyond the grid's";
    }
}

TEST_F(Views, TheGridOfEachCursorKind)
{
    const struct {
        int kind;
        bool weights;
        CGridCtrl* grid;
    } cases[] = {{0, false, views.m_pMachineGrid.get()},
                 {1, true, views.m_pSetGrid.get()},
                 {2, false, views.m_pParamGrid.get()},
                 {3, false, views.m_pScrewGrid.get()},
                 {3, true, views.m_pWeightGrid.get()},
                 {4, false, views.m_pSetNameGrid.get()},
                 {5, false, nullptr},
                 {-1, true, nullptr}};
    for (const auto& c : cases)
        EXPECT_EQ(views.GetGridByKind(c.kind, c.weights), c.grid) << c.kind << " " << c.weights;
}

TEST_F(Views, HidingTheProcedureViewsLeavesTheScrewDisplaysUnlessAsked)
{
    for (const bool screwsToo : {false, true}) {
        for (CWnd* wnd :
             {static_cast<CWnd*>(views.m_pScrewDisplay1.get()), static_cast<CWnd*>(views.m_pScrewDisplay2.get()),
              static_cast<CWnd*>(views.m_pAngleDisplay2.get()), static_cast<CWnd*>(views.m_pValueGrid2.get())})
            wnd->ShowWindow(SW_SHOW);
        views.HideProcedureControls(screwsToo);
        EXPECT_FALSE(Shown(*views.m_pAngleDisplay2));
        EXPECT_FALSE(Shown(*views.m_pValueGrid2));
        EXPECT_EQ(Shown(*views.m_pScrewDisplay1), !screwsToo);
        EXPECT_EQ(Shown(*views.m_pScrewDisplay2), !screwsToo);
    }
}

}  // namespace
}  // namespace trimpagetest::viewstests
