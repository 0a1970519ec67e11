// Image lists as handles: a bitmap strip cut into pictures from the left with its mask colour
// see-through, lists that grow past their first room across several additions, what a picture's
// information tells, and pictures drawn at their place with the masked pixels left alone.
#include "MemoryCanvas.h"

#include "platform/ui/ImageList.h"

#include <gtest/gtest.h>

namespace {

constexpr COLORREF kHandleMask = RGB(255, 0, 255);

// A `pictures` x 16-pixel-wide strip, 16 high, on the mask colour; picture i has a 4 x 4 square
// of its own colour at (2, 3).
COLORREF HandlePictureColor(int i)
{
    return RGB(40 * i, 200 - 30 * i, 10 + i);
}

class HandleStrip {
public:
    explicit HandleStrip(int pictures) : canvas(16 * pictures, 16)
    {
        RECT all{0, 0, 16 * pictures, 16};
        HBRUSH mask = CreateSolidBrush(kHandleMask);
        FillRect(canvas.dc(), &all, mask);
        DeleteObject(mask);
        for (int i = 0; i < pictures; ++i) {
            RECT square{16 * i + 2, 3, 16 * i + 6, 7};
            HBRUSH brush = CreateSolidBrush(HandlePictureColor(i));
            FillRect(canvas.dc(), &square, brush);
            DeleteObject(brush);
        }
    }
    MemoryCanvas canvas;
};

TEST(ImageListHandles, AStripOfFivePicturesGrowsAnEmptyList)
{
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 0, 10);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(ImageList_GetImageCount(list), 0);
    HandleStrip five(5);
    EXPECT_EQ(ImageList_AddMasked(list, five.canvas.bitmap(), kHandleMask), 0);
    EXPECT_EQ(ImageList_GetImageCount(list), 5);
    // Added again past the room of the first growth step (10): the first five stay.
    HandleStrip seven(7);
    EXPECT_EQ(ImageList_AddMasked(list, five.canvas.bitmap(), kHandleMask), 5);
    EXPECT_EQ(ImageList_AddMasked(list, seven.canvas.bitmap(), kHandleMask), 10);
    EXPECT_EQ(ImageList_GetImageCount(list), 17);

    IMAGEINFO info{};
    ASSERT_TRUE(ImageList_GetImageInfo(list, 16, &info));
    EXPECT_EQ(info.rcImage.left, 256);
    EXPECT_EQ(info.rcImage.right, 272);
    EXPECT_EQ(info.rcImage.bottom - info.rcImage.top, 16);
    EXPECT_FALSE(ImageList_GetImageInfo(list, 17, &info));
    EXPECT_FALSE(ImageList_GetImageInfo(list, -1, &info));
    int cx = 0, cy = 0;
    ASSERT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
    EXPECT_EQ(cx, 16);
    EXPECT_EQ(cy, 16);

    struct Drawn {
        int index;
        COLORREF color;
    };
    for (const Drawn& d :
         {Drawn{3, HandlePictureColor(3)}, Drawn{8, HandlePictureColor(3)}, Drawn{16, HandlePictureColor(6)}}) {
        SCOPED_TRACE(d.index);
        MemoryCanvas target(40, 30);
        ASSERT_TRUE(ImageList_Draw(list, d.index, target.dc(), 10, 5, ILD_NORMAL));
        EXPECT_EQ(GetPixel(target.dc(), 12, 8), d.color);  // the square at (2, 3)
        EXPECT_EQ(GetPixel(target.dc(), 15, 11), d.color);
        EXPECT_EQ(GetPixel(target.dc(), 11, 6), RGB(255, 255, 255));  // masked: left alone
        EXPECT_EQ(GetPixel(target.dc(), 16, 11), RGB(255, 255, 255));
    }
    MemoryCanvas target(40, 30);
    EXPECT_FALSE(ImageList_Draw(list, 17, target.dc(), 0, 0, ILD_TRANSPARENT));
    EXPECT_TRUE(ImageList_Destroy(list));
}

TEST(ImageListHandles, RefusesWhatCannotMakeAList)
{
    EXPECT_EQ(ImageList_Create(0, 16, ILC_COLOR32, 0, 10), nullptr);
    EXPECT_EQ(ImageList_Create(16, -1, ILC_COLOR32, 0, 10), nullptr);
    HIMAGELIST list = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 0);
    ASSERT_NE(list, nullptr);
    HandleStrip narrow(1);
    MemoryCanvas tooNarrow(15, 16);
    EXPECT_EQ(ImageList_AddMasked(list, tooNarrow.bitmap(), kHandleMask), -1);
    EXPECT_EQ(ImageList_AddMasked(list, nullptr, kHandleMask), -1);
    EXPECT_EQ(ImageList_AddMasked(nullptr, narrow.canvas.bitmap(), kHandleMask), -1);
    // A growth of 0 still makes room, one picture at a time.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ImageList_AddMasked(list, narrow.canvas.bitmap(), kHandleMask), i);
    EXPECT_EQ(ImageList_GetImageCount(nullptr), 0);
    EXPECT_FALSE(ImageList_Destroy(nullptr));
    EXPECT_TRUE(ImageList_Destroy(list));
}

}  // namespace
