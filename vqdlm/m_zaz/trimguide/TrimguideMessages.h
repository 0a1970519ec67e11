// Window messages of the guide page's own windows (configuration tabs, configuration dialog and
// screw-table editor) and the host messages they send. Header only.
#pragma once

#include "vqlib/vqbas/PageMessages.h"

// Screw-table editor -> configuration tabs.
#define WM_UPDATESCREWTABLE (WM_USER + 220)      // posted: load the table named in the name field
#define WM_SCREWTABLENAMECHANGED (WM_USER + 221) // posted: the name field changed
#define WM_SAVESCREWTABLE (WM_USER + 222)        // posted or sent: save the grid into the current table

// Page -> host: enabled keys by mask (wParam mask, lParam states).
#define WM_ENABLEBUTTONSEX (WM_USER + 98)
