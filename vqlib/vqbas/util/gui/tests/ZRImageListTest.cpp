// Image lists from bitmap resources of our own (a 13-picture strip as resource 502, a five-picture
// strip as 520, magenta see-through), pictures drawn as they are, as a flat shadow and in grey,
// and the memory context over the target's clip box.
#include "UtilGuiTestSupport.h"

#include "platform/ui/UiServices.h"
#include "vqlib/vqbas/util/gui/ZRImageList.h"
#include "vqlib/vqbas/util/gui/ZRMemDC.h"

#include <gtest/gtest.h>

namespace {

constexpr UINT kStripOf13 = 502;
constexpr UINT kStripOf5 = 520;
constexpr COLORREF kImageMagenta = RGB(255, 0, 255);
constexpr COLORREF kImageWhite = RGB(255, 255, 255);

// A COLORREF keeps red in its lowest byte, while the strip's pixels are 0xRRGGBB, so red and blue
// change places: RGB(255, 0, 0) is 0x0000FF and becomes 0xFF0000. Magenta and white read the same
// either way.
uint32_t ImageRgb(COLORREF c)
{
    return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// `count` 16 x 16 pictures on magenta: each a white 2 x 2 block at (0, 0), a pure red 4 x 4
// square at (4, 4) and a 2 x 2 block of its own colour at (10, 10).
COLORREF ImageOwnColor(int i)
{
    // The colour tells the pictures apart: picture 12 gets RGB(240, 100, 130). Red fits a byte up
    // to i = 12; at 13 it would be 260.
    return RGB(20 * i, 100, 250 - 10 * i);
}

// Registers the pictures side by side in one bitmap under the id, so 13 pictures make a strip of
// 208 x 16.
void RegisterImageStrip(UINT id, int count)
{
    platform::ImageData strip;
    strip.width = 16 * count;
    strip.height = 16;
    // Everything starts as magenta; what the blocks below leave uncovered is the see-through part.
    strip.pixels.assign(static_cast<size_t>(strip.width) * 16u, ImageRgb(kImageMagenta));
    // Pixels lie row by row, hence y * width + x. Nothing is clipped, so a block has to stay
    // inside its picture; the furthest one ends at 10 + 2 = 12 of 16.
    const auto fill = [&](int left, int top, int size, COLORREF color) {
        for (int y = top; y < top + size; ++y)
            for (int x = left; x < left + size; ++x)
                strip.pixels[static_cast<size_t>(y * strip.width + x)] = ImageRgb(color);
    };
    for (int i = 0; i < count; ++i) {
        fill(16 * i, 0, 2, kImageWhite);
        fill(16 * i + 4, 4, 4, RGB(255, 0, 0));
        fill(16 * i + 10, 10, 2, ImageOwnColor(i));
    }
    platform::RegisterBitmapResource(id, strip);
}

class ZRImageListTest : public testing::Test {
protected:
    // The strips must be registered before a test asks for them by id; once for the whole suite is
    // enough.
    static void SetUpTestSuite()
    {
        RegisterImageStrip(kStripOf13, 13);
        RegisterImageStrip(kStripOf5, 5);
    }

    // A 60 x 40 memory context on a light blue bitmap.
    struct Canvas {
        Canvas()
        {
            dc.CreateCompatibleDC(nullptr);
            bitmap.CreateBitmap(60, 40, 1, 32, nullptr);
            previous = ::SelectObject(dc.GetSafeHdc(), bitmap.GetSafeHandle());
            // CreateBitmap without bits leaves the pixels undefined, so the checks for untouched
            // paper need this fill.
            dc.FillSolidRect(CRect(0, 0, 60, 40), kPaper);
        }
        // This runs before the members are destroyed, and bitmap is destroyed before dc. Without
        // putting the old object back, the bitmap would be deleted while still selected.
        ~Canvas() { ::SelectObject(dc.GetSafeHdc(), previous); }
        CDC dc;
        CBitmap bitmap;
        HGDIOBJ previous = nullptr;
    };
    // Differs from every colour drawn in these tests, so a pixel of this colour was left alone.
    static constexpr COLORREF kPaper = RGB(200, 220, 255);
};

TEST_F(ZRImageListTest, StripsBecomeSquarePictures)
{
    struct Row {
        UINT id;
        int count;
    };
    for (const Row& row : {Row{kStripOf13, 13}, Row{kStripOf5, 5}}) {
        SCOPED_TRACE(row.id);
        HIMAGELIST list = CreateResourceImageList(row.id, kImageMagenta, 0, ILC_COLOR32 | ILC_MASK);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(ImageList_GetImageCount(list), row.count);
        int cx = 0, cy = 0;
        ASSERT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
        EXPECT_EQ(cx, 16);
        EXPECT_EQ(cy, 16);
        ImageList_Destroy(list);
    }
    // No bitmap is registered under 4711: both functions answer with a null list.
    EXPECT_EQ(CreateResourceImageList(4711, kImageMagenta, 0, ILC_COLOR32 | ILC_MASK), nullptr);
    EXPECT_EQ(CreateImageListFromBitmap(nullptr, 4711, kImageMagenta, ILC_COLOR32 | ILC_MASK), nullptr);
}

TEST_F(ZRImageListTest, DrawsPlainShadowedOrGrey)
{
    HIMAGELIST list = CreateResourceImageList(kStripOf13, kImageMagenta, 0, ILC_COLOR32 | ILC_MASK);
    ASSERT_NE(list, nullptr);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    // Picture 12 is the last of the strip, which also shows that the index counts from zero.
    const COLORREF own = ImageOwnColor(12);
    // The weights add up to 256. For RGB(240, 100, 130) this is (15100 + 18480 + 3640) / 256 = 145
    // after rounding down; pure red gives 255 * 77 / 256 = 76, the value in the grey row below.
    const int ownGrey = (GetGValue(own) * 151 + GetRValue(own) * 77 + GetBValue(own) * 28) / 256;
    struct Row {
        const char* what;
        BOOL disabled, grey;
        COLORREF white, red, ownColor;
    };
    // Disabled without grey paints red and the picture's own colour alike in the shadow colour;
    // with grey each keeps its own brightness.
    const Row rows[] = {
        {"plain", FALSE, FALSE, kImageWhite, RGB(255, 0, 0), own},
        {"shadow", TRUE, FALSE, kPaper, shadow, shadow},  // white pixels are never drawn disabled
        {"grey", TRUE, TRUE, kPaper, RGB(76, 76, 76), RGB(ownGrey, ownGrey, ownGrey)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Canvas canvas;
        // With the picture at (20, 10), the pixels read below are its (0, 0) white, (5, 5) red,
        // (11, 11) own colour and (3, 1) magenta; (36, 26) is its (16, 16), just past the corner.
        DrawImage(&canvas.dc, list, 12, CPoint(20, 10), row.disabled, row.grey);
        EXPECT_EQ(canvas.dc.GetPixel(20, 10), row.white);
        EXPECT_EQ(canvas.dc.GetPixel(25, 15), row.red);
        EXPECT_EQ(canvas.dc.GetPixel(31, 21), row.ownColor);
        EXPECT_EQ(canvas.dc.GetPixel(23, 11), kPaper);  // magenta: see-through
        EXPECT_EQ(canvas.dc.GetPixel(36, 26), kPaper);  // outside the picture
    }
    Canvas untouched;
    DrawImage(&untouched.dc, list, 13, CPoint(0, 0), TRUE, TRUE);  // no such picture
    DrawImage(&untouched.dc, nullptr, 0, CPoint(0, 0), FALSE, FALSE);
    DrawImage(nullptr, list, 0, CPoint(0, 0), FALSE, FALSE);
    // Picture 0 drawn at (0, 0) would have put red here, as its red square covers 4 to 7 both
    // ways.
    EXPECT_EQ(untouched.dc.GetPixel(5, 5), kPaper);
    ImageList_Destroy(list);
}

TEST_F(ZRImageListTest, MemoryContextOverTheClipBoxFillsUnlessBlack)
{
    struct Row {
        COLORREF fill;
        bool filled;
    };
    // RGB(1, 1, 1) looks black but is a real fill colour; exactly RGB(0, 0, 0) means no fill.
    for (const Row& row : {Row{RGB(1, 1, 1), true}, Row{RGB(0, 0, 0), false}}) {
        SCOPED_TRACE(row.fill);
        Canvas canvas;
        {
            // The inner block matters: the canvas is read after the memory context has been
            // destroyed, when its contents have reached the target.
            CZRMemDC memory(&canvas.dc, row.fill);
            EXPECT_TRUE(memory.IsMemory());
            memory.SetPixel(3, 3, RGB(9, 9, 9));
        }
        EXPECT_EQ(canvas.dc.GetPixel(3, 3), RGB(9, 9, 9));
        // (59, 39) is the last pixel of the 60 x 40 canvas, so the fill must reach the far corner
        // of the clip box.
        EXPECT_EQ(canvas.dc.GetPixel(59, 39) == RGB(1, 1, 1), row.filled);
    }
}

}  // namespace
