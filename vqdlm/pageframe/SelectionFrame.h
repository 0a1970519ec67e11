// The selection frame of a page window and its two colours: three nested 1-pixel rectangles
// inset 0, 1 and 2 pixels from the client rectangle, in the active colour while the view is the
// selected one and in the inactive colour (also the page background) otherwise. The colours
// follow the colour depth of the page's device context: up to 8 bits per pixel the inactive
// colour is the button face and the active one red; above, RGB(236, 233, 216) and orange.
//
// Pure drawing helpers; the thread of the device context; own nothing.
#pragma once

#include "platform/ui/AfxGdi.h"
#include "platform/ui/Geometry.h"

namespace PageFrame {

struct CFrameColors {
    COLORREF inactive;
    COLORREF active;
};

// The colours for a device context of `bitsPerPixel`.
CFrameColors FrameColorsForDepth(int bitsPerPixel);
// The colours for the device context's BITSPIXEL.
CFrameColors FrameColorsOf(CDC* dc);
// The three rectangles in `color` with a solid pen and no brush; the context's pen and brush
// are restored.
void DrawSelectionFrame(CDC* dc, const CRect& client, COLORREF color);
// The raised border of the pages that draw one: a white line from (w - 4, 3) over (3, 3) to
// (3, h - 4), a shadow line in RGB(113, 111, 100) from (w - 4, 4) over (w - 4, h - 4) to
// (2, h - 4), then the selection frame in `frameColor`. The context's pen is restored.
void DrawRaisedBorder(CDC* dc, const CRect& client, COLORREF frameColor);

}  // namespace PageFrame
