// Messages between the time graph, its children and the page that owns it (WM_USER + n).
#pragma once

#include "platform/core/Messages.h"

// Scroll bar -> graph: the new scroll position in wParam (tenths of a second at zoom 1).
#define WM_SETSCROLLPOS (WM_USER + 42)
// Page -> host view: the help code (0x12000000 + n) of what is shown in wParam.
#ifndef WM_SETHELPCONTEXT
#define WM_SETHELPCONTEXT (WM_USER + 48)
#endif
// Graph -> page: the accepted marker interval, wParam marker 1, lParam marker 2 (1/100 s).
#define WM_ENVELOPECORRECT (WM_USER + 80)
// Graph -> page: a freehand envelope edit ended.
#define WM_ENVELOPEEDITED (WM_USER + 86)
