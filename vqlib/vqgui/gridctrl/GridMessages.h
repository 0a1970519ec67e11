// Messages between the settings grid, its cell editor and spin buttons, and the page that owns
// the grid (WM_USER + n), and the grid's action codes. Pages may define the same numbers in
// their own message tables, hence the guards.
// Threads: GUI thread (all are sent with SendMessage). Ownership: none.
#pragma once

#include "platform/core/Messages.h"

#ifndef WM_MODULEACTION
#define WM_MODULEACTION (WM_USER + 34)  // wParam an action code, lParam its argument
#endif
#ifndef WM_SPINUP
#define WM_SPINUP (WM_USER + 35)  // wParam the spin's row, lParam the grid (CWnd*)
#endif
#ifndef WM_SPINDOWN
#define WM_SPINDOWN (WM_USER + 36)  // wParam the spin's row, lParam the grid (CWnd*)
#endif
#ifndef WM_SPINRELEASE
#define WM_SPINRELEASE (WM_USER + 37)  // wParam 0, lParam 0
#endif
#ifndef WM_GRIDSCROLLED
#define WM_GRIDSCROLLED (WM_USER + 40)  // wParam the grid (CWnd*), lParam (last << 16) | first row
#endif
#ifndef WM_SPINOUTSIDE
#define WM_SPINOUTSIDE (WM_USER + 92)  // wParam the spin's row, lParam 1
#endif
#ifndef WM_SPININSIDE
#define WM_SPININSIDE (WM_USER + 93)  // wParam the spin's row, lParam 1
#endif

// WM_MODULEACTION codes from the grid to the page (and from the editor to the grid).
#define GRIDACT_SELECTROW 9     // lParam the row to select
#define GRIDACT_EDITCHANGED 10  // the editor's text changed (already copied into the value cell)
#define GRIDACT_EDITDONE 11     // Tab or Enter released in the editor
