// Resource identifiers and window messages of the control-center program. Constants only.
#pragma once

#include "platform/core/Messages.h"

// Dialog templates.
inline constexpr UINT IDD_COCKPIT_DIALOG = 102;
inline constexpr UINT IDD_MENUBAR = 147;
// The control inside the main dialog.
inline constexpr UINT IDC_TARVOS = 1000;

// The function-key bar's notification to the main dialog: wParam bits 0-7 the execution state
// (1 keyboard, 0 pointer), bits 8-15 the key state (1 pressed, 0 released); lParam the position.
inline constexpr UINT WM_BUTTONEVENT = WM_USER + 68;
// The keyboard hook's key notification; wParam the virtual-key code.
inline constexpr UINT WM_HOOKEVENT = WM_USER + 49;

// Posted by the main dialog to itself: delete the child dialogs that were closed.
inline constexpr UINT WM_RETIREDIALOGS = WM_APP + 18;
// Posted by the main dialog to itself once its first picture is out: the control goes on the bus.
inline constexpr UINT WM_OPENBUS = WM_APP + 19;
// The system menu's entries of the main dialog (WM_SYSCOMMAND identifiers).
inline constexpr UINT IDM_ABOUTBOX = 16;
inline constexpr UINT IDM_POSITION1 = 17;  // to 20: "Position 1" to "Position 4"
// The text of the information entry (string resource).
inline constexpr UINT IDS_ABOUTBOX = 101;

// The main window's class and titles, as other programs look for them.
inline constexpr const char* kCockpitWindowClass = "CockpitwndClass";
inline constexpr const char* kCockpitTitle = "Korvel Cockpit";
inline constexpr const char* kViewerTitle = "Korvel System Viewer";
// The program's version: major.minor.build, set by the build (the log file headers show it too).
inline constexpr const char* kProgramVersion = KV_VERSION_TEXT;
