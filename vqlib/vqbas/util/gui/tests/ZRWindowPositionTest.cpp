// Moving a real top-level window back to a stored position: clamped to the screen with the stored
// size (320 for a size of 10 or less), left alone for the unset record or when x and y are both
// 0 or less; moving to a point and resizing keep the other half of the rectangle.
#include "UtilGuiTestSupport.h"

#include "platform/ui/UserApi.h"
#include "vqlib/vqbas/util/gui/ZRWindowPosition.h"

#include <gtest/gtest.h>

namespace ZRWindowPositionTest {

using namespace guitest;

namespace {

CRect WindowPlace(CWnd& window)
{
    CRect rect;
    window.GetWindowRect(&rect);
    return rect;
}

TEST(ZRWindowPosition, RestoresInsideTheScreen)
{
    const int screenWidth = ::GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int screenHeight = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
    ASSERT_GT(screenWidth, 900);
    ASSERT_GT(screenHeight, 700);
    struct Row {
        const char* what;
        CZRWndPosition stored;
        int x, y;  // where the window ends up; it starts at (33, 44)
    };
    const Row rows[] = {
        {"far right", CZRWndPosition(5000, 100, 800, 600), screenWidth - 800, 100},
        {"tiny width counts as 320", CZRWndPosition(screenWidth - 120, 100, 5, 600), screenWidth - 320, 100},
        {"far down", CZRWndPosition(100, 9000, 300, 10), 100, screenHeight - 320},
        {"both negative", CZRWndPosition(-50, -20, 300, 200), 33, 44},
        {"both zero", CZRWndPosition(0, 0, 300, 200), 33, 44},
        {"x negative only", CZRWndPosition(-50, 30, 300, 200), 0, 30},
        {"unset", CZRWndPosition(), 33, 44},
        {"inside", CZRWndPosition(200, 150, 300, 200), 200, 150},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CTestHost host;
        host.SetWindowPos(nullptr, 33, 44, 420, 240, SWP_NOZORDER | SWP_NOACTIVATE);
        RestoreWindowRect(&host, row.stored);
        const CRect place = WindowPlace(host);
        EXPECT_EQ(place.TopLeft(), CPoint(row.x, row.y));
        EXPECT_EQ(place.Size(), CSize(420, 240));  // the size is never changed
    }
    RestoreWindowRect(nullptr, CZRWndPosition(10, 10, 100, 100));  // nothing to move
}

TEST(ZRWindowPosition, MovesAndResizesWithoutTouchingTheOtherHalf)
{
    CTestHost host;
    host.SetWindowPos(nullptr, 10, 20, 420, 240, SWP_NOZORDER | SWP_NOACTIVATE);
    MoveWindowTo(&host, 70, 80);
    EXPECT_EQ(WindowPlace(host), CRect(70, 80, 490, 320));
    MoveWindowToPoint(&host, POINT{5, 6});
    EXPECT_EQ(WindowPlace(host), CRect(5, 6, 425, 246));
    ResizeWindow(&host, 300, 100);
    EXPECT_EQ(WindowPlace(host), CRect(5, 6, 305, 106));
    MoveWindowTo(nullptr, 1, 1);
    ResizeWindow(nullptr, 1, 1);
}

}  // namespace

}  // namespace ZRWindowPositionTest
