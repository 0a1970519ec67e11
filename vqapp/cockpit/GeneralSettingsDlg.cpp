/*
 * Runs the settings window as a list box beside six child pages, which OnInitDialog creates
 * together and which are then shown or hidden. The list selection decides which page is visible
 * and receives Up, Down and Jump; m_editMode decides whether Up and Down move within that page or
 * through the list. LoadSettings fills the pages from the program settings, and SaveSettings reads
 * them back and returns flags for what changed. OK, Cancel and list clicks go to the main dialog
 * as key events, so nothing here closes the window.
 */
#include "vqapp/cockpit/GeneralSettingsDlg.h"

#include "platform/core/FileNames.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/ListBox.h"
#include "platform/ui/Static.h"
#include "vqapp/cockpit/CockpitDlg.h"
#include "vqapp/cockpit/CockpitIds.h"
#include "vqapp/cockpit/ProgramSettings.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/ToolStarters.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/util/ZRFileSystem.h"
#include "vqlib/vqbas/util/ZRPath.h"

namespace {

struct EntryTexts {
    const char* listText;
    const char* caption;
};
// Indexed by Entry, so the rows must keep the enum's order: OnInitDialog adds them to the list in
// this order, and ShowSelectedPage looks up the caption by list index. Index 3, for example, is
// listed as ACCESS_LEVEL but titles the frame with ACCESS_LEVEL_HEADER.
constexpr EntryTexts kEntryTexts[CGeneralSettingsDlg::kEntries] = {
    {"LANGUAGE", "LANGUAGE"},
    {"COMMUNICATION_SETTINGS", "COMMUNICATION_SETTINGS"},
    {"COMMUNICATION_SETTINGS2", "COMMUNICATION_SETTINGS2"},
    {"ACCESS_LEVEL", "ACCESS_LEVEL_HEADER"},
    {"MENUBAR_SETTINGS", "MENU_SETTINGS_HEADER"},
    {"OPC_SETTINGS", "OPC_SETTINGS"},
};

}  // namespace

BEGIN_MESSAGE_MAP(CGeneralSettingsDlg, CDialog)
ON_LBN_SELCHANGE(CGeneralSettingsDlg::kEntryList, OnSelChangeEntryList)
ON_MESSAGE(WM_USER_CTRLNOTIFY, OnCtrlNotify)
END_MESSAGE_MAP()

CGeneralSettingsDlg::CGeneralSettingsDlg(CCockpitDlg& main) : CDialog(kTemplateId, nullptr), m_main(main) {}

void CGeneralSettingsDlg::RegisterTemplates()
{
    using platform::DialogItem;
    platform::DialogTemplate window;
    window.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    window.cx = 420;
    window.cy = 200;
    window.fontName = "MS Sans Serif";
    // The list box has no LBS_SORT, so a line's index stays equal to its Entry value. The two link
    // labels need SS_NOTIFY, since a static control without it gets no mouse clicks.
    window.items = {
        DialogItem::ListBox(kEntryList, 7, 7, 110, 150, LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP),
        DialogItem::GroupBox("", kPageFrame, 124, 3, 290, 166),
        DialogItem::CText("", kHint, 130, 80, 278, 10),
        DialogItem::LText("Device configurator (nodesetup)", kDeviceConfiguratorLink, 7, 165, 110, 8, SS_NOTIFY),
        DialogItem::LText("Proxy configurator (relaysetup)", kProxyConfiguratorLink, 7, 177, 110, 8, SS_NOTIFY),
        DialogItem::DefPushButton("", IDOK, 304, 178, 50, 14),
        DialogItem::PushButton("", IDCANCEL, 360, 178, 50, 14),
    };
    platform::RegisterDialogTemplate(kTemplateId, window);
    CLanguageSettingsDlg::RegisterTemplate();
    CCommunicationSettingsDlg::RegisterTemplate();
    CRightsSettingsDlg::RegisterTemplate();
    CMenuSettingsDlg::RegisterTemplate();
    COPCSettingsDlg::RegisterTemplate();
}

