// The host's messages to the time-graph page and the page's to the host (WM_USER + n); the
// telegram delivery messages are the device communication library's (ReceiveSlot.h).
#pragma once

#include "platform/core/Messages.h"
#include "vqdll/devlink/delivery/ReceiveSlot.h"

#ifndef WM_INITWINDOW
#define WM_INITWINDOW (WM_USER + 21)          // posted; wParam module address, lParam access level or 0
#endif
#ifndef WM_SELECTVIEW
#define WM_SELECTVIEW (WM_USER + 23)          // wParam 1 selected, 0 not
#endif
#ifndef WM_PRINTVIEW
#define WM_PRINTVIEW (WM_USER + 24)           // wParam the printer device context
#endif
#ifndef WM_MODULEOFFLINE
#define WM_MODULEOFFLINE (WM_USER + 28)
#endif
#ifndef WM_MODULEACTION
#define WM_MODULEACTION (WM_USER + 34)        // soft-key action code and argument
#endif
#ifndef WM_CONFIGWINDOW
#define WM_CONFIGWINDOW (WM_USER + 43)        // lParam the view's configuration word
#endif
#ifndef WM_SETCOLOR
#define WM_SETCOLOR (WM_USER + 44)            // wParam count, lParam COLORREF array
#endif
#ifndef WM_LANGUAGECHANGED
#define WM_LANGUAGECHANGED (WM_USER + 45)
#endif
#ifndef WM_SHOWGRID
#define WM_SHOWGRID (WM_USER + 47)            // wParam 1 show the graph grid, 0 hide it
#endif
#ifndef WM_GRAPHNAVIGATE
#define WM_GRAPHNAVIGATE (WM_USER + 50)       // wParam a navigation code, lParam its argument
#endif
#ifndef WM_DESTROYPENDING
#define WM_DESTROYPENDING (WM_USER + 64)
#endif
#ifndef WM_EXPORTDATA
#define WM_EXPORTDATA (WM_USER + 65)          // wParam rate code and channels, lParam the output file
#endif
