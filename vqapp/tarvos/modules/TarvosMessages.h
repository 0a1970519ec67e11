// Window messages between the control, its module objects and the page windows of the views
// (numbers WM_USER + n). The telegram messages of the device communication library are in
// vqdll/devlink/delivery/ReceiveSlot.h. Header only.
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
#define WM_SETVIEWTEXT (WM_USER + 46)         // sent; lParam CString* of the view's first text
#define WM_DESTROYPENDING (WM_USER + 64)      // sent before the view is deleted
#define WM_GRAPHNAVIGATE (WM_USER + 50)       // sent; wParam a navigation code, lParam its argument
#define WM_PREBALSTEP (WM_USER + 52)          // posted to the old pre-balancing page; wParam a step 0..24

// Module object -> control window.
#define WM_MODULECHANGED (WM_USER + 31)     // 0x41F; wParam the module
#define WM_SELECTMODULEPAGE (WM_USER + 32)  // 0x420; wParam page, lParam module address
#define WM_ADDRESSCONFLICT (WM_USER + 66)   // posted once; no parameters
#define WM_IDENTIFICATIONCLOSED (WM_USER + 30)  // 0x41E; the Palomir identification dialog closed itself

// Page window -> control window.
#define WM_ENABLEBUTTONS (WM_USER + 41)    // 0x429; wParam key flags, lParam variant
#define WM_SETPREBALMENU (WM_USER + 51)    // 0x433; wParam the pre-balancing menu number (-1 the first)
#define WM_ENABLEBUTTONSEX (WM_USER + 98)  // 0x462; wParam mask, lParam states

// The screens that belong to one module: menu page, settings, special page, gauging screens.
inline bool IsModuleScreen(int page)
{
    return page == 100 || page == 110 || page == 120 || page == 200 || page == 210 || page == 220 || page == 230;
}
