// The manager's resource and command identifiers: the page dialogs, their controls, the page
// groups' tool-bar commands and the commands that the pages post.
// Constants only; any thread.
#pragma once

#include "platform/core/Types.h"

// Page dialogs (their captions are the tab texts).
inline constexpr UINT IDD_COCKPITMANAGER_FORM = 101;
inline constexpr UINT IDD_PAGE_SYSTEM_UPDATE = 107;
inline constexpr UINT IDD_PAGE_SYSTEM_CONTROL = 109;
inline constexpr UINT IDD_PAGE_WELCOME = 110;
inline constexpr UINT IDD_PAGE_COM_ENUM = 111;
inline constexpr UINT IDD_PAGE_COM_DRIVER = 112;
inline constexpr UINT IDD_PAGE_DETECT_VOXA = 113;
inline constexpr UINT IDD_PAGE_PROXY_SERVICE = 114;
inline constexpr UINT IDD_PAGE_SYSTEM_TEST_FACILITY = 115;

// The document template string, menu and main icon.
inline constexpr UINT IDR_MAINFRAME = 128;
// Bitmaps: tab and tool-bar images, the HTML page texts, COM-port list images.
inline constexpr UINT IDB_PAGE_IMAGES = 310;
inline constexpr UINT IDB_PORT_IMAGES = 312;
inline constexpr UINT IDB_BUTTON_IMAGES = 520;
// The application title.
inline constexpr UINT IDS_APP_TITLE = 57344;

// Controls.
inline constexpr UINT IDC_TAB = 1000;   // the view's tab control
inline constexpr UINT IDC_HTML = 1003;  // every page's HTML control

// Page groups: the tool-bar commands.
inline constexpr UINT ID_CONTEXT_SYSTEM = 32795;
inline constexpr UINT ID_CONTEXT_COMPORTS = 32796;
inline constexpr UINT ID_CONTEXT_VOXA = 32797;
inline constexpr UINT ID_CONTEXT_WELCOME = 32798;
inline constexpr UINT ID_CONTEXT_PROXY = 32800;

// Commands the system pages post to themselves.
inline constexpr UINT ID_SYSTEM_VALIDATE = 32786;
inline constexpr UINT ID_SYSTEM_UPDATE = 32787;
inline constexpr UINT ID_TARVOS_REREGISTRATION = 32791;
inline constexpr UINT ID_TARVOS_DEREGISTRATION = 32792;
inline constexpr UINT ID_PC4700_REMARK = 32801;
inline constexpr UINT ID_PC4700_UNMARK = 32802;

// The status bar's date and time panes.
inline constexpr UINT ID_INDICATOR_DATE = 1;
inline constexpr UINT ID_INDICATOR_TIME = 2;

// The frame's exit command (the proxy page posts it for a restart).
inline constexpr UINT ID_APP_EXIT = 57665;