// The pages are members and exist before their windows do, so a non-null result does not mean that
// there is a window; callers test GetSafeHwnd as well.
CDialog* CGeneralSettingsDlg::Page(int entry)
{
    switch (entry) {
    case kLanguage:
        return &m_language;
    case kChannel1:
        return &m_channel1;
    case kChannel2:
        return &m_channel2;
    case kAccessRights:
        return &m_rights;
    case kMenuBar:
        return &m_menuBar;
    case kOpc:
        return &m_opc;
    default:
        return nullptr;
    }
}

int CGeneralSettingsDlg::Selection() const
{
    return static_cast<int>(SendDlgItemMessage(kEntryList, LB_GETCURSEL, 0, 0));
}

BOOL CGeneralSettingsDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_deviceConfiguratorLink.SubclassDlgItem(kDeviceConfiguratorLink, this);
    m_proxyConfiguratorLink.SubclassDlgItem(kProxyConfiguratorLink, this);
    m_deviceConfiguratorLink.SetWindowText(GetText("LINK_NODESETUP"));
    m_proxyConfiguratorLink.SetWindowText(GetText("LINK_RELAYSETUP"));
    CenterWindow();
    m_entryIndex = 0;
    SetWindowText(GetText("GENERAL_SETTINGS").GetString());
    SetDlgItemText(IDOK, GetText("MENU_OK").GetString());
    SetDlgItemText(IDCANCEL, GetText("MENU_CANCEL").GetString());
    m_hintText = GetText("SELECT_ITEM");
    SetDlgItemText(kHint, m_hintText.GetString());

    const CString language = GetText("LANGUAGE");
    for (const EntryTexts& texts : kEntryTexts)
        SendDlgItemMessage(kEntryList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(GetText(texts.listText).GetString()));
    // With -1 the search starts at the top and takes the first line that begins with the text. The
    // selection must be set before ShowSelectedPage reads it below.
    SendDlgItemMessage(kEntryList, LB_SELECTSTRING, static_cast<WPARAM>(-1),
                       reinterpret_cast<LPARAM>(language.GetString()));

    CRect frame;
    GetDlgItem(kPageFrame)->GetWindowRect(&frame);
    ScreenToClient(&frame);
    const UINT templates[] = {CLanguageSettingsDlg::kTemplateId,      CCommunicationSettingsDlg::kTemplateId,
                              CCommunicationSettingsDlg::kTemplateId, CRightsSettingsDlg::kTemplateId,
                              CMenuSettingsDlg::kTemplateId,          COPCSettingsDlg::kTemplateId};
    CDialog* pages[] = {&m_language, &m_channel1, &m_channel2, &m_rights, &m_menuBar, &m_opc};
    for (size_t i = 0; i < kEntries; ++i) {
        // A page that cannot be created is passed over. It stays without a window, and the
        // GetSafeHwnd tests elsewhere then leave it out.
        if (!pages[i]->Create(templates[i], this))
            continue;
        CRect page;
        pages[i]->GetWindowRect(&page);
        // Centres the page on the frame in this window's client coordinates; only the size is
        // taken from the page's screen rectangle. With the frame's centre at x 300 and a page 200
        // wide, the left edge is 300 - 100 = 200.
        pages[i]->MoveWindow(frame.CenterPoint().x - page.Width() / 2, frame.CenterPoint().y - page.Height() / 2,
                             page.Width(), page.Height());
        pages[i]->ShowWindow(SW_HIDE);
    }
    // The frame shows the page of the highlighted entry from the start.
    ShowSelectedPage();
    CString program;
    GetDlgItem(kDeviceConfiguratorLink)->EnableWindow(FindNodesetup(program));
    GetDlgItem(kProxyConfiguratorLink)->EnableWindow(FindRelaysetup(program));
    UpdateData(FALSE);
    return TRUE;
}

