// Pictures drawn by the layer's own controls (private to libplatform_ui): an image list's picture
// as it is or embossed as disabled controls show it. Shared by CImageList, DrawState and the tool
// bar so that greyed pictures look the same everywhere.
// UI thread; the image list stays owned by its CImageList.
#pragma once

#include "platform/ui/ImageList.h"

#include <QImage>
#include <QPainter>
#include <QPoint>

namespace platform::ui::detail {

struct ImageListData {
    QImage strip;  // ARGB32; see-through where the mask colour was
    int width = 0;  // of one picture, pixels
    int count = 0;
};

// Makes every pixel of `color` see-through in an ARGB32 picture.
void MakeSeeThrough(QImage& picture, COLORREF color);

// Picture `index` of a list; null for a bad list or index.
QImage ImageListPicture(HIMAGELIST list, int index);

// The shape of `picture` (pixels neither see-through nor white) at `at`: in the 3-D highlight
// colour one pixel right and down, then in the 3-D shadow colour.
void DrawEmbossed(QPainter& painter, const QImage& picture, QPoint at);

}  // namespace platform::ui::detail
