// The row marker: its table of row positions, where it moves, and the red arrow it draws.
#include "vqdlm/m_gaging/gaging/frame/Arrow.h"

#include "platform/testing/ui/UiTestKit.h"

#include <gtest/gtest.h>

namespace ArrowTests {

using namespace Gaging;

namespace {

// A 300 x 300 popup with a 32 x 32 arrow in its corner. Place converts the arrow's screen
// rectangle to the host's client coordinates, so the expected values do not depend on where the
// host stands.
struct ArrowWindow {
    ArrowWindow()
    {
        host.CreateEx(0, AfxRegisterWndClass(0), "arrow host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr);
        arrow.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 32, 32), &host, 1161);
    }
    ~ArrowWindow()
    {
        arrow.DestroyWindow();
        host.DestroyWindow();
    }
    CRect Place()
    {
        CRect rect;
        arrow.GetWindowRect(&rect);
        host.ScreenToClient(&rect);
        return rect;
    }
    CWnd host;
    CArrow arrow;
};

}  // namespace

TEST(Arrow, RowPositionsOfOneColumn)
{
    ArrowWindow w;
    const int column0[] = {40};
    w.arrow.SetRowPositions(0, column0, 1);
    const int column1[] = {100, 120, 140};
    w.arrow.SetRowPositions(1, column1, 3);
    // A stored position is the given one less 16, half the arrow's height, which centres the arrow
    // on it: 100 gives 84 and 140 gives 124.
    EXPECT_EQ(w.arrow.GetRowPosition(1, 0), 84);
    EXPECT_EQ(w.arrow.GetRowPosition(1, 2), 124);
    for (int row = 3; row < CArrow::kRows; ++row)
        EXPECT_EQ(w.arrow.GetRowPosition(1, row), CArrow::kNoRow) << row;
    EXPECT_EQ(w.arrow.GetRowPosition(0, 0), 24);
    EXPECT_EQ(w.arrow.GetRowPosition(2, 0), CArrow::kNoRow);

    w.arrow.MoveTo(1, 1, 20);
    // Row 1 is stored as 120 - 16 = 104, and the third argument of 20 is taken off as well, which
    // gives the top edge 84.
    EXPECT_EQ(w.Place(), CRect(5, 84, 37, 116));
    EXPECT_EQ(w.arrow.GetColumn(), 1);
    w.arrow.MoveTo(0, 5, 0);  // no position: stays
    EXPECT_EQ(w.Place(), CRect(5, 84, 37, 116));
    // The refused move also keeps the stored column and row, so they still describe the place
    // where the arrow stands.
    EXPECT_EQ(w.arrow.GetColumn(), 1);
    EXPECT_EQ(w.arrow.GetRow(), 1);
}

TEST(Arrow, DrawsARedArrowInABlackOutline)
{
    ArrowWindow w;
    kvtest::ui::Pump();
    const platform::ImageData image = kvtest::ui::Picture(w.arrow.GetSafeHwnd());
    EXPECT_EQ(image.Pixel(25, 16), RGB(255, 0, 0));
    EXPECT_EQ(image.Pixel(15, 16), RGB(255, 0, 0));
    // On the line y = 16 the outline is met at x = 12, and the red filling has begun by x = 15.
    EXPECT_EQ(image.Pixel(12, 16), RGB(0, 0, 0));
    EXPECT_EQ(image.Pixel(18, 13), RGB(0, 0, 0));
    EXPECT_NE(image.Pixel(5, 5), RGB(255, 0, 0));
}

}  // namespace ArrowTests
