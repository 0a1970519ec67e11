// Fonts of the envelope editor's windows: variants of the default GUI font.
// Pure helpers; UI thread.
#pragma once

#include "platform/ui/AfxGdi.h"

namespace CurveEditor {

// The default GUI font ("MS Sans Serif" when there is none) with `face` (null: kept), `height`
// and `weight`.
BOOL CreateGuiFontVariant(CFont* font, const char* face, LONG height, LONG weight);

}  // namespace CurveEditor