// Passes the stored values to the pages and converts those that a page holds in another form. The
// language page must have been created before, because SetLanguage only finds names that its
// OnInitDialog has loaded.
void CGeneralSettingsDlg::LoadSettings(const ProgramSettings& settings)
{
    m_language.SetLanguage(settings.language, settings.useOpcLanguage);
    m_channel1.SetEnabled(1);
    m_channel1.SetMedia(settings.medium1);
    m_channel1.SetPcAddress(settings.pcAddress);
    m_channel1.SetComPort(settings.portNumber);
    m_channel1.SetIPAndPort(settings.ipAddress + ":" + settings.tcpPort);
    m_channel1.DisplayConfiguration();
    m_channel2.SetEnabled(settings.secondChannelUsed);
    m_channel2.SetMedia(settings.medium2);
    m_channel2.SetComPort(settings.portNumber2);
    m_channel2.SetIPAndPort(settings.ipAddress2 + ":" + settings.tcpPort2);
    m_channel2.DisplayConfiguration();
    // The page holds the opposite of the setting: forceVisibleButtons 0 becomes 1 here, and
    // SaveSettings turns it round again. Any button count other than 8 selects the ten-button
    // choice.
    m_menuBar.m_hideUnusedButtons = settings.forceVisibleButtons == 0 ? 1 : 0;
    m_menuBar.m_showKeyCode = settings.showFKeyCode;
    m_menuBar.m_tenButtons = settings.numberOfButtons != 8 ? 1 : 0;
    m_menuBar.m_keysF2ToF9 = settings.skipF1Key != 0 ? 1 : 0;
    m_menuBar.m_startMenu = settings.startMenu != 0 ? 1 : 0;
    if (m_language.GetSafeHwnd())
        m_language.UpdateData(FALSE);
    if (m_menuBar.GetSafeHwnd())
        m_menuBar.UpdateData(FALSE);
}

uint16_t CGeneralSettingsDlg::SaveSettings(ProgramSettings& settings)
{
    CSettingsSaveReport report;
    return SaveSettings(settings, report);
}

// Controls are first read into the page members, then old and new values are compared while
// `settings` is overwritten step by step. Each old value must therefore be read before its line
// replaces it. The flags combine: a PC address changed from 101 to 103, with nothing else, returns
// kApplyConnection | kPcAddressChanged, 1 + 4 = 5.
uint16_t CGeneralSettingsDlg::SaveSettings(ProgramSettings& settings, CSettingsSaveReport& report)
{
    if (m_menuBar.GetSafeHwnd())
        m_menuBar.UpdateData(TRUE);
    for (CCommunicationSettingsDlg* channel : {&m_channel1, &m_channel2}) {
        if (channel->GetSafeHwnd())
            channel->UpdateData(TRUE);
    }
    const CString language = m_language.GetSelectedLanguage();
    const int useOpcLanguage = m_language.GetUseOpcLanguage();
    uint16_t flags = (language == settings.language && useOpcLanguage == settings.useOpcLanguage) ? 0 : kApplyLanguage;
    if (m_rights.GetSafeHwnd())
        m_rights.SaveSettings(report);
    // Taken before the channel pages overwrite the bus values; the comparison further down needs
    // the old state.
    const BusSetup before = BusSetupOf(settings);
    settings.language = language;
    settings.useOpcLanguage = useOpcLanguage;
    m_channel1.BuildConfiguration();
    settings.medium1 = m_channel1.GetMedia();
    const int pcAddress = m_channel1.GetPcAddress();
    // Only 100 to 109 is accepted. Any other number shows a message and keeps the old address,
    // while the remaining settings are still taken over.
    if (pcAddress >= 100 && pcAddress <= 109) {
        if (pcAddress != settings.pcAddress)
            flags |= kApplyConnection | kPcAddressChanged;
        settings.pcAddress = pcAddress;
    } else {
        ::MessageBox(GetSafeHwnd(), GetText("INVALID_PC_ADDRESS").GetString(), "Korvel Cockpit", MB_ICONEXCLAMATION);
    }
    settings.portNumber = m_channel1.GetComPort();
    settings.ipAddress = m_channel1.GetIP();
    settings.tcpPort = m_channel1.GetPort();
    m_channel2.BuildConfiguration();
    settings.secondChannelUsed = m_channel2.GetEnabled();
    settings.medium2 = m_channel2.GetMedia();
    settings.portNumber2 = m_channel2.GetComPort();
    settings.ipAddress2 = m_channel2.GetIP();
    settings.tcpPort2 = m_channel2.GetPort();
    // The bus is closed and opened again only when what the control is given for it changed.
    if (BusSetupOf(settings) != before)
        flags |= kApplyConnection;
    settings.forceVisibleButtons = m_menuBar.m_hideUnusedButtons == 0 ? 1 : 0;
    settings.showFKeyCode = m_menuBar.m_showKeyCode;
    settings.numberOfButtons = m_menuBar.m_tenButtons ? 10 : 8;
    settings.skipF1Key = m_menuBar.m_keysF2ToF9 ? 1 : 0;
    // A chosen start menu is stored as 2; LoadSettings takes any non-zero value as chosen.
    settings.startMenu = m_menuBar.m_startMenu > 0 ? 2 : 0;
    if (m_opc.GetSafeHwnd())
        m_opc.SaveSettings();
    return flags;
}

