/*
 * Describes the program's strings, menu, dialogs and pictures in code and hands them to the UI
 * layer under their numeric IDs. Frame, view and about box later load them by those IDs, so an ID,
 * a menu position or the order of pictures in a strip is a contract with that code. Each kind of
 * resource has its own numbering: 128 is at once the menu, the title string and the program icon,
 * and 100 is both a string and the about box.
 */
#include "proxy/relaysetup/app/RelaysetupResources.h"

#include "platform/ui/Dialog.h"
#include "platform/ui/FrameWnd.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Static.h"
#include "platform/ui/TreeCtrl.h"
#include "platform/ui/UiServices.h"
#include "proxy/relaysetup/app/RelaysetupIds.h"
#include "proxy/relaysetup/app/RelaysetupPictures.h"

namespace RelaySetup {

namespace {

// The order of the popups matters: CVw opens the one at position 2 as its context menu, counting
// File 0, Proxy 1, Edit 2. A popup put before Edit needs kEditMenuPosition changed too. CFrm also
// takes its tool-bar labels from these entries.
void RegisterRelaysetupMenu()
{
    using platform::MenuTemplateItem;
    // The four fields are flags, command ID, text and children. In a text, "&" marks the access
    // key and a tab sets off the shortcut; the shortcut is display only, as
    // CFrm::PreTranslateMessage handles the key itself.
    auto item = [](UINT id, const char* text) { return MenuTemplateItem{MF_STRING, id, text, {}}; };
    const MenuTemplateItem separator{MF_SEPARATOR, 0, "", {}};
    platform::RegisterMenuResource(
        IDR_MAINFRAME,
        {
            {MF_POPUP,
             0,
             "&File",
             {item(ID_FILE_NEW_CONFIG, "&New\tCtrl+N"),
              separator,
              {MF_POPUP,
               0,
               "Active System Configuration",
               {item(ID_CONFIG_RELOAD, "Reload"), item(ID_CONFIG_FLUSH, "Flush")}},
              separator,
              item(ID_FILE_IMPORT, "&Import..."),
              item(ID_FILE_EXPORT, "&Export..."),
              separator,
              item(ID_APP_EXIT_PROGRAM, "E&xit")}},
            {MF_POPUP,
             0,
             "&Proxy",
             {item(ID_PROXY_START_SERVICE, "Start Service"),
              item(ID_PROXY_STOP_SERVICE, "Stop Service"),
              separator,
              {MF_POPUP,
               0,
               "Advanced",
               {item(ID_PROXY_INSTALL, "Install Service"), item(ID_PROXY_UNINSTALL, "Uninstall Service")}}}},
            {MF_POPUP,
             0,
             "&Edit",
             {item(ID_EDIT_ADD_LINK, "Add &Link"), item(ID_EDIT_ADD_SERIAL, "Add &Serial Connection"),
              item(ID_EDIT_ADD_IP, "Add &IP Connection"), separator, item(ID_EDIT_DELETE, "&Delete")}},
            {MF_POPUP, 0, "&Help", {item(ID_APP_ABOUT_BOX, "&About...")}},
        });
}

void RegisterRelaysetupDialogs()
{
    using platform::DialogItem;
    platform::DialogTemplate about;
    about.caption = "About";
    // The texts one line each, the program's name beside the OK button at the top right, the
    // links below it to the right margin; the icon's place holds its 32 x 32 pixels.
    about.cx = 260;
    about.cy = 70;
    // Items with ID -1 are fixed. The two empty texts have IDs so that code can fill them, and
    // SS_NOTIFY makes them report clicks. The links and the OK button end at the same edge: 40 +
    // 213 and 203 + 50 both give 253, 7 units inside the width of 260.
    about.items = {
        DialogItem::Icon(IDR_MAINFRAME, -1, 11, 14, 22, 20),
        DialogItem::LText("Korvel System 4700 Proxy Configurator", -1, 40, 10, 160, 8),
        DialogItem::LText("Version 2.0", -1, 40, 22, 160, 8),
        DialogItem::LText("", IDC_OWN_LOG_LINK, 40, 38, 213, 8, SS_NOTIFY),
        DialogItem::LText("", IDC_SERVICE_LOG_LINK, 40, 50, 213, 8, SS_NOTIFY),
        DialogItem::DefPushButton("OK", IDOK, 203, 7, 50, 14, WS_GROUP),
    };
    platform::RegisterDialogTemplate(IDD_ABOUTBOX, about);

    platform::DialogTemplate form;
    // A child without caption or border, because the form is the view's window inside the frame.
    form.style = WS_CHILD;
    form.cx = 420;
    // 237 units high: the frame with its menu, tool bar and status bar fits a 640x480 screen.
    form.cy = 237;
    // The controls keep 5 units between each other and to the edges: the tree ends at 5 + 135 =
    // 140 and the page area runs from 145 to 415 of 420; the upper row ends at 155 and the list
    // runs from 160 to 232 of 237. The page area is an empty static whose place CVw gives to its
    // pages.
    form.items = {
        DialogItem::Control("", IDC_CONFIG_TREE, WC_TREEVIEW,
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | TVS_HASLINES | TVS_HASBUTTONS |
                                TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                            5, 5, 135, 150),
        DialogItem::Control("", IDC_PAGE_AREA, WC_STATIC, WS_CHILD | WS_VISIBLE, 145, 5, 270, 150),
        DialogItem::Control("", IDC_EVENT_LIST, WC_LISTVIEW,
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS |
                                LVS_SINGLESEL,
                            5, 160, 410, 72),
    };
    platform::RegisterDialogTemplate(IDD_RELAYSETUP_FORM, form);
}

void RegisterRelaysetupStrings()
{
    // In a command's string the part before the line break is the status-line help and the part
    // after it the tool tip. The date and time strings are placeholders until CFrm's update
    // handlers set the panes.
    platform::RegisterStringResources({
        {IDR_MAINFRAME, "Korvel System 4700 Proxy Configurator"},
        {IDS_APP_TITLE, "Korvel System 4700 Proxy Configurator"},
        {AFX_IDS_IDLEMESSAGE, "Ready"},
        {IDS_OLE_INIT_FAILED, "OLE initialization failed. Ensure to install the correct version of the OLE libraries."},
        {IDS_SOCKETS_INIT_FAILED, "Windows sockets initialization failed."},
        {IDS_IMPORT_FAILED, "Die Daten konnten nicht importiert werden."},
        {IDS_EXPORT_FAILED, "Die Daten konnten nicht exportiert werden."},
        {IDS_IMPORT, "Import"},
        {IDS_EXPORT, "Export"},
        {ID_FILE_NEW_CONFIG, "Create a new document\nNew"},
        {ID_CONFIG_RELOAD, "Reload active System Configuration\nReload System Configuration"},
        {ID_CONFIG_FLUSH, "Flush active System Configuration\nFlush"},
        {ID_FILE_IMPORT, "Import configuration from file\nImport"},
        {ID_FILE_EXPORT, "Export configuration to file with a new name\nExport to file"},
        {ID_APP_EXIT_PROGRAM, "Quit the application; prompts to save changes\nExit"},
        {ID_PROXY_START_SERVICE, "Start Falcon Proxy Service\nStart Service"},
        {ID_PROXY_STOP_SERVICE, "Stop Falcon Proxy Service\nStop Service"},
        {ID_EDIT_ADD_LINK, "Add a new Connection Link\nAdd Link"},
        {ID_EDIT_ADD_SERIAL, "Add a new Serial Module Connection\nAdd Serial Connection"},
        {ID_EDIT_ADD_IP, "Add a new IP Module Connection\nAdd IP Connection"},
        {ID_EDIT_DELETE, "Delete the current selected Item\nDelete Item"},
        {ID_APP_ABOUT_BOX, "Display program information, version number and copyright\nAbout"},
        {ID_INDICATOR_DATE, "00.00.00"},
        {ID_INDICATOR_TIME, "00:00:00"},
    });
}

}  // namespace

// Nothing is returned, and the pictures are drawn during this call. It has to run before code that
// loads one of these IDs.
void RegisterRelaysetupResources()
{
    RegisterRelaysetupStrings();
    RegisterRelaysetupMenu();
    RegisterRelaysetupDialogs();
    platform::RegisterBitmapResource(IDB_TREEIMAGES, TreeImages());
    platform::RegisterBitmapResource(IDB_EVENTIMAGES, EventImages());
    platform::RegisterBitmapResource(IDB_TOOLBAR, ToolBarImages());
    platform::RegisterIconResource(IDR_MAINFRAME, ProgramIcon());
}

}  // namespace RelaySetup
