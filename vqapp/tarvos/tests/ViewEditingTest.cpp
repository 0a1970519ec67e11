// The views of a free screen edited with synthetic mouse input on the control window: a rubber
// band selects, a drag on the selection's border moves the views and stores their rows, a handle
// resizes a single view, a change into an overlap is taken back with one message (the observer
// and the module pages: FreeScreenEditorTest). Views of the test page from rows of a temperature
// module's screen.
#include "ScreenViewsTestSupport.h"

#include "platform/core/MessageBox.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "vqdll/lexicon/Lexicon.h"

#include <gtest/gtest.h>

#include <vector>

namespace kvtest {

namespace {

using ViewEditingTest = ScreenViewsTest;

// Two views 50 x 50 side by side with a gap of 10, a third further right.
const std::vector<CRect> kThreeViews = {{10, 30, 50, 50}, {70, 30, 50, 50}, {250, 30, 50, 50}};

TEST_F(ViewEditingTest, RubberBandSelectsTwoViewsAndADragOnItsBorderMovesBothAndStoresThem)
{
    ShowViews(kThreeViews);
    ASSERT_EQ(ViewRect(0), CRect(10, 30, 60, 80));
    const POINT handle{6, 26};  // the top-left handle of the two views' selection
    EXPECT_NE(ui::Picture(m_window).Pixel(handle.x, handle.y), RGB(0, 0, 0));
    Drag(POINT{5, 25}, POINT{125, 85});
    Pump();
    EXPECT_EQ(ui::Picture(m_window).Pixel(handle.x, handle.y), RGB(0, 0, 0)) << "the tracker is drawn";
    // The selection is the union of the two views: its hatched top border moves them.
    Drag(POINT{40, 26}, POINT{60, 46});
    EXPECT_EQ(ViewRect(0), CRect(30, 50, 80, 100));
    EXPECT_EQ(ViewRect(1), CRect(90, 50, 140, 100));
    EXPECT_EQ(ViewRect(2), CRect(250, 30, 300, 80)) << "not selected";
    EXPECT_EQ(Rows(), (std::vector<CRect>{{30, 50, 80, 100}, {90, 50, 140, 100}, {250, 30, 300, 80}}));
    EXPECT_EQ(DeleteSelectedElements(), 2) << "the selection stays after the move";
}

TEST_F(ViewEditingTest, ACornerHandleWithTwoViewsSelectedMovesNothing)
{
    ShowViews(kThreeViews);
    Drag(POINT{5, 25}, POINT{125, 85});
    Drag(POINT{6, 26}, POINT{0, 0});  // the top-left handle of (10, 30, 120, 80)
    EXPECT_EQ(ViewRect(0), CRect(10, 30, 60, 80));
    EXPECT_EQ(ViewRect(1), CRect(70, 30, 120, 80));
    EXPECT_EQ(Rows(), (std::vector<CRect>{{10, 30, 60, 80}, {70, 30, 120, 80}, {250, 30, 300, 80}}));
}

TEST_F(ViewEditingTest, AResizeIsStoredAndOneIntoAnOverlapIsTakenBackWithOneMessage)
{
    ShowViews(kThreeViews);
    platform::ScopedMessageBoxAnswer boxes;
    Drag(POINT{5, 25}, POINT{15, 35});  // meets the first view only
    // The bottom handle (outside, below the middle of the bottom edge) makes it taller.
    Drag(POINT{35, 83}, POINT{35, 113});
    EXPECT_EQ(ViewRect(0), CRect(10, 30, 60, 110));
    EXPECT_EQ(Rows().at(0), CRect(10, 30, 60, 110));
    EXPECT_TRUE(boxes.Boxes().empty());
    // The right handle into the second view: taken back.
    Drag(POINT{63, 70}, POINT{103, 70});
    EXPECT_EQ(ViewRect(0), CRect(10, 30, 60, 110));
    EXPECT_EQ(Rows().at(0), CRect(10, 30, 60, 110));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, GetText("ERR_OVERLAPPED_REGIONS").GetString());
    EXPECT_NE(boxes.Boxes()[0].text, "ERR_OVERLAPPED_REGIONS") << "the key has its texts";
    EXPECT_EQ(boxes.Boxes()[0].caption, "Korvel Cockpit");
    EXPECT_EQ(boxes.Boxes()[0].type & MB_ICONMASK, static_cast<UINT>(MB_ICONINFORMATION));
    // The tracker has the view's rectangle again: its right handle still resizes.
    Drag(POINT{63, 70}, POINT{43, 70});
    EXPECT_EQ(ViewRect(0), CRect(10, 30, 40, 110));
}

TEST_F(ViewEditingTest, AMoveIntoAnOverlapIsTakenBack)
{
    ShowViews(kThreeViews);
    platform::ScopedMessageBoxAnswer boxes;
    Drag(POINT{5, 25}, POINT{15, 35});
    Drag(POINT{30, 26}, POINT{250, 26});  // onto the third view
    EXPECT_EQ(ViewRect(0), CRect(10, 30, 60, 80));
    EXPECT_EQ(Rows().at(0), CRect(10, 30, 60, 80));
    EXPECT_EQ(boxes.Boxes().size(), 1u);
}

TEST_F(ViewEditingTest, ARubberBandOverEmptySpaceClearsTheSelection)
{
    ShowViews(kThreeViews);
    Drag(POINT{5, 25}, POINT{125, 85});
    Drag(POINT{150, 100}, POINT{200, 140});
    EXPECT_EQ(DeleteSelectedElements(), 0);
    EXPECT_EQ(m_temp->m_viewList.GetCount(), 3);
}

}  // namespace

}  // namespace kvtest
