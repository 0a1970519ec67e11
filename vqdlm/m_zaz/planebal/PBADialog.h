// The look of the three tab dialogs of the pre-balancer settings page (templates 122 set, 123
// balancer configuration, 124 module settings) on PageFrame::CSettingsDialog: each tree tells
// the page window which help topic belongs to the focused item (PTS_NOTIFY), every tree has its
// divider at two thirds, and the function keys F1 to F8 go on to normal dispatch.
// Thread: the host's user-interface thread. Owner: the tab control (CPBATabCtrl).
#pragma once

#include "platform/ui/RangeCtrls.h"
#include "vqdlm/pageframe/settingstabs/SettingsDialog.h"

#ifndef WM_ENABLEBUTTONSEX
#define WM_ENABLEBUTTONSEX (WM_USER + 98)  // wParam key mask, lParam key states
#endif

namespace Planebal {

inline constexpr UINT kBalConfigurationTemplate = 123;

inline constexpr PageFrame::CSettingsDialog::Look kDialogLook{PropTree::PTS_NOTIFY, UDS_ALIGNRIGHT, true, true, true};

}  // namespace Planebal
