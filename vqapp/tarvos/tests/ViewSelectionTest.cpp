// The selection of a free screen's views on its own, over real views of the test page on a
// temperature module's screen: a rectangle selects the views it meets and becomes the area they
// cover, a move or a placement is stored and one into an overlap is taken back, and the one
// selected view or the deletion touches only views a module still holds.
#include "ControlTestAccess.h"
#include "ScreenViewsTestSupport.h"

#include "vqapp/tarvos/ViewSelection.h"

#include <gtest/gtest.h>

#include <vector>

namespace kvtest {

namespace {

// Two views 50 x 50 side by side with a gap of 10, a third further right.
const std::vector<CRect> kSelectionViews = {{10, 30, 50, 50}, {70, 30, 50, 50}, {250, 30, 50, 50}};

class ViewSelectionTest : public ScreenViewsTest {
protected:
    // Selects with a rectangle in the control's client coordinates; the covered area comes back
    // in client coordinates too.
    bool SelectInClient(CRect& rect)
    {
        ::ClientToScreen(m_window, reinterpret_cast<POINT*>(&rect.left));
        ::ClientToScreen(m_window, reinterpret_cast<POINT*>(&rect.right));
        const bool found = m_selection.SelectIn(rect, *m_control->GetModuleList());
        ::ScreenToClient(m_window, reinterpret_cast<POINT*>(&rect.left));
        ::ScreenToClient(m_window, reinterpret_cast<POINT*>(&rect.right));
        return found;
    }
    CModuleView* View(int index) const { return m_temp->m_viewList.GetAt(m_temp->m_viewList.FindIndex(index)); }

    CViewSelection m_selection;
};

TEST_F(ViewSelectionTest, ARectangleSelectsTheViewsItMeetsAndBecomesTheirArea)
{
    ShowViews(kSelectionViews);
    CRect band(40, 70, 80, 75);  // meets the lower parts of the first two views
    ASSERT_TRUE(SelectInClient(band));
    EXPECT_EQ(band, CRect(10, 30, 120, 80));
    EXPECT_EQ(m_selection.Count(), 2);
    EXPECT_TRUE(m_selection.IsActive());

    CRect empty(150, 30, 200, 80);
    EXPECT_FALSE(SelectInClient(empty));
    EXPECT_EQ(m_selection.Count(), 0);
    EXPECT_FALSE(m_selection.IsActive());
}

TEST_F(ViewSelectionTest, AMoveIsStoredAndOneIntoAnOverlapIsTakenBack)
{
    ShowViews(kSelectionViews);
    CRect band(5, 25, 125, 85);
    ASSERT_TRUE(SelectInClient(band));
    EXPECT_TRUE(m_selection.MoveBy(20, 20, *m_control->GetModuleList()));
    EXPECT_EQ(Rows(), (std::vector<CRect>{{30, 50, 80, 100}, {90, 50, 140, 100}, {250, 30, 300, 80}}));

    // 130 to the right puts the second view onto the third: nothing moves, the rows stay.
    EXPECT_FALSE(m_selection.MoveBy(130, 0, *m_control->GetModuleList()));
    EXPECT_EQ(ViewRect(1), CRect(90, 50, 140, 100));
    EXPECT_EQ(Rows(), (std::vector<CRect>{{30, 50, 80, 100}, {90, 50, 140, 100}, {250, 30, 300, 80}}));
}

TEST_F(ViewSelectionTest, OneViewMayBeResizedAndAPlacementIntoAnOverlapIsTakenBack)
{
    ShowViews(kSelectionViews);
    CRect two(5, 25, 125, 85);
    ASSERT_TRUE(SelectInClient(two));
    EXPECT_EQ(m_selection.ResizableView(), nullptr) << "two views";

    CRect one(5, 25, 15, 35);
    ASSERT_TRUE(SelectInClient(one));
    CModuleView* const view = m_selection.ResizableView();
    ASSERT_EQ(view, View(0));
    // Placements are in the control's client coordinates, as the tracker gives them.
    const CRect before = ViewRect(0);
    EXPECT_TRUE(m_selection.PlaceView(*view, CRect(10, 30, 60, 110), before, *m_control->GetModuleList()));
    EXPECT_EQ(Rows()[0], CRect(10, 30, 60, 110));
    EXPECT_FALSE(m_selection.PlaceView(*view, CRect(10, 30, 100, 110), ViewRect(0), *m_control->GetModuleList()));
    EXPECT_EQ(ViewRect(0), CRect(10, 30, 60, 110));
    EXPECT_EQ(Rows()[0], CRect(10, 30, 60, 110));
}

TEST_F(ViewSelectionTest, OnlyViewsAModuleStillHoldsAreGivenOutOrDeleted)
{
    ShowViews(kSelectionViews);
    CRect one(5, 25, 15, 35);
    ASSERT_TRUE(SelectInClient(one));
    CModule* owner = nullptr;
    EXPECT_EQ(m_selection.Single(*m_control->GetModuleList(), &owner), View(0));
    EXPECT_EQ(owner, m_temp);
    EXPECT_EQ(CViewSelection::HolderOf(View(2), *m_control->GetModuleList()), m_temp);

    CRect two(5, 25, 125, 85);
    ASSERT_TRUE(SelectInClient(two));
    EXPECT_EQ(m_selection.Single(*m_control->GetModuleList(), &owner), nullptr);
    EXPECT_EQ(owner, nullptr);
    // The module deletes one of the two itself: only the other is left to delete.
    m_temp->DeleteView(View(0), 1);
    EXPECT_EQ(m_selection.DeleteViews(*m_control->GetModuleList()), 1);
    EXPECT_FALSE(m_selection.IsActive());
    EXPECT_EQ(Rows(), (std::vector<CRect>{{250, 30, 300, 80}}));
    EXPECT_EQ(m_selection.DeleteViews(*m_control->GetModuleList()), 0) << "the selection ended";
}

}  // namespace

}  // namespace kvtest
