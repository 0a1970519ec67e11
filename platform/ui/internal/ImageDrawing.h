// Pictures drawn by the layer's own controls (private to libplatform_ui): an image list's picture
// as it is or embossed as disabled controls show it. Shared by CImageList, DrawState and the tool
// bar so that greyed pictures look the same everywhere.
// UI thread; the image list stays owned by its CImageList.
#pragma once

#include "platform/ui/ImageList.h"

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QSize>

namespace platform::ui::detail {

struct ImageListData {
    QImage strip;   // ARGB32; see-through where the mask colour was
    int width = 0;  // of one picture, pixels
    int count = 0;
    int overlays[15] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};  // picture of overlay 1..15
    // Lists made by ImageList_Create: room in the strip for this many pictures, grown by `grow`
    // pictures at a time (at least one) when an added bitmap does not fit.
    int capacity = 0;
    int grow = 0;
};

// The size of one picture of a list, pixels; 0 x 0 for no list.
QSize ImageListPictureSize(HIMAGELIST list);

// Draws picture `index` at `at` as CImageList::Draw does with `style` (blend and overlay);
// false for a bad list or index.
bool DrawImageListPicture(QPainter& painter, HIMAGELIST list, int index, QPoint at, UINT style);

// Makes every pixel of `color` see-through in an ARGB32 picture.
void MakeSeeThrough(QImage& picture, COLORREF color);

// Picture `index` of a list; null for a bad list or index.
QImage ImageListPicture(HIMAGELIST list, int index);

// The picture of a loaded icon (a resource or a file), ARGB32 with its see-through pixels; null
// for anything else. Any thread.
QImage IconPicture(HICON icon);

// An icon from the picture file at `path` at width by height pixels (0: the picture's own), owned
// by the caller until DestroyIcon; null with the last error set on failure. LoadImage's icons.
HICON LoadIconFile(const char* path, int width, int height);

// The shape of `picture` (pixels neither see-through nor white) at `at`: in the 3-D highlight
// colour one pixel right and down, then in the 3-D shadow colour.
void DrawEmbossed(QPainter& painter, const QImage& picture, QPoint at);

}  // namespace platform::ui::detail
