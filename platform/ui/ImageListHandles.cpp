// Image lists as handles: created empty with a picture size and a growth step, filled from
// bitmaps cut into pictures with a see-through colour, asked for their pictures and drawn.
#include "platform/ui/ImageList.h"

#include "platform/core/LastError.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/internal/GdiInternal.h"
#include "platform/ui/internal/ImageDrawing.h"

#include <algorithm>

using platform::ui::detail::ImageListData;

HIMAGELIST ImageList_Create(int cx, int cy, UINT /*flags*/, int initial, int grow)
{
    if (cx <= 0 || cy <= 0 || initial < 0 || grow < 0) {
        ::SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto* list = new ImageListData;
    list->width = cx;
    // Capacity may be 0 although the strip is never narrower than one picture; the first pictures
    // added then replace the strip.
    list->capacity = initial;
    list->grow = grow;
    // At least one picture wide even for `initial` 0: a QImage of zero width is null and has
    // height 0, and the strip is the only place that keeps the list's picture height.
    list->strip = QImage(std::max(initial, 1) * cx, cy, QImage::Format_ARGB32);
    list->strip.fill(Qt::transparent);
    return list;
}

BOOL ImageList_Destroy(HIMAGELIST list)
{
    if (list == nullptr)
        return FALSE;
    // A handle taken from a CImageList must not come here, as that object deletes its list itself.
    delete list;
    return TRUE;
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP bitmap, COLORREF mask)
{
    using namespace platform::ui::detail;
    const BitmapObject* object = bitmap ? FindBitmap(bitmap) : nullptr;
    if (list == nullptr || object == nullptr || !object->surface)
        return -1;
    QImage source = object->surface->Image().convertToFormat(QImage::Format_ARGB32);
    const int added = source.width() / list->width;
    if (added <= 0)
        return -1;
    MakeSeeThrough(source, mask);
    const int needed = list->count + added;
    if (needed > list->capacity) {
        // Grown by whole steps, as many as the new pictures need.
        const int step = std::max(list->grow, 1);
        // Division rounded up. With capacity 4, grow 4, 3 pictures held and 6 added, `needed` is
        // 9, so (9 - 4 + 3) / 4 = 2 steps and the capacity becomes 12.
        const int steps = (needed - list->capacity + step - 1) / step;
        list->capacity += steps * step;
        QImage grown(list->capacity * list->width, list->strip.height(), QImage::Format_ARGB32);
        grown.fill(Qt::transparent);
        QPainter copy(&grown);
        copy.setCompositionMode(QPainter::CompositionMode_Source);
        copy.drawImage(0, 0, list->strip);
        // The painter has to let go of `grown` before the image is moved into the list.
        copy.end();
        list->strip = std::move(grown);
    }
    QPainter painter(&list->strip);
    // Source mode replaces pixels, alpha included. With blending, the transparent fill below would
    // change nothing.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // New pictures go right after the last one: 3 held, 2 added and width 16 give x 48 and 32
    // columns. Clearing this area first leaves the rows below a shorter bitmap see-through; a
    // taller bitmap is cut off.
    const QRect placed(list->count * list->width, 0, added * list->width, list->strip.height());
    painter.fillRect(placed, Qt::transparent);
    painter.drawImage(placed.topLeft(), source,
                      QRect(0, 0, placed.width(), std::min(source.height(), placed.height())));
    painter.end();
    const int first = list->count;
    list->count = needed;
    return first;
}

int ImageList_GetImageCount(HIMAGELIST list)
{
    return list ? list->count : 0;
}

BOOL ImageList_GetImageInfo(HIMAGELIST list, int index, IMAGEINFO* info)
{
    if (list == nullptr || info == nullptr || index < 0 || index >= list->count)
        return FALSE;
    *info = IMAGEINFO{};
    // The right and bottom edges are exclusive: index 2 at width 16 spans 32 to 48.
    info->rcImage = RECT{index * list->width, 0, (index + 1) * list->width, list->strip.height()};
    return TRUE;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy)
{
    if (list == nullptr || cx == nullptr || cy == nullptr)
        return FALSE;
    *cx = list->width;
    *cy = list->strip.height();
    return TRUE;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC hdc, int x, int y, UINT style)
{
    using namespace platform::ui::detail;
    DcState* state = FindDc(hdc);
    QPainter* painter = state ? state->Painter() : nullptr;
    if (!painter || !DrawImageListPicture(*painter, list, index, QPoint(x, y), style))
        return FALSE;
    // Reached only after a successful draw; the marked area is one whole picture, which also
    // covers an overlay of the same size.
    state->MarkDrawnLogical(QRect(QPoint(x, y), ImageListPictureSize(list)));
    return TRUE;
}
