// The picture describer: each kind of shape paints the pixels it names and no others, shapes
// paint in order, and everything is clipped to the picture.
#include "platform/testing/ui/UiTestKit.h"
#include "vqdlm/pageframe/PreviewPicture.h"

#include <gtest/gtest.h>

#include <vector>

namespace PreviewPictureTests {

namespace {

// Bitmap resources live in the platform's picture store, which wants the application.
[[maybe_unused]] const bool g_pictureApplication = kvtest::ui::UseApplication("pagepicture_tests");

using namespace PageFrame::Picture;
using PageFrame::CPictureShape;

// The three colour bytes differ within each value and between the two, so swapped channels would
// fail the comparisons.
constexpr uint32_t kBack = 0x102030u;
constexpr uint32_t kInk = 0xA0B0C0u;

// Pixels lie row by row from the top without padding: (3, 1) in a picture 8 wide is index 11.
// Nothing checks the bounds, so a test makes sure of the size first and keeps its points inside.
uint32_t At(const platform::ImageData& image, int x, int y)
{
    return image.pixels[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)];
}

struct ShapeCase {
    const char* name;
    CPictureShape shape;
    std::vector<std::pair<int, int>> inked;  // pixels the shape paints
    std::vector<std::pair<int, int>> clear;  // pixels next to them it leaves alone
};

// Draws each shape alone on a 20 by 20 background and samples points on both sides of its edges.
// Box(2, 3, 5, 6) covers x 2 to 4 and y 3 to 5, so (4, 5) is inked and (5, 5) is not. Rows with
// period 4 and 2 rows inked, from 2 up to 12, gives rows 2, 3, 6, 7, 10 and 11.
TEST(PreviewPictureTests, EachShapePaintsItsPixels)
{
    // The first sawtooth's points follow y = 2 + (3x mod 5): x 2 gives 6 mod 5 = 1, so y 3. The
    // second follows y = 15 - (x / 2 mod 3): x 8 gives 4 mod 3 = 1, so y 14. Disc limits are
    // squared distances, both inclusive: the ring from 4 to 9 takes (13, 10) at 9 but not (11, 11)
    // at 2. The wedge of length 8 is 4 to each side at its base, 2 at x 6 and 0 at its tip, x 10.
    const ShapeCase cases[] = {
        {"box: right and bottom edges exclusive",
         Box(2, 3, 5, 6, kInk),
         {{2, 3}, {4, 5}},
         {{5, 5}, {4, 6}, {1, 3}, {2, 2}}},
        {"rows: the first rows of each period from the top",
         Rows(1, 2, 9, 12, 4, 2, kInk),
         {{1, 2}, {8, 3}, {1, 6}, {1, 7}, {1, 10}, {1, 11}},
         {{1, 4}, {1, 5}, {1, 8}, {9, 2}, {0, 2}, {1, 1}}},
        {"sawtooth running down",
         Sawtooth(0, 10, 2, 1, 3, 1, 5, kInk),
         {{0, 2}, {1, 5}, {2, 3}, {3, 6}},
         {{0, 3}, {1, 2}}},
        {"sawtooth running up over divided columns",
         Sawtooth(4, 12, 15, -1, 1, 2, 3, kInk),
         {{4, 13}, {5, 13}, {6, 15}, {8, 14}, {10, 13}},
         {{3, 15}, {12, 15}, {4, 15}}},
        {"disc", Disc(10, 10, 0, 4, kInk), {{10, 10}, {12, 10}, {10, 8}, {11, 11}}, {{13, 10}, {12, 12}}},
        {"ring leaves its middle",
         Disc(10, 10, 4, 9, kInk),
         {{12, 10}, {13, 10}, {10, 7}},
         {{10, 10}, {11, 11}, {14, 10}}},
        {"line of steps", Line(3, 3, 4, 2, -1, kInk), {{3, 3}, {5, 2}, {7, 1}, {9, 0}}, {{4, 3}, {11, 0}}},
        {"wedge pointing right: half-width (length - a) / 2",
         Wedge(2, 10, 8, kRight, kInk),
         {{2, 10}, {2, 14}, {2, 6}, {6, 12}, {10, 10}},
         {{2, 15}, {6, 13}, {11, 10}, {1, 10}}},
        {"wedge pointing up: its base at start + length - 1",
         Wedge(2, 10, 8, kUp, kInk),
         {{10, 9}, {14, 9}, {10, 1}},
         {{10, 10}, {15, 9}, {10, 0}}},
        {"arrow pointing down: a shaft, then a head",
         Arrow(2, 10, 8, 1, kDown, kInk),
         {{9, 2}, {11, 5}, {6, 6}, {14, 6}, {10, 10}},
         {{8, 2}, {12, 5}, {5, 6}, {10, 11}}},
        // growth 1: at the angles 0, pi, 3 pi / 2 and 2 pi the radii 0, 3, 4 and 6 (truncated)
        {"spiral winds out from its centre",
         Spiral(10, 10, 1, 7, kInk),
         {{10, 10}, {7, 10}, {10, 14}, {16, 10}},
         {{18, 10}, {0, 0}, {19, 19}}},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CPictureShape shapes[] = {c.shape};
        const platform::ImageData image = PageFrame::DrawPicture(20, 20, kBack, shapes);
        ASSERT_EQ(image.width, 20);
        ASSERT_EQ(image.height, 20);
        for (const auto& [x, y] : c.inked)
            EXPECT_EQ(At(image, x, y), kInk) << x << "," << y;
        for (const auto& [x, y] : c.clear)
            EXPECT_EQ(At(image, x, y), kBack) << x << "," << y;
    }
}

TEST(PreviewPictureTests, LaterShapesPaintOverEarlierOnes)
{
    // (3, 3) lies in both boxes and must show the second; (1, 1) lies in the first alone, as the
    // second starts at 2.
    const CPictureShape shapes[] = {Box(0, 0, 6, 6, 0x111111u), Box(2, 2, 4, 4, 0x222222u)};
    const platform::ImageData image = PageFrame::DrawPicture(8, 8, kBack, shapes);
    EXPECT_EQ(At(image, 1, 1), 0x111111u);
    EXPECT_EQ(At(image, 3, 3), 0x222222u);
    EXPECT_EQ(At(image, 7, 7), kBack);
}

TEST(PreviewPictureTests, ShapesAreClippedToThePicture)
{
    // On the 8 by 8 picture the first box keeps x 0 to 2 and y 0 to 1, so (2, 1) is inked and (3,
    // 1) is not. The line's 20 points run from x -2 to 17 and fill row 4 from edge to edge.
    const CPictureShape shapes[] = {
        Box(-5, -5, 3, 2, kInk),                // over the top left corner
        Box(6, 6, 50, 50, kInk),                // past the bottom right corner
        Line(-2, 4, 20, 1, 0, kInk),            // across the whole width
        Sawtooth(0, 8, 100, 1, 1, 1, 2, kInk),  // entirely below
    };
    const platform::ImageData image = PageFrame::DrawPicture(8, 8, kBack, shapes);
    // The sawtooth starts at row 100; a picture of exactly 64 pixels shows that shapes outside do
    // not enlarge it.
    ASSERT_EQ(image.pixels.size(), 64u);
    EXPECT_EQ(At(image, 0, 0), kInk);
    EXPECT_EQ(At(image, 2, 1), kInk);
    EXPECT_EQ(At(image, 3, 1), kBack);
    EXPECT_EQ(At(image, 7, 7), kInk);
    EXPECT_EQ(At(image, 5, 5), kBack);
    EXPECT_EQ(At(image, 0, 4), kInk);
    EXPECT_EQ(At(image, 7, 4), kInk);
}

// The view wizard's preview: its size and background, the shapes on top.
TEST(PreviewPictureTests, RegisteredPreviewIsTheDrawnPicture)
{
    const CPictureShape shapes[] = {Box(80, 95, 108, 170, 0x000000u)};
    // Registration has to come before the load below, which finds the picture by the same id.
    PageFrame::RegisterPreview(64001, shapes);
    platform::ImageData image;
    // Stops here when the pixels cannot be read, since At would index an empty picture.
    ASSERT_TRUE(platform::ReadBitmapPixels(platform::LoadBitmapResource(64001), image));
    ASSERT_EQ(image.width, PageFrame::kPreviewWidth);
    ASSERT_EQ(image.height, PageFrame::kPreviewHeight);
    EXPECT_EQ(At(image, 0, 0), PageFrame::kPreviewBackground);
    EXPECT_EQ(At(image, 80, 95), 0x000000u);
    // The last pixel of the box, whose right and bottom edges 108 and 170 are exclusive; the next
    // point, one to the right, is background again.
    EXPECT_EQ(At(image, 107, 169), 0x000000u);
    EXPECT_EQ(At(image, 108, 169), PageFrame::kPreviewBackground);
    EXPECT_EQ(At(image, 187, 188), PageFrame::kPreviewBackground);
}

}  // namespace

}  // namespace PreviewPictureTests
