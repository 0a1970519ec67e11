// Resource, command and control identifiers of the proxy configurator relaysetup. Constants; any
// thread.
#pragma once

#include "platform/core/Types.h"

namespace RelaySetup {

// Resources.
constexpr UINT IDR_MAINFRAME = 128;    // menu, title string, program icon
constexpr UINT IDB_TREEIMAGES = 130;   // tree and combo icons 0-8, 16 x 16, magenta see-through
constexpr UINT IDB_EVENTIMAGES = 131;  // event-list icons: 0 information, 1 warning, 2 error
constexpr UINT IDB_TOOLBAR = 132;      // 13 tool-bar and menu pictures, 16 x 16
constexpr UINT IDD_ABOUTBOX = 100;
constexpr UINT IDD_RELAYSETUP_FORM = 106;

// Strings.
constexpr UINT IDS_OLE_INIT_FAILED = 100;
constexpr UINT IDS_SOCKETS_INIT_FAILED = 104;
constexpr UINT IDS_IMPORT_FAILED = 2096;
constexpr UINT IDS_EXPORT_FAILED = 2097;
constexpr UINT IDS_IMPORT = 2117;
constexpr UINT IDS_EXPORT = 2118;
constexpr UINT IDS_APP_TITLE = 57344;

// Commands.
constexpr UINT ID_PROXY_START_SERVICE = 32771;
constexpr UINT ID_PROXY_STOP_SERVICE = 32772;
constexpr UINT ID_EDIT_ADD_LINK = 32775;
constexpr UINT ID_EDIT_ADD_IP = 32776;
constexpr UINT ID_EDIT_ADD_SERIAL = 32777;
constexpr UINT ID_EDIT_DELETE = 32778;
constexpr UINT ID_FILE_IMPORT = 32787;
constexpr UINT ID_FILE_EXPORT = 32788;
constexpr UINT ID_CONFIG_RELOAD = 32793;
constexpr UINT ID_CONFIG_FLUSH = 32794;
constexpr UINT ID_PROXY_UNINSTALL = 32798;
constexpr UINT ID_PROXY_INSTALL = 32799;
constexpr UINT ID_FILE_NEW_CONFIG = 57600;
constexpr UINT ID_APP_ABOUT_BOX = 57664;
constexpr UINT ID_APP_EXIT_PROGRAM = 57665;

// Status-bar panes.
constexpr UINT ID_INDICATOR_DATE = 1;
constexpr UINT ID_INDICATOR_TIME = 2;

// Controls of the form (dialog 106).
constexpr int IDC_CONFIG_TREE = 1018;
constexpr int IDC_EVENT_LIST = 1019;
constexpr int IDC_PAGE_AREA = 1020;

// Controls of the about box.
constexpr int IDC_ABOUT_ICON = 1010;
constexpr int IDC_OWN_LOG_LINK = 1011;
constexpr int IDC_SERVICE_LOG_LINK = 1012;

// The view's timer that shows the pending event entries.
constexpr UINT_PTR kEventTimer = 1224;
constexpr UINT kEventTimerMs = 250;

// Icons of the event list.
constexpr int kEventIconInformation = 0;
constexpr int kEventIconWarning = 1;
constexpr int kEventIconError = 2;

}  // namespace RelaySetup
