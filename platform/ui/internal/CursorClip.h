// The rectangle ClipCursor confines the cursor to, as the mouse input of the layer applies it.
// UI thread (the thread that handles mouse input); the clip is process-wide.
#pragma once

#include <QPoint>

namespace platform::ui::detail {

// The screen point moved into the confining rectangle (unchanged while the cursor is free).
QPoint ClampToCursorClip(const QPoint& screen);

}  // namespace platform::ui::detail
