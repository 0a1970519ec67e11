/*
 * Builds the strings, menu, dialog templates and pictures in code and hands each to the UI layer
 * under an id from NodesetupIds.h. RegisterNodesetupResources is the one entry point: it runs
 * three helpers local to this file, then has the bitmaps and the icon drawn. The helpers share no
 * state; the ids tie the parts together, since a dialog class finds its controls, and a command
 * its menu entry and tool tip, by the same number. A changed id or control kind must therefore
 * match the class that uses it.
 */
#include "deviceconfiguration/app/NodesetupResources.h"

#include "deviceconfiguration/app/NodesetupIds.h"
#include "deviceconfiguration/app/NodesetupPictures.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Edit.h"
#include "platform/ui/IPAddressCtrl.h"
#include "platform/ui/Menu.h"
#include "platform/ui/RangeCtrls.h"
#include "platform/ui/Static.h"
#include "platform/ui/UiServices.h"

namespace Nodesetup {

namespace {

// IDR_MAINFRAME names the menu here and also a string, a bitmap and an icon; each kind goes
// through its own register call, so the number can be shared.
void RegisterNodesetupMenu()
{
    using platform::MenuTemplateItem;
    // A plain entry carries its command id and an empty child list; a pop-up below is the reverse,
    // with id 0 and its entries in the last field.
    auto item = [](UINT id, const char* text) { return MenuTemplateItem{MF_STRING, id, text, {}}; };
    const MenuTemplateItem separator{MF_SEPARATOR, 0, "", {}};
    platform::RegisterMenuResource(
        IDR_MAINFRAME,
        {
            {MF_POPUP,
             0,
             "&Configuration",
             {item(ID_SEARCH_DEVICES, "&Search for Devices"), separator, item(ID_APP_EXIT, "E&xit")}},
            {MF_POPUP,
             0,
             "&View",
             {item(ID_IP_CONFIGURATION, "&IP Configuration"), item(ID_SOFTWARE_UPDATE, "&Software Update")}},
            {MF_POPUP,
             0,
             "Start",
             {item(ID_KORVEL_COCKPIT, "&Korvel Cockpit"), item(ID_PROXY_CONFIGURATOR, "&Proxy Configurator")}},
            {MF_POPUP, 0, "&Help", {item(ID_APP_ABOUT, "&About nodesetup...")}},
        });
}

// Fills each template in a local object and registers it once it is complete. Positions and sizes
// are dialog units, not pixels: the finish dialog's picture stands at 15, 15 here, and its test
// finds it at pixel 23, 23.
void RegisterNodesetupDialogs()
{
    using platform::DialogItem;
    platform::DialogTemplate about;
    about.caption = "About nodesetup";
    about.cx = 235;
    about.cy = 55;
    // SS_NOTIFY makes the log text report clicks to the dialog; a static control without it stays
    // silent.
    about.items = {
        DialogItem::Icon(IDR_MAINFRAME, -1, 11, 17, 22, 20),  // room for the icon's 32 x 32 pixels
        DialogItem::LText("nodesetup Version 1.0", -1, 40, 10, 119, 8),
        DialogItem::RText("Configurator log", IDC_LOGLINK, 40, 30, 119, 8, SS_NOTIFY),
        DialogItem::DefPushButton("OK", IDOK, 178, 7, 50, 14, WS_GROUP),
    };
    platform::RegisterDialogTemplate(IDD_ABOUTBOX, about);

    // WS_CHILD and no caption: this page lives inside another window, unlike the dialogs below
    // that have a title of their own.
    platform::DialogTemplate page;
    page.style = WS_CHILD;
    page.cx = 340;
    page.cy = 160;
    // The order counts: tabbing follows it, and UDS_AUTOBUDDY binds the spin control to the
    // control just before it, so nothing may come between the module address field and its spin.
    // Items marked Hidden() are created but not shown. They reach down to y 136 while the group
    // box ends at y 100, so showing them takes a taller box as well.
    page.items = {
        DialogItem::GroupBox("IP Configuration", IDC_IP_GROUP, 7, 4, 200, 96),
        DialogItem::AutoCheckBox("Configuration via DHCP", IDC_DHCP, 15, 16, 120, 10, WS_TABSTOP),
        DialogItem::LText("IP Address", -1, 15, 32, 50, 8),
        DialogItem::Control("", IDC_IPADDRESS, WC_IPADDRESS, WS_VISIBLE | WS_TABSTOP, 70, 30, 100, 13),
        DialogItem::LText("Subnet", -1, 15, 48, 50, 8),
        DialogItem::Control("", IDC_SUBNET, WC_IPADDRESS, WS_VISIBLE | WS_TABSTOP, 70, 46, 100, 13),
        DialogItem::PushButton("advanced >>", IDC_ADVANCED, 15, 66, 60, 14, WS_TABSTOP),
        DialogItem::PushButton("Send configuration", IDC_SEND, 110, 66, 80, 14, WS_TABSTOP),
        DialogItem::LText("Gateway", IDC_GATEWAY_LABEL, 15, 90, 50, 8).Hidden(),
        DialogItem::Control("", IDC_GATEWAY, WC_IPADDRESS, WS_TABSTOP, 70, 88, 100, 13).Hidden(),
        DialogItem::LText("Destination Port", IDC_PORT_LABEL, 15, 106, 55, 8).Hidden(),
        DialogItem::EditText(IDC_PORT, 70, 104, 40, 13, ES_NUMBER | WS_TABSTOP).Hidden(),
        DialogItem::PushButton("Use free IP (*)", IDC_USEFREEIP, 115, 122, 70, 14, WS_TABSTOP).Hidden(),
        DialogItem::LText("(*) ARP-request", IDC_ARP_NOTE, 15, 125, 90, 8).Hidden(),
        DialogItem::EditText(IDC_TERMINALNAME, 115, 104, 50, 13, WS_TABSTOP).Hidden(),
        DialogItem::PushButton("Reset", IDC_RESET, 168, 104, 30, 14, WS_TABSTOP).Hidden(),
        DialogItem::GroupBox("Falcon UP ", IDC_UP_GROUP, 215, 4, 120, 70),
        DialogItem::LText("Modul Address", IDC_MODULADDRESS_LABEL, 222, 18, 50, 8),
        DialogItem::EditText(IDC_MODULADDRESS, 275, 16, 30, 13, ES_NUMBER | WS_TABSTOP),
        DialogItem::Control("", IDC_MODULADDRESS_SPIN, UPDOWN_CLASS,
                            WS_VISIBLE | UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS, 305, 16, 10,
                            13),
        DialogItem::LText("CAN Baud", IDC_CANBAUD_LABEL, 222, 36, 50, 8),
        DialogItem::ComboBox(IDC_CANBAUD, 275, 34, 55, 60, CBS_DROPDOWNLIST | WS_TABSTOP),
        DialogItem::LText("RS232 Baud", IDC_SERIALBAUD_LABEL, 222, 54, 50, 8),
        DialogItem::ComboBox(IDC_SERIALBAUD, 265, 52, 68, 60, CBS_DROPDOWNLIST | WS_TABSTOP),
    };
    platform::RegisterDialogTemplate(IDD_IPCONFIGURATION, page);

    platform::DialogTemplate flash;
    flash.style = WS_CHILD;
    flash.cx = 340;
    flash.cy = 160;
    // The warning starts hidden and "Flash" starts disabled, so nothing can be flashed until a
    // file name has been checked against the selected device.
    flash.items = {
        DialogItem::LText("File to flash:", -1, 7, 12, 50, 8),
        DialogItem::EditText(IDC_FILENAME, 60, 10, 220, 13, ES_AUTOHSCROLL | WS_TABSTOP),
        DialogItem::PushButton("...", IDC_BROWSE, 285, 10, 20, 13, WS_TABSTOP),
        DialogItem::LText("Invalid firmware file selected", IDC_INVALID_FILE, 60, 27, 150, 8).Hidden(),
        DialogItem::PushButton("Flash", IDC_FLASH, 60, 42, 60, 14, WS_TABSTOP | WS_DISABLED),
        DialogItem::PushButton("Factory settings", IDC_FACTORY_SETTINGS, 130, 42, 70, 14, WS_TABSTOP),
    };
    platform::RegisterDialogTemplate(IDD_FLASH, flash);

    platform::DialogTemplate prepare;
    prepare.caption = "nodesetup - Prepare for software update";
    prepare.cx = 290;
    prepare.cy = 160;
    // "No" carries IDC_FACTORY_SETTINGS, which CPrepareFlashDlg maps to OnNo; the flash page uses
    // the same id for another button, which works because an id has to be unique within one dialog
    // only. The picture control is empty until OnInitDialog gives it a bitmap.
    prepare.items = {
        DialogItem::Control("", IDC_SWITCH_PICTURE, WC_STATIC, SS_BITMAP | WS_VISIBLE, 7, 7, 70, 146),
        DialogItem::LText(
            "IMPORTANT:\n\nSet switch number 7 to 'ON' (right position) and switch the 24V power supply off "
            "and on again.\n \nIt is strongly recommended to perform factory setting after this software "
            "update.\nIn this case all module settings will be lost!",
            -1, 85, 7, 198, 80),
        DialogItem::LText("Do you want to proceed flashing with an automatic reset to factory settings?", -1, 85, 95,
                          198, 20),
        DialogItem::DefPushButton("Yes", IDOK, 85, 139, 50, 14, WS_TABSTOP),
        DialogItem::PushButton("No", IDC_FACTORY_SETTINGS, 145, 139, 50, 14, WS_TABSTOP),
        DialogItem::PushButton("Cancel", IDCANCEL, 205, 139, 50, 14, WS_TABSTOP),
    };
    platform::RegisterDialogTemplate(IDD_PREPAREFLASH, prepare);

    platform::DialogTemplate finish;
    finish.caption = "nodesetup - Software update";
    finish.cx = 260;
    finish.cy = 160;
    // The text is empty in the template and has to be set at run time.
    finish.items = {
        DialogItem::Control("", IDC_SWITCH_PICTURE, WC_STATIC, SS_BITMAP | WS_VISIBLE, 15, 15, 70, 130),
        DialogItem::LText("", IDC_FINISH_TEXT, 95, 15, 158, 100),
        DialogItem::DefPushButton("OK", IDOK, 203, 139, 50, 14, WS_TABSTOP),
    };
    platform::RegisterDialogTemplate(IDD_FINISHFLASH, finish);
}

void RegisterNodesetupStrings()
{
    // In a command's string the part before the line break is the status bar prompt and the part
    // after it the tool tip. These begin with the break, so they give a tool tip and no prompt.
    platform::RegisterStringResources({
        {IDR_MAINFRAME, "nodesetup"},
        {IDS_APP_TITLE, "nodesetup"},
        {ID_IP_CONFIGURATION, "\nChange IP configuration"},
        {ID_SOFTWARE_UPDATE, "\nUpdate Falcon firmware (devices with serial or ethernet interface)"},
        {ID_SEARCH_DEVICES, "\nSearch for network devices"},
    });
}

}  // namespace

void RegisterNodesetupResources()
{
    RegisterNodesetupStrings();
    RegisterNodesetupMenu();
    RegisterNodesetupDialogs();
    // The three strips show the same buttons in the same order, so one image index fits each look.
    platform::RegisterBitmapResource(IDB_TOOLBAR_NORMAL, ToolBarStrip(0));
    platform::RegisterBitmapResource(IDB_TOOLBAR_HOT, ToolBarStrip(1));
    platform::RegisterBitmapResource(IDB_TOOLBAR_DISABLED, ToolBarStrip(2));
    platform::RegisterBitmapResource(IDR_MAINFRAME, ToolBarStrip(0));
    platform::RegisterBitmapResource(IDB_LISTIMAGES, ListImages());
    platform::RegisterBitmapResource(IDB_PC, PCPicture());
    platform::RegisterBitmapResource(IDB_DEVICE, DevicePicture());
    platform::RegisterBitmapResource(IDB_ERRORMARK, ErrorMark());
    // The first argument sets switch 7, the second the lit LED row. Both LED pictures have switch
    // 7 OFF and differ in the lit row, 3 or 7, so alternating them makes the light jump between
    // the rows.
    platform::RegisterBitmapResource(IDB_SWITCH7_ON, SwitchBlock(1, 0));
    platform::RegisterBitmapResource(IDB_SWITCH7_OFF, SwitchBlock(0, 0));
    platform::RegisterBitmapResource(IDB_SWITCH_LED3, SwitchBlock(0, 3));
    platform::RegisterBitmapResource(IDB_SWITCH_LED7, SwitchBlock(0, 7));
    platform::RegisterIconResource(IDR_MAINFRAME, ProgramIcon());
}

}  // namespace Nodesetup
