// Moving the tool programs' windows: back to a stored position (kept on the visible screen, the
// size never changed), to a point, or to a new size, each without activating the window or
// changing its z-order. The stored record and its INI form are ZRWndPosition.h and
// CZRProfile::ReadWindowPosition / WriteWindowPosition.
//
// UI thread. The windows are the caller's; a null window is left alone.
#pragma once

#include "platform/ui/Wnd.h"
#include "vqlib/vqbas/util/ZRWndPosition.h"

// Moves the window to the stored x and y, clamped so that the stored size (320 for a width or
// height of 10 or less) stays on the virtual screen. Nothing for an unset record, or when x and
// y are both 0 or less (the window keeps the place the system gave it).
void RestoreWindowRect(CWnd* window, const CZRWndPosition& position);
void MoveWindowTo(CWnd* window, int x, int y);
void MoveWindowToPoint(CWnd* window, POINT point);
void ResizeWindow(CWnd* window, int width, int height);
