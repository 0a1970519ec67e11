// A report list's column keeps the width the program gives it, however narrow.
#include "UiTestSupport.h"

#include "platform/ui/ListCtrl.h"

#include <gtest/gtest.h>

namespace ListColumnWidthTests {

using namespace uitest;

// Gives a column each width twice, on insertion and then through SetColumnWidth, reading it back
// both times.
TEST(ListColumnWidths, NarrowColumnsKeepTheirWidth)
{
    RecordingWnd parent;
    ASSERT_TRUE(parent.CreateTopLevel("list widths", CRect(0, 0, 300, 200), WS_POPUP | WS_VISIBLE));
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 280, 180), &parent, 5));
    for (int width : {0, 5, 20, 150}) {
        list.InsertColumn(0, "c", LVCFMT_LEFT, width);
        EXPECT_EQ(list.GetColumnWidth(0), width);
        // One pixel more than inserted, 0 to 1 or 5 to 6, so a call without effect fails the next
        // check.
        ASSERT_TRUE(list.SetColumnWidth(0, width + 1));
        EXPECT_EQ(list.GetColumnWidth(0), width + 1);
        // Leaves the list without columns for the next width.
        list.DeleteColumn(0);
    }
}

}  // namespace ListColumnWidthTests
