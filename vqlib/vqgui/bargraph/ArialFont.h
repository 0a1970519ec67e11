// CreateArialFontEx: the Arial font of the sensor page and its bar graph, made from the
// description of the system's default GUI font with another face, height and weight.
// Any thread that draws; the caller owns the font object.
#pragma once

#include "platform/ui/AfxGdi.h"

// Fills the empty `font` with Arial at `height` (pixels, cell height) and `weight` (FW_...),
// starting from the default GUI font's description ("MS Sans Serif", height 11, normal weight
// when there is none). 0 and nothing done when `font` is missing or already holds a font;
// otherwise the result of attaching the new font.
BOOL CreateArialFontEx(CFont* font, int height, int weight);
