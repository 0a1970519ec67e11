// The manager frame's screen rectangle as the stored window position (left, top, width and
// height in screen pixels), kept in the manager's settings file between sessions.
// UI thread; the window is the caller's.
#pragma once

#include "platform/ui/Wnd.h"
#include "vqlib/vqbas/util/ZRWndPosition.h"

// The window's left and top screen coordinates, width and height; the "not known" record (four
// times -100) for a null window or a handle that is no window (any more).
CZRWndPosition CaptureWindowRect(const CWnd* window);
