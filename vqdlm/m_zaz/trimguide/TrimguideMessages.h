// Window messages of the guide page's own windows (configuration tabs, configuration dialog and
// screw-table editor) and the host messages they send. Header only.
#pragma once

#include "vqlib/vqbas/PageMessages.h"

namespace Trimguide {

// Screw-table editor -> configuration tabs.
#define WM_UPDATESCREWTABLE (WM_USER + 220)       // posted: load the table named in the name field
#define WM_SCREWTABLENAMECHANGED (WM_USER + 221)  // posted: the name field changed
#define WM_SAVESCREWTABLE (WM_USER + 222)         // posted or sent: save the grid into the current table

// Page -> host: enabled keys by mask (wParam mask, lParam states).
#define WM_ENABLEBUTTONSEX (WM_USER + 98)

// The keys that the configuration dialog and the screw-table editor enable while shown
// (WM_ENABLEBUTTONS key flags).
inline constexpr UINT kKeysOfTheTab = 111;

// Configuration dialog -> configuration tabs.
#define WM_UPDATECONFIGURATION (WM_USER + 200)       // read the configuration named in the name field
#define WM_CONFIGURATIONNAMECHANGED (WM_USER + 201)  // the name field changed
#define WM_SAVECONFIGURATION (WM_USER + 202)         // write the tree into the configuration and store it
#define WM_UPDATETABS (WM_USER + 203)                // wParam 1: a plane uses screws (show tab 1), 0: none
#define WM_CALIBRATIONCHANGED (WM_USER + 204)        // wParam 1 calibrated, 0 not

}  // namespace Trimguide
