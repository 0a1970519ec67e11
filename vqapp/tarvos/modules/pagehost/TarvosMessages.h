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
#define WM_SHOWGRID (WM_USER + 47)            // posted; wParam 1 show the grid, 0 hide it
#define WM_MODULESETTINGS (WM_USER + 53)      // posted by the data storage unit module; wParam 0
#define WM_ENVELOPEACCEPT (WM_USER + 81)      // posted; lParam 0 create, -1 correct the envelope
#define WM_SETPAGEPARAM (WM_USER + 142)       // sent to a Q5 page; wParam parameter 0..3, lParam value
#define WM_SOFTKEYDOWN (WM_USER + 143)        // posted to a Q5 page; wParam key index 0..5
#define WM_SOFTKEYUP (WM_USER + 144)          // posted to a Q5 page; wParam key index 0..5

// Gauging module -> its pages.
#define WM_SHOWZERO (WM_USER + 69)         // wParam 1 show the zero line, 0 end it
#define WM_ZEROADJUST (WM_USER + 70)       // wParam 1 start the zero adjustment, 0 end it
#define WM_SETDISPLAYMODE (WM_USER + 72)   // wParam the display flag
#define WM_ADJUSTVALUE (WM_USER + 73)      // wParam 2 start (lParam step code), 3 stop
#define WM_ADJUSTZERO (WM_USER + 74)       // wParam 2 start, 3 stop, 0x40 automatic zero
#define WM_SELECTCHANNEL (WM_USER + 75)    // lParam 1 next channel, 2 previous
#define WM_SENSORACTION (WM_USER + 77)     // wParam the sensor action 1..7
#define WM_SHOWTR (WM_USER + 78)           // wParam 1 show the TR display, 0 end it
#define WM_SECTORRATE (WM_USER + 79)       // lParam 1 increase, 2 decrease
#define WM_STEPSCONF (WM_USER + 102)       // lParam 1 step forward, 2 back
#define WM_SETTRMENU (WM_USER + 103)       // wParam 1 while menu 17 or 19 is shown
#define WM_SETSPECIALPAGE (WM_USER + 104)  // wParam 1 on the screens 200..230

// Q5 page -> its module window.
#define WM_VIEWPARAM0 (WM_USER + 146)  // wParam the page window, lParam page parameter 0 (..3 at +149)
#define WM_SAVEVIEWS (WM_USER + 150)   // the page asks its module to store the views

// Module object -> control window.
#define WM_MODULECHANGED (WM_USER + 31)         // 0x41F; wParam the module
#define WM_SELECTMODULEPAGE (WM_USER + 32)      // 0x420; wParam page, lParam module address
#define WM_ADDRESSCONFLICT (WM_USER + 66)       // posted once; no parameters
#define WM_IDENTIFICATIONCLOSED (WM_USER + 30)  // 0x41E; the Palomir identification dialog closed itself

// Page window -> control window.
#define WM_ENABLEBUTTONS (WM_USER + 41)        // 0x429; wParam key flags, lParam variant
#define WM_SETPREBALMENU (WM_USER + 51)        // 0x433; wParam the pre-balancing menu number (-1 the first)
#define WM_SETHELPCONTEXT (WM_USER + 48)       // 0x430; posted; wParam the help context code of the page
#define WM_ENABLEBUTTONSEX (WM_USER + 98)      // 0x462; wParam mask, lParam states
#define WM_SETGAGINGMENU (WM_USER + 94)        // wParam the gauging menu number
#define WM_SETQ5MENU (WM_USER + 145)           // wParam the Q5 page's CQ5Menu (or 0)
#define WM_PREBALTERMINATE (WM_USER + 76)      // sent by a balancer's pre-balancing page to end its run
#define WM_DONOTDISTURB (WM_USER + 97)         // sent; wParam 1 no screen change now, 0 allowed again
#define WM_PREBALSTATECHANGED (WM_USER + 100)  // wParam the run's state, lParam its information
#define WM_DISPLAYLAYERLOADED (WM_USER + 101)  // posted; the page has loaded its display layer

// Control window -> pre-balancing page.
#define WM_SETPREBALANCINGSTATE (WM_USER + 99)  // sent; wParam the state asked for; answers 0 when refused

// The screens that belong to one module: menu page, settings, special page, gauging screens.
inline bool IsModuleScreen(int page)
{
    return page == 100 || page == 110 || page == 120 || page == 200 || page == 210 || page == 220 || page == 230;
}
