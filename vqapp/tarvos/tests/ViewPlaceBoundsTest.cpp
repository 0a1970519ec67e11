// Views placed from rows of the machine database whose place no screen can show (a damaged or
// hostile database): every view window stays within the size of the screen and at most one
// screen away from the control's corner, and the views that fit keep their place exactly.
// The test desktop is the panel screen of 1280 x 1024 pixels.
#include "ScreenViewsTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace kvtest {

namespace {

using ViewPlaceBoundsTest = ScreenViewsTest;

TEST_F(ViewPlaceBoundsTest, AStoredPlaceBeyondTheScreenIsBoundedToIt)
{
    const struct {
        const char* name;
        CRect stored;  // x, y, width, height as in the row
        CRect shown;   // the view's window in control client coordinates
    } cases[] = {
        {"a view that fits keeps its place", CRect(10, 30, 300, 200), CRect(10, 30, 310, 230)},
        {"20000 x 20000 pixels", CRect(400, 40, 20000, 20000), CRect(400, 40, 400 + 1280, 40 + 1024)},
        {"the largest sizes", CRect(1000, 500, INT_MAX, INT_MAX), CRect(1000, 500, 1000 + 1280, 500 + 1024)},
        {"a corner far away", CRect(INT_MAX, INT_MIN, 50, 60), CRect(1280, -1024, 1280 + 50, -1024 + 60)},
        {"a negative size", CRect(1500, 30, -500, 40), CRect(1280, 30, 1280, 70)},
    };
    for (const auto& c : cases) {
        ShowViews({c.stored});
        ASSERT_EQ(m_temp->m_viewList.GetCount(), 1) << c.name;
        const CRect shown = ViewRect(0);
        EXPECT_EQ((std::vector<LONG>{shown.left, shown.top, shown.right, shown.bottom}),
                  (std::vector<LONG>{c.shown.left, c.shown.top, c.shown.right, c.shown.bottom}))
            << c.name;
        ASSERT_EQ(SelectPage(0), 0);
        Remove(m_temp);
    }
}

}  // namespace

}  // namespace kvtest
