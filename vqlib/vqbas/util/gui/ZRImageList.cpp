/*
 * Builds image lists from bitmap strips and paints one picture of a list. The two creating
 * functions share one path, which loads the strip, reads its height and copies the pixels into a
 * new list. Drawing a disabled picture goes through a scratch bitmap, because its pixels are
 * recoloured one by one.
 */
#include "vqlib/vqbas/util/gui/ZRImageList.h"

#include "platform/ui/DcDib.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/UserApi.h"
#include "platform/ui/Wnd.h"

namespace {

constexpr int kImageListGrowth = 10;
constexpr COLORREF kImageScratchWhite = RGB(255, 255, 255);

}  // namespace

HIMAGELIST CreateImageListFromBitmap(HINSTANCE instance, UINT bitmapId, COLORREF mask, UINT flags)
{
    const HBITMAP bitmap =
        reinterpret_cast<HBITMAP>(::LoadImage(instance, MAKEINTRESOURCE(bitmapId), IMAGE_BITMAP, 0, 0, LR_COLOR));
    if (bitmap == nullptr)
        return nullptr;
    BITMAP facts{};
    // The height serves as both sides of a picture, so a strip 160 wide and 16 high gives ten
    // pictures of 16 by 16.
    const int size = ::GetObject(bitmap, sizeof facts, &facts) != 0 ? facts.bmHeight : 0;
    HIMAGELIST list = ::ImageList_Create(size, size, flags, 0, kImageListGrowth);
    if (list != nullptr)
        ::ImageList_AddMasked(list, bitmap, mask);
    ::DeleteObject(bitmap);
    return list;
}

HIMAGELIST CreateResourceImageList(UINT bitmapId, COLORREF mask, int /*unused*/, UINT flags)
{
    return CreateImageListFromBitmap(::AfxGetResourceHandle(), bitmapId, mask, flags);
}

void DrawImage(CDC* dc, HIMAGELIST list, int index, CPoint point, BOOL disabled, BOOL grey)
{
    IMAGEINFO info{};
    if (dc == nullptr || list == nullptr || !::ImageList_GetImageInfo(list, index, &info))
        return;
    if (!disabled) {
        ::ImageList_Draw(list, index, dc->GetSafeHdc(), point.x, point.y, ILD_TRANSPARENT);
        return;
    }
    const int width = info.rcImage.right - info.rcImage.left;
    const int height = info.rcImage.bottom - info.rcImage.top;
    CDC scratch;
    CBitmap bitmap;
    if (!scratch.CreateCompatibleDC(dc) || !bitmap.CreateCompatibleBitmap(dc, width, height))
        return;
    CBitmap* previous = scratch.SelectObject(&bitmap);
    // White marks the places the picture leaves uncovered. The loop skips that colour, so white
    // pixels inside the picture stay unpainted too.
    scratch.FillSolidRect(0, 0, width, height, kImageScratchWhite);
    ::ImageList_Draw(list, index, scratch.GetSafeHdc(), 0, 0, ILD_NORMAL);
    const COLORREF shadow = ::GetSysColor(COLOR_BTNSHADOW);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const COLORREF pixel = scratch.GetPixel(column, row);
            if (pixel == kImageScratchWhite)
                continue;
            COLORREF color = shadow;
            if (grey) {
                // The weights add up to 256, which keeps the result within 0 to 255: pure red
                // gives 255 * 77 / 256 = 76.
                const int value = (GetGValue(pixel) * 151 + GetRValue(pixel) * 77 + GetBValue(pixel) * 28) / 256;
                color = RGB(value, value, value);
            }
            dc->SetPixel(point.x + column, point.y + row, color);
        }
    }
    // The bitmap is destroyed before the context and must not be selected into it by then.
    scratch.SelectObject(previous);
}