// In edit mode the step goes to the highlighted entry's page. Otherwise the highlight moves one
// line up and wraps from the first entry, or from no selection (-1), to the last, index 5.
void CGeneralSettingsDlg::Up()
{
    if (m_editMode) {
        switch (Selection()) {
        case kLanguage:
            m_language.Up();
            break;
        case kChannel1:
            m_channel1.UpDownHandler(1);
            break;
        case kChannel2:
            m_channel2.UpDownHandler(1);
            break;
        case kAccessRights:
            m_rights.Up();
            break;
        case kMenuBar:
            m_menuBar.ToggleRowBack();
            break;
        case kOpc:
            m_opc.Up();
            break;
        default:
            break;
        }
        return;
    }
    m_entryIndex = m_entryIndex <= 0 ? kEntries - 1 : m_entryIndex - 1;
    // LB_SETCURSEL sends no LBN_SELCHANGE, so the page has to be switched here, and the main
    // dialog gets no key press from this move.
    SendDlgItemMessage(kEntryList, LB_SETCURSEL, static_cast<WPARAM>(m_entryIndex), 0);
    ShowSelectedPage();
}

// The counterpart of Up: channel pages get 0 instead of 1, and the list wraps from index 5 to 0.
void CGeneralSettingsDlg::Down()
{
    if (m_editMode) {
        switch (Selection()) {
        case kLanguage:
            m_language.Down();
            break;
        case kChannel1:
            m_channel1.UpDownHandler(0);
            break;
        case kChannel2:
            m_channel2.UpDownHandler(0);
            break;
        case kAccessRights:
            m_rights.Down();
            break;
        case kMenuBar:
            m_menuBar.ToggleRow();
            break;
        case kOpc:
            m_opc.Down();
            break;
        default:
            break;
        }
        return;
    }
    m_entryIndex = m_entryIndex >= kEntries - 1 ? 0 : m_entryIndex + 1;
    SendDlgItemMessage(kEntryList, LB_SETCURSEL, static_cast<WPARAM>(m_entryIndex), 0);
    ShowSelectedPage();
}

// Moves between the fields of the highlighted entry's page without testing m_editMode. The
// language page needs no direction because its mark alternates between two fields.
void CGeneralSettingsDlg::Jump(int direction)
{
    switch (Selection()) {
    case kLanguage:
        m_language.Jump();
        break;
    case kChannel1:
        m_channel1.Jump(direction);
        break;
    case kChannel2:
        m_channel2.Jump(direction);
        break;
    case kAccessRights:
        m_rights.Jump(direction);
        break;
    case kMenuBar:
        m_menuBar.MoveRow(direction);
        break;
    case kOpc:
        m_opc.Jump(direction);
        break;
    default:
        break;
    }
}

