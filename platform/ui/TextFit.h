// Controls fitted to their texts: static texts, check boxes, radio buttons and drop-down lists
// that a dialog layout placed keep their places where their texts fit in their font, and grow
// to their texts where they do not, moving the controls beside them along.
//
// Threads: UI thread.
#pragma once

#include "platform/core/Export.h"
#include "platform/core/Window.h"

namespace platform {

// The width in pixels the control needs to show its text whole in its font: a one-line,
// left-aligned static text's extent, a check box's or radio button's ideal width with its mark
// (BCM_GETIDEALSIZE), a combo box's widest item beside its button. 0 for other controls and
// for empty texts.
PLATFORM_API int TextFitWidth(HWND control);

// Widens each child control of `parent` that is narrower than its text (TextFitWidth) to its
// text. The controls to its right on its line move right by as much, keeping their gaps, and a
// group box around it grows with it. Nothing passes the parent's client area: a control that
// would is widened only as far as the room beside it allows. Controls whose texts fit keep
// their places and sizes.
PLATFORM_API void FitControlsToTexts(HWND parent);

}  // namespace platform
