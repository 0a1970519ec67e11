// Resource and command identifiers of the device configurator (nodesetup), and the maker's
// device marker that the search filter compares. Constants; any thread.
#pragma once

#include "platform/core/Types.h"

namespace Nodesetup {

// Resources.
constexpr UINT IDR_MAINFRAME = 128;       // menu, tool bar, accelerators, title string, icon
constexpr UINT IDB_LISTIMAGES = 132;      // list images, 16 pixels wide each
constexpr UINT IDB_PC = 133;              // 65 x 115
constexpr UINT IDB_DEVICE = 134;          // 39 x 58
constexpr UINT IDB_TOOLBAR_NORMAL = 135;  // tool bar pictures, 16 x 15 each, 24-bit colour
constexpr UINT IDB_TOOLBAR_HOT = 136;
constexpr UINT IDB_TOOLBAR_DISABLED = 137;
constexpr UINT IDB_ERRORMARK = 138;  // 32 x 32
constexpr UINT IDD_ABOUTBOX = 100;
constexpr UINT IDD_IPCONFIGURATION = 101;
constexpr UINT IDD_FLASH = 102;  // software-update page
constexpr UINT IDD_PREPAREFLASH = 139;
constexpr UINT IDB_SWITCH7_ON = 140;  // switch block, 104 x 195 each
constexpr UINT IDD_FINISHFLASH = 141;
constexpr UINT IDB_SWITCH7_OFF = 142;
constexpr UINT IDB_SWITCH_LED3 = 143;
constexpr UINT IDB_SWITCH_LED7 = 144;

// Commands.
constexpr UINT ID_IP_CONFIGURATION = 32772;
constexpr UINT ID_SOFTWARE_UPDATE = 32773;
constexpr UINT ID_SEARCH_DEVICES = 32774;
constexpr UINT ID_PROXY_CONFIGURATOR = 32778;
constexpr UINT ID_KORVEL_COCKPIT = 32779;
constexpr UINT ID_APP_ABOUT = 57664;
constexpr UINT ID_APP_EXIT = 57665;
constexpr UINT ID_NEXT_PANE = 57680;
constexpr UINT ID_PREV_PANE = 57681;
constexpr UINT IDS_APP_TITLE = 57344;

// Controls of the about dialog.
constexpr int IDC_LOGLINK = 1009;

// Controls of the IP configuration page.
constexpr int IDC_DHCP = 1000;
constexpr int IDC_IPADDRESS = 1001;
constexpr int IDC_SUBNET = 1002;
constexpr int IDC_SEND = 1003;
constexpr int IDC_ADVANCED = 1004;
constexpr int IDC_GATEWAY = 1005;
constexpr int IDC_PORT = 1006;
constexpr int IDC_GATEWAY_LABEL = 1007;
constexpr int IDC_PORT_LABEL = 1008;
constexpr int IDC_USEFREEIP = 1014;
constexpr int IDC_ARP_NOTE = 1015;
constexpr int IDC_TERMINALNAME = 1016;
constexpr int IDC_RESET = 1018;
constexpr int IDC_UP_GROUP = 1034;
constexpr int IDC_IP_GROUP = 1039;
constexpr int IDC_SERIALBAUD_LABEL = 1040;
constexpr int IDC_MODULADDRESS_LABEL = 2002;
constexpr int IDC_MODULADDRESS = 2003;
constexpr int IDC_CANBAUD_LABEL = 2004;
constexpr int IDC_CANBAUD = 2005;
constexpr int IDC_MODULADDRESS_SPIN = 2006;
constexpr int IDC_SERIALBAUD = 2008;

// Controls of the software-update page and its dialogs.
constexpr int IDC_FILENAME = 1010;
constexpr int IDC_FLASH = 1011;
constexpr int IDC_BROWSE = 1012;
constexpr int IDC_FACTORY_SETTINGS = 1018;  // "Factory settings" on the page, "No" in dialog 139
constexpr int IDC_FINISH_TEXT = 1019;
constexpr int IDC_INVALID_FILE = 1041;
constexpr int IDC_SWITCH_PICTURE = 1042;
constexpr UINT ID_TIMER_LED = 66;

// Tool bar and status bar.
constexpr UINT ID_PROGRESS = 100;
constexpr UINT ID_TIMER_PROGRESS = 1;

// List modes of the document.
constexpr int kModeIPConfiguration = 0;
constexpr int kModeSoftwareUpdate = 1;

}  // namespace Nodesetup