void CGeneralSettingsDlg::HidePages()
{
    for (int entry = 0; entry < kEntries; ++entry) {
        if (CDialog* page = Page(entry); page && page->GetSafeHwnd())
            page->ShowWindow(SW_HIDE);
    }
}

void CGeneralSettingsDlg::ToggleEditMode()
{
    m_editMode = !m_editMode;
    // In either mode the frame shows the page of the highlighted entry (the hint while none is).
    ShowSelectedPage();
}

// Hides all pages and shows the hint first, then swaps the hint for the page if that page has a
// window. It also brings m_entryIndex in line with the list, which a mouse click may have changed
// and from which Up and Down count. Without a selection it returns early and the frame keeps its
// last title.
void CGeneralSettingsDlg::ShowSelectedPage()
{
    CWnd* frame = GetDlgItem(kPageFrame);
    if (!frame->IsWindowVisible())
        frame->ShowWindow(SW_SHOW);
    HidePages();
    GetDlgItem(kHint)->ShowWindow(SW_SHOW);
    m_entryIndex = Selection();
    if (m_entryIndex < 0 || m_entryIndex >= kEntries)
        return;
    if (CDialog* page = Page(m_entryIndex); page && page->GetSafeHwnd()) {
        GetDlgItem(kHint)->ShowWindow(SW_HIDE);
        page->ShowWindow(SW_SHOW);
    }
    frame->SetWindowText(GetText(kEntryTexts[m_entryIndex].caption).GetString());
}

// Edit mode sends 255, a number outside the menu bar's positions 0 to 7; selection mode sends
// position 5. The page is shown afterwards in both cases, because the highlight may have moved.
void CGeneralSettingsDlg::OnSelChangeEntryList()
{
    PressMainKey(m_editMode ? 255 : 5);
    ShowSelectedPage();
}

void CGeneralSettingsDlg::PressMainKey(int position)
{
    m_main.OnButtonEvent(1, position, 1);
}

// The base class is left out on purpose: CDialog::OnOK would end the dialog at once, whereas here
// the main dialog's key at position 7 takes over.
void CGeneralSettingsDlg::OnOK()
{
    PressMainKey(7);
}

void CGeneralSettingsDlg::OnCancel()
{
    PressMainKey(6);
}

void CGeneralSettingsDlg::OnClickedDeviceConfigurator()
{
    StartNodesetup();
}

void CGeneralSettingsDlg::OnClickedProxyConfigurator()
{
    StartRelaysetup();
}

// A null pointer or another notification code is ignored; after that the control id tells the two
// links apart.
LRESULT CGeneralSettingsDlg::OnCtrlNotify(WPARAM /*wParam*/, LPARAM lParam)
{
    const auto* notify = reinterpret_cast<const CZRCtrlNotify*>(lParam);
    if (notify == nullptr || notify->m_nCode != kZRCtrlNotifyLinkClicked)
        return 0;
    if (notify->m_nCtrlID == static_cast<UINT>(kDeviceConfiguratorLink))
        OnClickedDeviceConfigurator();
    else if (notify->m_nCtrlID == static_cast<UINT>(kProxyConfiguratorLink))
        OnClickedProxyConfigurator();
    return 0;
}

// The main dialog sees F1 to F8 first, on press and on release, so its keys also work while this
// window has the focus. A key it does not consume gets the normal dialog handling.
BOOL CGeneralSettingsDlg::PreTranslateMessage(MSG* msg)
{
    if ((msg->message == WM_KEYDOWN || msg->message == WM_KEYUP) && msg->wParam >= VK_F1 && msg->wParam <= VK_F8 &&
        m_main.PreTranslateMessage(msg))
        return TRUE;
    return CDialog::PreTranslateMessage(msg);
}
