// Window messages between the control's page host and the page windows of the page plug-ins
// (numbers WM_USER + n), as a page library sees them. The control's own list of its messages
// (TarvosMessages.h) gives the same numbers; the telegram messages of the device communication
// library are in vqdll/devlink/delivery/ReceiveSlot.h. Header only.
#pragma once

#include "platform/core/Types.h"

// Host -> page window.
#define WM_INITWINDOW (WM_USER + 21)          // posted; wParam module address, lParam access level or 0
#define WM_SELECTVIEW (WM_USER + 23)          // sent; wParam 1 selected, 0 not
#define WM_PRINTVIEW (WM_USER + 24)           // sent; wParam printer DC, lParam sheet number
#define WM_MODULEOFFLINE (WM_USER + 28)       // wParam 0 watchdog, 1 state handler
#define WM_ACCESSLEVELCHANGED (WM_USER + 33)  // posted; wParam the access level code
#define WM_MODULEACTION (WM_USER + 34)        // soft-key action code and argument
#define WM_CONFIGWINDOW (WM_USER + 43)        // sent; lParam the configuration word
#define WM_SETCOLOR (WM_USER + 44)            // sent; wParam count, lParam COLORREF array
#define WM_LANGUAGECHANGED (WM_USER + 45)     // posted
#define WM_SETVIEWTEXT (WM_USER + 46)         // sent; lParam CString* of the view's name
#define WM_SHOWGRID (WM_USER + 47)            // wParam 1 show the graph grid, 0 hide it
#define WM_GRAPHNAVIGATE (WM_USER + 50)       // sent; wParam a navigation code, lParam its argument
#define WM_DESTROYPENDING (WM_USER + 64)      // sent before the view is deleted
#define WM_EXPORTDATA (WM_USER + 65)          // sent; wParam rate code and channels, lParam the file
#define WM_SETPAGEPARAM (WM_USER + 142)       // sent to a Q5 page; wParam parameter 0..3, lParam value
#define WM_SOFTKEYDOWN (WM_USER + 143)        // posted to a Q5 page; wParam key index 0..5
#define WM_SOFTKEYUP (WM_USER + 144)          // posted to a Q5 page; wParam key index 0..5

// Page window -> its parent (the host's view window).
#define WM_ENABLEBUTTONS (WM_USER + 41)        // wParam key flags
#define WM_SETHELPCONTEXT (WM_USER + 48)       // posted; wParam the help code
#define WM_DONOTDISTURB (WM_USER + 97)         // sent; wParam 1 before a message box, 0 after
#define WM_DISPLAYLAYERLOADED (WM_USER + 101)  // posted; no parameters
#define WM_SETQ5MENU (WM_USER + 145)           // wParam the Q5 page's CQ5Menu (or 0)
#define WM_VIEWPARAM0 (WM_USER + 146)          // wParam the page window, lParam page parameter 0 (..3 at +149)
#define WM_SAVEVIEWS (WM_USER + 150)           // the page asks its module to store the views
