// The fonts of the bar graph page: the description of the stock GUI font with a height, a
// weight and optionally another face (when the stock font cannot be described: "MS Sans Serif",
// height 11, normal weight, before the changes). Any thread that draws; the caller owns the font.
#pragma once

#include "platform/ui/AfxGdi.h"

namespace EmitBasic2 {

// Fills an empty font object; FALSE when it could not be made.
BOOL CreateGuiFontVariant(CFont* font, const char* face, LONG height, LONG weight);

}  // namespace EmitBasic2
