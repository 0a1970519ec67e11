/*
 * Hosts the Tarvos control above a bar of function keys and steers both. The constructor reads the
 * settings and fills the menus, OnCreate makes the control, OnInitDialog places control and bar,
 * and the bus opens only after a first paint or a hide. Events of the control fill the softkey
 * arrays, which UpdateMenuBar merges with the program's current menu into the shown arrays. A key
 * press comes back through OnButtonEvent and goes to RunCommand or on to the control. The first
 * state report settles the access level and the first page, after a password where one is asked.
 * Closing the window and the exit commands both pass through EndProgram.
 */
#include "vqapp/cockpit/CockpitDlg.h"

#include "platform/com/DispatchTable.h"
#include "platform/com/Guid.h"
#include "platform/ui/DialogClass.h"
#include "platform/ui/UiServices.h"
#include "vqapp/cockpit/AboutDlg.h"
#include "vqapp/cockpit/GeneralSettingsDlg.h"
#include "platform/ui/SystemNotifications.h"
#include "vqapp/cockpit/CockpitIds.h"
#include "vqapp/cockpit/CockpitLog.h"
#include "vqapp/cockpit/CommandLineOptions.h"
#include "vqapp/cockpit/DefaultFiles.h"
#include "vqapp/cockpit/KeyTrap.h"
#include "vqapp/cockpit/PasswordDlg.h"
#include "vqapp/cockpit/SettingsSaveReport.h"
#include "vqapp/cockpit/ViewerStarter.h"
#include "vqapp/cockpit/WindowGeometryAndStyle.h"
#include "vqapp/cockpit/XMLImportDlg.h"
#include "vqapp/cockpit/CockpitXMLDocument.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/ToolStarters.h"
#include "vqlib/vqbas/config/AccessLevel.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"
#include "vqlib/vqbas/util/ZRFileSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

// The control's event interface.
constexpr const char* kTarvosEventsId = "{EFEE0A91-750F-4967-BE6C-35A1FAC14423}";

// Ties the control's event numbers to the handlers of this class. The table is built once, at the
// first call, and holds no dialog; OnCreate binds it to its own object. The numbers are the
// control's dispatch ids, so they must stay with their handlers even when lines are reordered.
const platform::com::DispatchTable<CCockpitDlg>& SinkMap()
{
    using platform::com::Method;
    static const platform::com::DispatchTable<CCockpitDlg> sink(
        platform::GuidFromString(kTarvosEventsId).value_or(GUID_NULL), "CCockpitDlg events",
        {
            Method<&CCockpitDlg::OnUpdateSoftkeyList>(1, "UpdateSoftkeyList"),
            Method<&CCockpitDlg::OnActiveXState>(2, "ActiveXState"),
            Method<&CCockpitDlg::OnNewAccessLevel>(3, "NewAccessLevel"),
            Method<&CCockpitDlg::OnResetSoftkeyList>(4, "ResetSoftkeyList"),
            Method<&CCockpitDlg::OnAddSoftkey>(5, "AddSoftkey"),
            Method<&CCockpitDlg::OnDeleteSoftkey>(6, "DeleteSoftkey"),
            Method<&CCockpitDlg::OnChangeSoftkey>(7, "ChangeSoftkey"),
            Method<&CCockpitDlg::OnNewLanguageSelected>(9, "NewLanguageSelected"),
        });
    return sink;
}

// The control hands over plain pointers; a null one becomes an empty caption here.
CString Text(LPCSTR text)
{
    return CString(text ? text : "");
}

// The caption of an icon name without its ending ("X.ico" for a disabled key, ".ico" else).
CString WithoutIconEnding(CString icon, const char* ending)
{
    // With the ending "X.ico", "STARTX.ico" becomes "START". The length test comes first, so a
    // name shorter than the ending is returned as it is.
    const int length = static_cast<int>(std::char_traits<char>::length(ending));
    if (icon.GetLength() >= length && icon.Right(length) == ending)
        icon = icon.Left(icon.GetLength() - length);
    return icon;
}

}  // namespace

// Painting, showing, display changes and power messages are not in this map: WindowProc looks at
// them first and then passes them on.
BEGIN_MESSAGE_MAP(CCockpitDlg, CDialog)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_CLOSE()
ON_WM_SYSCOMMAND()
ON_WM_TIMER()
ON_MESSAGE(WM_BUTTONEVENT, OnButtonEventMessage)
ON_MESSAGE(WM_HOOKEVENT, OnHookEvent)
ON_MESSAGE(WM_RETIREDIALOGS, OnRetireDialogs)
ON_MESSAGE(WM_OPENBUS, OnOpenBus)
END_MESSAGE_MAP()

bool CCockpitDlg::RegisterTemplates()
{
    // CloseOtherInstances in the application finds running windows by this class name. If the
    // registration fails, the template is left without the class and the false result makes
    // startDialog stop before a dialog is built.
    const bool classRegistered = platform::RegisterDialogWindowClass(kCockpitWindowClass) != FALSE;
    platform::DialogTemplate main;
    main.style =
        WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | DS_SETFONT;
    main.exStyle = WS_EX_APPWINDOW;
    main.cx = 320;
    main.cy = 180;
    main.fontName = "MS Sans Serif";
    main.fontPoints = 8;
    platform::RegisterDialogTemplate(IDD_COCKPIT_DIALOG, main);
    platform::SetDialogTemplateClass(IDD_COCKPIT_DIALOG, classRegistered ? kCockpitWindowClass : nullptr);
    CMenuBar::RegisterTemplate();
    CAboutDlg::RegisterTemplate();
    CGeneralSettingsDlg::RegisterTemplates();
    CXMLImportDlg::RegisterTemplate();
    platform::RegisterStringResource(IDS_ABOUTBOX, "Inf&o über Cockpit...");
    return classRegistered;
}

CCockpitDlg::CCockpitDlg(const CommandLineOptions& options, CWnd* parent)
    : CDialog(IDD_COCKPIT_DIALOG, parent), m_options(options)
{
    // Positions count from 1 to 4, their slots from 0 to 3. One that is missing from the
    // configuration or cannot be read starts as a 400 x 400 rectangle at the origin.
    for (int n = 1; n <= 4; ++n) {
        if (!LoadWindowPosition(n))
            m_windowPositions[static_cast<size_t>(n - 1)] = RECT{0, 0, 400, 400};
    }
    WriteDefaultFiles();
    // Must run before InitProgramMenus: it selects the language, and the menu captions are looked
    // up with GetText as the menus are filled.
    ReadIniFile();
    InitProgramMenus();
    m_menuBar.SetOnlineHelpHandler([this] { ShowOnlineHelp(); });
}

CCockpitDlg::~CCockpitDlg() = default;

// Reads the program settings and hands the bar's part to the bar. A failed read is reported but
// does not stop the start: the program goes on with what the two structures hold after the call.
void CCockpitDlg::ReadIniFile()
{
    MenuBarIniSettings bar;
    const CString path = GetIniFilePath();
    if (!ReadProgramSettings(path.GetString(), m_settings, bar))
        ::MessageBox(nullptr, GetText("ERROR_INIFILE_VERSION").GetString(), kCockpitTitle, MB_ICONHAND);
    m_menuBar.SetKeyRange(bar.firstKey, bar.showKeyCode);
    m_menuBar.SetKeyOffset(bar.keyOffset);
    m_menuBar.SetForceVisibleButtons(bar.forceVisibleButtons);
    m_menuBar.SetDisableSpecialKeys(bar.disableSpecialKeys);
    if (!::SelectLanguage(m_settings.language.GetString())) {
        ::MessageBox(nullptr,
                     "Failed to load language database?! Please validate your installation.\nPress OK to exit.",
                     kCockpitTitle, MB_ICONHAND);
        // The constructor cannot refuse the start, so it leaves this flag; OnCreate returns -1 on
        // it and the window is not created.
        m_languageDatabaseFailed = 1;
    }
}

// Fills one key of a menu. With a text key the caption is translated and the key is kept, so that
// UpdateMenuTexts can translate it again after a language change; a literal, such as an icon name
// or a digit, leaves the text key empty and is never translated. A key is owned by the program
// unless its code is kNoKey; code 0 is a real key, which leads back to menu 0.
void CCockpitDlg::SetMenuKey(int menu, int position, DWORD code, const char* textKey, const char* literal)
{
    ProgramKey& key = m_menus[static_cast<size_t>(menu)][static_cast<size_t>(position)];
    key.code = code;
    key.textKey = textKey ? textKey : "";
    key.caption = textKey ? GetText(textKey) : CString(literal ? literal : "");
    key.owned = code != kNoKey;
}

// A code carries the needed access level in its top byte and the command in the lower 24 bits.
// 0x03000002 needs level 3 and runs command 2. RunCommand lists the same commands in decimal:
// 0x1001 here is 4097 there, 0x1018 is 4120. Commands 0 to 4 are also the number of the menu shown
// next, so 0x02000004 opens menu 4 from level 2 on.
void CCockpitDlg::InitProgramMenus()
{
    SetMenuKey(0, 6, 0x00000001, "PROGRAM_SETTINGS");
    SetMenuKey(0, 7, 0x00001001, "MENU_EXIT");
    SetMenuKey(1, 0, 0x03000002, "MENU_EDIT_GENERAL_SETTINGS");
    SetMenuKey(1, 1, 0x02000004, "PAGE_SELECT");
    SetMenuKey(1, 2, 0x00001018, nullptr, "");
    SetMenuKey(1, 3, 0x03001014, "CREATE_SERIES_STARTUP");
    SetMenuKey(1, 4, 0x03001015, "IMPORT_SERIES_STARTUP");
    SetMenuKey(1, 6, 0x00001003, "SHOW_APP_INFO");
    SetMenuKey(1, 7, 0x00000000, "MENU_BACK");
    SetMenuKey(2, 0, 0x0000100A, nullptr, "IDI_UP");
    SetMenuKey(2, 1, 0x0000100B, nullptr, "IDI_DOWN");
    SetMenuKey(2, 5, 0x0000100C, "MENU_SELECT");
    SetMenuKey(2, 6, 0x0000100D, "MENU_CANCEL");
    SetMenuKey(2, 7, 0x0000100E, "MENU_OK");
    SetMenuKey(3, 0, 0x0000100F, nullptr, "IDI_UP");
    SetMenuKey(3, 1, 0x00001010, nullptr, "IDI_DOWN");
    SetMenuKey(3, 2, 0x00001011, nullptr, "IDI_INC");
    SetMenuKey(3, 3, 0x00001012, nullptr, "IDI_DEC");
    SetMenuKey(3, 4, 0x00001013, "MENU_BACK_TO_SELECTION");
    SetMenuKey(3, 6, 0x0000100D, "MENU_CANCEL");
    SetMenuKey(3, 7, 0x0000100E, "MENU_OK");
    // The top byte 0x10 asks for level 16, above the start levels 0 to 3, so the arrow shows
    // disabled while the first page group is open. SetPageGroupKeys swaps this code as the group
    // changes.
    SetMenuKey(4, 0, 0x10001016, nullptr, "IDI_LEFTARROW");
    for (int k = 1; k <= 5; ++k) {
        CString digit;
        digit.Format("%d", k);
        // Keys 1 to 5 get the codes 0x1004 to 0x1008, which are the commands 4100 to 4104 of
        // RunCommand.
        SetMenuKey(4, k, 0x00001003 + static_cast<DWORD>(k), nullptr, digit.GetString());
    }
    SetMenuKey(4, 6, 0x00001017, nullptr, "IDI_RIGHTARROW");
    SetMenuKey(4, 7, 0x00000001, "MENU_BACK");
}

void CCockpitDlg::UpdateMenuTexts()
{
    for (auto& menu : m_menus) {
        for (ProgramKey& key : menu) {
            if (!key.textKey.IsEmpty())
                key.caption = GetText(key.textKey.GetString());
        }
    }
    if (m_noExit)
        m_menus[0][7].caption.Empty();
}

int CCockpitDlg::OnCreate(LPCREATESTRUCT create)
{
    // Returning -1 fails the creation before OnInitDialog is reached. startDialog tells this case
    // by InitialisationEntered and then shows its message about the control's registration.
    if (CDialog::OnCreate(create) == -1 || m_languageDatabaseFailed)
        return -1;
    // The window has its handle by now, so the handler of startDialog can give it to the
    // single-instance guard.
    if (m_windowCreated)
        m_windowCreated(this);
    // The control comes with the window, as a control of the template would: a class that is
    // not registered at all fails the creation.
    const std::optional<GUID> clsid = platform::GuidFromString(kTarvosControlClassId);
    if (!clsid || platform::com::RegisteredServerPath(*clsid).empty())
        return -1;
    const RECT rect{0, 0, 400, 300};
    // A registered control that still cannot be created does not fail the window here:
    // OnInitDialog finds it without a handle and ends the program through OnControlMissing. Events
    // are connected only to a control that exists.
    if (m_tarvos.Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, this, IDC_TARVOS))
        m_tarvos.AdviseEvents(SinkMap().Bind(this));
    return 0;
}

BOOL CCockpitDlg::OnInitDialog()
{
    m_initialisationEntered = 1;
    CDialog::OnInitDialog();
    if (!InstallHook(m_hWnd))
        COCKPIT_LOG(LOGLEVEL_ERROR, "Unable to install the hook!");

    // The geometry has to be applied before the window and client rectangles are read below, since
    // the layout and the rectangle restored on a display change come from them.
    WindowGeometryAndStyle geometry(m_options);
    geometry.setUp();
    geometry.apply(*this);
    SetWindowText(geometry.title());
    m_viewerMode = m_options.m_mode == 1 ? 1 : 0;
    // A viewer records how it was started. A normal instance that closes it at start-up marks this
    // state for a restart, and its ExitInstance can then bring the viewer back.
    if (m_viewerMode) {
        CViewerStarter& viewer = GetViewerStarter();
        viewer.CaptureEnvironment();
        viewer.CaptureProgramDirectory();
        viewer.CaptureCommandLine(m_options.m_commandLine);
        viewer.SaveState();
        m_menuBarShown = 0;
    }
    m_watch.SetUp();
    if (m_options.m_noMenu)
        m_menuBarShown = 0;
    // A layer outside 0 to 99 is ignored and the current page stays. The page is selected later,
    // by StartAtFirstReport.
    if (m_options.m_layer >= 0 && m_options.m_layer <= 99)
        m_currentPage = m_options.m_layer;
    if (m_options.m_startModule >= 0 && m_options.m_startPage >= 0)
        m_tarvos.SetStartPage(static_cast<short>(m_options.m_startModule), static_cast<short>(m_options.m_startPage));
    if (m_options.m_noExit) {
        // All three fields are needed: without a code UpdateMenuBar leaves this place of menu 0 to
        // the control, and without a text key a language change cannot bring the caption back.
        m_noExit = 1;
        m_menus[0][7].code = kNoKey;
        m_menus[0][7].caption.Empty();
        m_menus[0][7].textKey.Empty();
    }
    m_autodisable = m_options.m_autodisable;
    m_closeOnHide = m_options.m_closeOnHide;
    if (m_options.m_panelPC)
        m_panelPC = 1;
    // Gives the key that InitProgramMenus left blank its caption. Setting the text key too lets it
    // follow later language changes.
    if (m_panelPC) {
        m_menus[1][2].textKey = "OSK";
        m_menus[1][2].caption = GetText("OSK");
    }
    // -1 means that the command line gave no address, so the one from the settings stays. This
    // must come before SelectCommMedia, which passes the address on.
    if (m_options.m_pcAddress != -1)
        m_settings.pcAddress = m_options.m_pcAddress;
    SelectCommMedia();

    if (!m_tarvos.GetSafeHwnd()) {
        OnControlMissing();
        return TRUE;
    }
    if (m_settings.useOpcLanguage)
        m_tarvos.SelectLanguage("opc");

    GetWindowRect(&m_initialRect);
    CRect client;
    GetClientRect(&client);
    // A client height of 768 gives a bar height of 45 and a top at 768 - 45 - 2 = 721; the control
    // is then 720 pixels high and the bar takes the remaining 47. From 1024 pixels on, the bar
    // height is a twentieth of the screen's height, 54 on a screen 1080 high.
    m_barHeight = client.Height() < 1024 ? 45 : GetSystemMetrics(SM_CYSCREEN) / 20;
    const int barTop = client.Height() - m_barHeight - 2;
    if (m_menuBarShown)
        m_tarvos.MoveWindow(0, 0, client.Width(), barTop - 1);
    else
        m_tarvos.MoveWindow(0, 0, client.Width(), client.Height());

    // The first window needs no bus: opening the channels (the serial port prepared, the reader
    // started) waits until the window's first picture is out.
    m_busOpening = BusOpening::kWaitingForPaint;

    m_menuBar.Create(IDD_MENUBAR, this);
    m_menuBar.SetNumberOfButtons(m_settings.numberOfButtons);
    m_menuBar.MoveWindow(0, barTop, client.Width(), client.Height() - barTop);
    m_menuBar.ShowWindow(m_menuBarShown ? SW_SHOW : SW_HIDE);
    AddSystemMenuEntries();
    UpdateMenuBar();
    return TRUE;
}

// A first channel with medium -1 is not selected at all, while the second channel's setup is
// always handed over, whatever its medium. The PC address travels only with the first channel.
void CCockpitDlg::SelectCommMedia()
{
    const BusSetup setup = BusSetupOf(m_settings);
    if (setup.channel1.medium != -1)
        m_tarvos.SelectCommMedia(setup.pcAddress, setup.channel1.medium, setup.channel1.first.GetString(),
                                 setup.channel1.second.GetString());
    m_tarvos.SelectCommMedia2(setup.channel2.medium, setup.channel2.first.GetString(),
                              setup.channel2.second.GetString());
}

void CCockpitDlg::OnControlMissing()
{
    ::MessageBox(m_hWnd, GetText("OCX_CREATION_ERROR").GetString(), kCockpitTitle, MB_ICONHAND);
    COCKPIT_LOG(LOGLEVEL_ERROR, "Tarvos.ocx could not be created!");
    std::exit(1);
}

void CCockpitDlg::OnSize(UINT type, int cx, int cy)
{
    CDialog::OnSize(type, cx, cy);
    COCKPIT_LOG(LOGLEVEL_DEBUG, "type: %i, x:%i, y:%i", static_cast<int>(type), cx, cy);
    // Sizes that arrive before OnInitDialog has created the bar are left alone; OnInitDialog does
    // the first layout itself.
    if (!m_menuBar.GetSafeHwnd())
        return;
    if (m_menuBarShown) {
        CRect bar;
        m_menuBar.GetClientRect(&bar);
        // The bar keeps the height it has and only moves and widens; the control gets the rest.
        // With a bar of 47, a client area of 1000 x 700 leaves the control 653 pixels.
        const int barHeight = bar.Height();
        if (m_tarvos.GetSafeHwnd())
            m_tarvos.MoveWindow(0, 0, cx, cy - barHeight);
        m_menuBar.MoveWindow(0, cy - barHeight, cx, barHeight);
    } else if (m_tarvos.GetSafeHwnd()) {
        m_tarvos.MoveWindow(0, 0, cx, cy);
    }
    m_menuBar.SetFocus();
}

BOOL CCockpitDlg::PreTranslateMessage(MSG* msg)
{
    // The shortcut filter sees key messages first, whichever window they are for. The bar is next:
    // it gets those keys as well, but other messages only when they are meant for its own window.
    // The first one to return TRUE ends the way of the message.
    const bool key = msg->message == WM_KEYDOWN || msg->message == WM_KEYUP;
    if (key && m_keyFilter && m_keyFilter(msg))
        return TRUE;
    if (m_menuBar.GetSafeHwnd() && (key || msg->hwnd == m_menuBar.GetSafeHwnd()) && m_menuBar.PreTranslateMessage(msg))
        return TRUE;
    return CDialog::PreTranslateMessage(msg);
}

void CCockpitDlg::ShowOnlineHelp()
{
    if (!m_tarvos.GetSafeHwnd())
        return;
    CString file;
    CString topic;
    m_tarvos.OnlineHelp(file, topic);
    if (topic.IsEmpty())
        return;
    // The help opens in the desktop's viewer, outside the program: no help window is held, so
    // the hook's Escape and End have nothing to close.
    const CString path = GetHelpDirectory() + "/" + file;
    COCKPIT_LOG(LOGLEVEL_DEBUG, "online help %s::/%s", path.GetString(), topic.GetString());
    if (!OpenURL((CString("file://") + path).GetString()))
        COCKPIT_LOG(LOGLEVEL_WARNING, "the help %s could not be opened", path.GetString());
}

void CCockpitDlg::EndProgram()
{
    // Set before the control is switched off: its closing connection still sends reports, and
    // OnActiveXState must not take one for a first report. A WM_OPENBUS still in the queue is
    // stopped by the same flag.
    m_ended = 1;
    RemoveHook();
    RetireDialog(std::move(m_aboutDlg));
    RetireDialog(std::move(m_settingsDlg));
    RetireDialog(std::move(m_importDlg));
    if (m_tarvos.GetSafeHwnd())
        m_tarvos.EnableActiveX(0);
    EndDialog(0);
}

void CCockpitDlg::OnClose()
{
    COCKPIT_LOG(LOGLEVEL_DEBUG, "MW_CLOSE message received ... running handler");
    EndProgram();
    CDialog::OnClose();
}

// Ctrl+End is the way out when the bar, and with it the exit key, is hidden. With the bar shown it
// does nothing here, and IsExitAllowed can refuse it. The bit 0x8000 tells that Ctrl is held down.
LRESULT CCockpitDlg::OnHookEvent(WPARAM wParam, LPARAM)
{
    // No help window is ever held here (help opens outside the program), so Escape and End
    // alone have nothing to close.
    if (wParam == VK_END && (GetKeyState(VK_CONTROL) & 0x8000) != 0 && !m_menuBarShown && IsExitAllowed()) {
        COCKPIT_LOG(LOGLEVEL_DEBUG, "CCockpitDlg::OnHookEvent: PreTranslateMessage QuitApplication");
        QuitApplication();
    }
    return 0;
}

// Looks at messages before the message map does. Each one still goes on to CDialog::WindowProc, so
// OnSize and the other handlers run as well.
LRESULT CCockpitDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SIZE:
        if (m_autodisable && (wParam == SIZE_RESTORED || wParam == SIZE_MAXIMIZED || wParam == SIZE_MAXSHOW))
            Autodisable(true);
        else if (m_autodisable && (wParam == SIZE_MINIMIZED || wParam == SIZE_MAXHIDE))
            Autodisable(false);
        break;
    case WM_PAINT:
        // Only posts the request: the window paints first, and the bus opens when the message loop
        // gets to WM_OPENBUS. Later paints find the state changed and post nothing.
        PostBusOpening();
        break;
    case WM_SHOWWINDOW:
        if (wParam == 0)
            PostBusOpening();  // a window hidden before its first paint goes on the bus all the same
        if (m_autodisable)
            Autodisable(wParam != 0);
        break;
    case WM_DISPLAYCHANGE: {
        COCKPIT_LOG(LOGLEVEL_DEBUG, "WM_DISPLAYCHANGE(WPARAM:0x%X, LPARAM:0x%X)", static_cast<unsigned>(wParam),
                    static_cast<unsigned>(lParam));
        // Puts the window back to the rectangle it had at the start, also when the operator has
        // moved or resized it since.
        MoveWindow(&m_initialRect);
        if (m_tarvos.GetSafeHwnd())
            m_tarvos.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        CRect now;
        GetWindowRect(&now);
        COCKPIT_LOG(LOGLEVEL_DEBUG, "new window geometry (left, top, right, bottom): %d, %d, %d, %d",
                    static_cast<int>(now.left), static_cast<int>(now.top), static_cast<int>(now.right),
                    static_cast<int>(now.bottom));
        break;
    }
    case WM_POWERBROADCAST:
        if (wParam == PBT_APMSUSPEND) {
            COCKPIT_LOG(LOGLEVEL_INFO, "*** APM: SUSPEND message received ***");
            m_tarvos.EnableActiveX(0);
        } else if (wParam == PBT_APMRESUMECRITICAL || wParam == PBT_APMRESUMESUSPEND ||
                   wParam == PBT_APMRESUMEAUTOMATIC) {
            COCKPIT_LOG(LOGLEVEL_INFO, "*** APM: RESUME message received ***");
            m_tarvos.EnableActiveX(1);
        }
        break;
    default:
        break;
    }
    return CDialog::WindowProc(message, wParam, lParam);
}

void CCockpitDlg::PostBusOpening()
{
    // The state moves on only when the message was really posted; after a failed post the next
    // paint tries again.
    if (m_busOpening == BusOpening::kWaitingForPaint && PostMessage(WM_OPENBUS, 0, 0))
        m_busOpening = BusOpening::kPosted;
}

LRESULT CCockpitDlg::OnOpenBus(WPARAM, LPARAM)
{
    if (m_busOpening != BusOpening::kPosted)
        return 0;
    // Cleared before the control is enabled, so a second WM_OPENBUS does nothing. One that nobody
    // posted through PostBusOpening is turned away above.
    m_busOpening = BusOpening::kNone;
    if (!m_ended && m_tarvos.GetSafeHwnd())
        m_tarvos.EnableActiveX(1);
    return 0;
}

// Waits for m_started, so showing the window at start-up does not open the bus ahead of OnOpenBus.
// The control is called only when its state has to change; repeated size and show messages cost
// nothing more than the query.
void CCockpitDlg::Autodisable(bool shown)
{
    if (!m_tarvos.GetSafeHwnd() || !m_started)
        return;
    const long enabled = m_tarvos.IsEnabled();
    if (shown && enabled == 0)
        m_tarvos.EnableActiveX(1);
    else if (!shown && enabled == 1)
        m_tarvos.EnableActiveX(0);
}

void CCockpitDlg::OnSysCommand(UINT id, LPARAM lParam)
{
    // The four position entries follow each other: IDM_POSITION1 + 2 saves position 3. Other ids,
    // closing the window among them, go to the base class.
    if (id == IDM_ABOUTBOX)
        OpenInformationDialog();
    else if (id >= IDM_POSITION1 && id <= IDM_POSITION1 + 3)
        SaveWindowPosition(static_cast<int>(id - IDM_POSITION1) + 1);
    else
        CDialog::OnSysCommand(id, lParam);
}

void CCockpitDlg::OnTimer(UINT_PTR id)
{
    if (id == CWindowWatch::kTimerId)
        m_watch.Tick();
    else
        m_watch.RunCommand(id);
    CDialog::OnTimer(id);
}

void CCockpitDlg::SaveWindowPosition(int n)
{
    RECT rect;
    GetWindowRect(&rect);
    // Kept in memory first, so the position holds for this run even if saving it fails. The text
    // written below, such as "10,20,410,420" under "_1", has the form LoadWindowPosition reads.
    m_windowPositions[static_cast<size_t>(n - 1)] = rect;
    CString value;
    value.Format("%d,%d,%d,%d", static_cast<int>(rect.left), static_cast<int>(rect.top), static_cast<int>(rect.right),
                 static_cast<int>(rect.bottom));
    CString name;
    name.Format("_%d", n);
    // The operator asked for this save: one that fails is said, not dropped.
    CString what;
    what.Format("the window position %d", n);
    CSettingsSaveReport report;
    CVQXMLConfig config;
    if (!config.Open())
        report.Failed(what.GetString(), config.GetErrorText());
    else if (!config.SetString("system_4700", name.GetString(), value.GetString()) || !config.Save())
        report.Failed(what.GetString(), config.GetErrorText());
    report.Tell(m_hWnd);
}

bool CCockpitDlg::LoadWindowPosition(int n)
{
    CVQXMLConfig config;
    if (!config.Open())
        return false;
    CString name;
    name.Format("_%d", n);
    const CString value = config.GetString("system_4700", name.GetString(), "");
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    // Accepts only a value with four numbers. "10,20,410" gives three, an absent entry none; both
    // return false and leave the slot to the caller's default.
    if (std::sscanf(value.GetString(), "%d,%d,%d,%d", &left, &top, &right, &bottom) != 4)
        return false;
    m_windowPositions[static_cast<size_t>(n - 1)] = RECT{left, top, right, bottom};
    return true;
}

void CCockpitDlg::QuitApplication()
{
    COCKPIT_LOG(LOGLEVEL_DEBUG, "quit application called");
    EndProgram();
}

// The level as a small number for the control: 0x02000000 becomes 2. While the password dialog is
// open it is 0, whatever level is stored.
long CCockpitDlg::Security() const
{
    return m_passwordDialogOpen ? 0 : static_cast<long>(m_accessLevel >> 24);
}

void CCockpitDlg::SelectPageByNumber(int n)
{
    if (m_currentPage == 100 || !m_started)
        return;
    m_tarvos.SelectPage(n, 0, 0, 0, 0, 1, Security(), 0);
    m_currentPage = n;
}

// --- Events of the control ----------------------------------------------------------------

void CCockpitDlg::OnUpdateSoftkeyList()
{
    UpdateMenuBar();
}

void CCockpitDlg::OnResetSoftkeyList()
{
    // Only the captions go; the bar keeps showing the old ones until the next UpdateMenuBar. An
    // empty caption also frees its place for a key of the program's menu 0.
    for (CString& caption : m_controlCaption)
        caption.Empty();
}

void CCockpitDlg::OnAddSoftkey(LPCSTR, LPCSTR caption, LPCSTR icon, LONG position, short, short enabled, LONG)
{
    if (position < 1 || position > kKeys)
        return;
    // The control counts positions from 1, the arrays from 0. An icon name takes precedence over
    // the caption, and a disabled key's "X.ico" is cut so that it has the same caption as the
    // enabled one.
    const size_t index = static_cast<size_t>(position - 1);
    if (icon && *icon)
        m_controlCaption[index] = WithoutIconEnding(Text(icon), enabled ? ".ico" : "X.ico");
    else
        m_controlCaption[index] = Text(caption);
    m_controlEnabled[index] = enabled;
}

void CCockpitDlg::OnChangeSoftkey(LPCSTR, LPCSTR caption, LPCSTR icon, LONG position, short, short enabled, LONG)
{
    if (position < 1 || position > kKeys)
        return;
    const size_t index = static_cast<size_t>(position - 1);
    m_controlCaption[index] = (icon && *icon) ? WithoutIconEnding(Text(icon), ".ico") : Text(caption);
    m_controlEnabled[index] = enabled;
}

void CCockpitDlg::OnDeleteSoftkey(LPCSTR key)
{
    // Text that does not start with a number reads as 0, as null does, and changes nothing.
    const int n = std::atoi(key ? key : "");
    if (n >= 1 && n <= 7)
        m_controlCaption[static_cast<size_t>(n)].Empty();
}

void CCockpitDlg::OnNewLanguageSelected(LPCSTR language)
{
    COCKPIT_LOG(LOGLEVEL_DEBUG, "new language: %s", language ? language : "");
    // The menu texts come first, because UpdateMenuBar copies the captions as they are at that
    // moment.
    UpdateMenuTexts();
    UpdateMenuBar();
}

void CCockpitDlg::OnNewAccessLevel(LONG accessLevel)
{
    // Holds the level in the top byte, as the key codes do. A press is checked against the new
    // level at once; the look of the keys follows at the next UpdateMenuBar.
    m_accessLevel = static_cast<DWORD>(accessLevel);
}

void CCockpitDlg::OnActiveXState(short state)
{
    // Taken before StartAtFirstReport, which can set m_started; the start-menu step at the end
    // asks for the state on entry.
    const int wasStarted = m_started;
    // While the password is asked, further reports wait for its answer: the start level and
    // the first page come only with an accepted password. Once the program has ended (a refused
    // start), the reports of the closing connection start nothing.
    if (!m_started && !m_passwordDialogOpen && !m_ended)
        StartAtFirstReport();
    if (m_started && m_menuBarShown && g_pLogCockpit) {
        const CString connecting = GetText("CONNECTING");
        const auto logChannel = [&](int medium, const CString& port, const CString& baud, const CString& ip,
                                    const CString& tcpPort) {
            // A medium that is neither serial nor TCP writes no line.
            if (medium == kProgramMediumSerial)
                g_pLogCockpit->LogEvent(LOGLEVEL_INFO, "%s COM%s @ %s Baud...", connecting.GetString(),
                                        port.GetString(), baud.GetString());
            else if (medium == kProgramMediumTcp)
                g_pLogCockpit->LogEvent(LOGLEVEL_INFO, "%s %s:%s...", connecting.GetString(), ip.GetString(),
                                        tcpPort.GetString());
        };
        const ProgramSettings& s = m_settings;
        if (state) {
            logChannel(s.medium1, s.portNumber, s.baudRate, s.ipAddress, s.tcpPort);
            if (s.secondChannelUsed)
                logChannel(s.medium2, s.portNumber2, s.baudRate2, s.ipAddress2, s.tcpPort2);
        } else {
            g_pLogCockpit->LogEvent(LOGLEVEL_ERROR, "%s", GetText("CONNECTION_FAILED").GetString());
        }
    }
    if (m_settings.startMenu == 2 && !wasStarted)
        m_tarvos.SoftkeyEvent(1, 1, 1);
}

void CCockpitDlg::StartAtFirstReport()
{
    CVQXMLConfig config;
    if (!config.Open())
        return;  // the next report tries again
    bool special = false;
    bool askPassword = kDefaultPasswordAtStart;
    int level = kDefaultStartLevel;
    config.GetStartLevel(special, askPassword, level);
    config.Close();
    static constexpr const char* kLevelNames[] = {"OBSERVER", "OPERATOR", "EXPERT", "ADMINISTRATOR"};
    DWORD startLevel = m_accessLevel;  // special mode: the level is not taken from the entry
    CString caption;
    if (!special) {
        // An unknown level falls back to observer, the lowest, which also keeps the index into
        // kLevelNames in range. Level 3 becomes 0x03000000, the form the key codes are compared
        // with.
        if (level < 0 || level > 3)
            level = 0;
        startLevel = static_cast<DWORD>(level) << 24;
        caption = GetText(kLevelNames[level]);
    }
    if (!askPassword) {
        m_accessLevel = startLevel;
        m_tarvos.SelectPage(m_currentPage, 0, 0, 0, 0, 1, Security(), 0);
        m_started = 1;
        return;
    }
    // Set before the page is selected and the dialog runs: the dialog has its own message loop, in
    // which more reports of the control can arrive, and without the flag each would ask for the
    // password again.
    m_passwordDialogOpen = 1;
    m_accessLevel = 0;  // observer until the password is accepted
    m_tarvos.SelectPage(0, 0, 0, 0, 0, 1, 0, 0);
    CPasswordDlg password(this);
    CPasswordDlg::RegisterTemplate();
    password.SetLevel(caption, startLevel);
    if (m_panelPC)
        StartOnScreenKeyboard();  // a panel PC has no keyboard to type the password with
    const INT_PTR answer = password.DoModal();
    // Has to be cleared before the page is selected below, since Security returns 0 as long as it
    // is set.
    m_passwordDialogOpen = 0;
    if (answer == IDOK && password.CheckPassword()) {
        m_accessLevel = startLevel;
        m_tarvos.SelectPage(m_currentPage, 0, 0, 0, 0, 1, Security(), 0);
        m_started = 1;
    } else if (answer == IDOK) {
        ::MessageBox(m_hWnd, GetText("PASSWORD_REJECTED").GetString(), kCockpitTitle, MB_ICONHAND);
        QuitApplication();
    } else {
        COCKPIT_LOG(LOGLEVEL_DEBUG, "CCockpitDlg::OnActiveXState QuitApplication");
        QuitApplication();
    }
}

// --- Function keys ------------------------------------------------------------------------

void CCockpitDlg::UpdateMenuBar()
{
    const long page = m_tarvos.GetSafeHwnd() ? m_tarvos.GetSelectedPage() : 0;
    // The program's keys appear only when the control leaves its eighth key empty and the page is
    // outside 200 to 299. Otherwise the bar belongs to the control alone, whatever menu is
    // current.
    const bool merge = m_controlCaption[7].IsEmpty() && !(page >= 200 && page <= 299);
    const auto& menu = m_menus[static_cast<size_t>(m_currentMenu)];
    for (size_t k = 0; k < kKeys; ++k) {
        m_shownCaption[k] = m_controlCaption[k];
        m_shownCode[k] = 0;
        m_shownOwned[k] = false;
        m_shownEnabled[k] = m_controlEnabled[k];
        const ProgramKey& key = menu[k];
        // Menu 0 only fills places the control left empty; the other menus replace the control's
        // keys completely.
        if (merge && (m_currentMenu != 0 || (m_controlCaption[k].IsEmpty() && key.code != kNoKey))) {
            m_shownCaption[k] = key.caption;
            m_shownCode[k] = key.code;
            m_shownOwned[k] = key.owned;
            // Compares the level bytes only: a key with code 0x02000004 is disabled at level
            // 0x01000000 and enabled from 0x02000000 on.
            m_shownEnabled[k] = (key.code & 0xFF000000u) <= m_accessLevel ? 1 : 0;
        }
    }
    // The shown arrays are filled even without a bar, because OnButtonEvent decides by them.
    if (!m_menuBar.GetSafeHwnd())
        return;
    m_menuBar.EnableButtons(m_shownEnabled.data());
    m_menuBar.SetCaptions(m_shownCaption.data());
}

LRESULT CCockpitDlg::OnButtonEventMessage(WPARAM wParam, LPARAM lParam)
{
    // The low byte of wParam is the source and the next one the key state: 0x0201 gives source 1
    // and state 2. lParam is the position, counted from 0.
    OnButtonEvent(static_cast<int>(wParam & 0xFF), static_cast<int>(lParam), static_cast<int>((wParam >> 8) & 0xFF));
    return 0;
}

void CCockpitDlg::OnButtonEvent(int source, int position, int keyState)
{
    if (!m_menuBarShown || position < 0 || position >= kKeys)
        return;
    const size_t k = static_cast<size_t>(position);
    // The program's own key runs when source and state are equal. With different values the press
    // goes on to the last step, which passes it to the control in menu 0 and drops it in the other
    // menus.
    if (source == keyState && m_shownOwned[k]) {
        // The key's level is checked again: a key shown disabled runs nothing.
        if ((m_shownCode[k] & 0xFF000000u) > m_accessLevel)
            return;
        const DWORD command = m_shownCode[k] & 0x00FFFFFFu;
        // The command runs before the menu changes: command 2 opens the settings dialog and then
        // shows menu 2. Command 4 has no case in RunCommand and only switches the menu.
        RunCommand(command);
        if (command <= 4) {
            m_currentMenu = static_cast<int>(command);
            UpdateMenuBar();
        }
        return;
    }
    if (m_currentMenu == 0 && m_tarvos.GetSafeHwnd())
        m_tarvos.SoftkeyEvent(static_cast<short>(source), position, static_cast<short>(keyState));
}

// Each of the groups 0 to 3 covers five pages, so group 2 labels its keys 11 to 15 and the last
// page is 20. At either end the arrow that leads nowhere gets the level byte 0x10 and shows
// disabled.
void CCockpitDlg::SetPageGroupKeys()
{
    m_menus[4][0].code = m_pageGroup == 0 ? 0x10001016 : 0x00001016;
    m_menus[4][6].code = m_pageGroup == 3 ? 0x10001017 : 0x00001017;
    for (int k = 1; k <= 5; ++k)
        m_menus[4][static_cast<size_t>(k)].caption.Format("%d", m_pageGroup * 5 + k);
}

void CCockpitDlg::RunCommand(DWORD command)
{
    switch (command) {
    case 1:
        // Entering menu 1 starts the page choice over, so menu 4 opens with pages 1 to 5. The
        // caller redraws the bar.
        m_pageGroup = 0;
        SetPageGroupKeys();
        m_currentMenu = 1;
        break;
    case 4097:
        if (m_settings.askBeforeQuit && ::MessageBox(m_hWnd, GetText("ASK_APP_EXIT").GetString(), kCockpitTitle,
                                                     MB_YESNO | MB_ICONQUESTION) == IDNO)
            return;
        COCKPIT_LOG(LOGLEVEL_DEBUG, "quit application via exit (F8) button");
        EndProgram();
        break;
    case 4100:
    case 4101:
    case 4102:
    case 4103:
    case 4104: {
        // The same sum as the key's caption: in group 2 the third key sends 4102, and 2 * 5 + 3
        // selects page 13.
        const int page = m_pageGroup * 5 + static_cast<int>(command - 4099);
        m_tarvos.SelectPage(page, 0, 0, 0, 0, 1, Security(), 0);
        m_currentPage = page;
        m_currentMenu = 1;
        UpdateMenuBar();
        break;
    }
    case 2:
        OpenGeneralSettingsDialog();
        break;
    case 4099:
        OpenInformationDialog();
        break;
    case 4106:
    case 4107:
        if (m_settingsDlg) {
            UpdateMenuBar();
            if (command == 4106)
                m_settingsDlg->Up();
            else
                m_settingsDlg->Down();
        }
        break;
    case 4108:
        if (m_settingsDlg)
            m_settingsDlg->ToggleEditMode();
        // Menu 3 belongs to the edit mode. There the arrow keys jump (4111 and 4112), while the
        // increase and decrease keys take over Up and Down; 4115 toggles back and returns to menu
        // 2.
        m_currentMenu = 3;
        UpdateMenuBar();
        break;
    case 4109:
        // Cancel retires the dialog without ApplyGeneralSettings, so nothing is taken over from
        // it.
        RetireDialog(std::move(m_settingsDlg));
        m_currentMenu = 1;
        UpdateMenuBar();
        break;
    case 4110:
        if (m_settingsDlg) {
            // The settings are applied while the dialog is still held; after RetireDialog the
            // pointer has been given away.
            ApplyGeneralSettings();
            RetireDialog(std::move(m_settingsDlg));
        }
        m_currentMenu = 1;
        UpdateMenuBar();
        break;
    case 4111:
    case 4112:
        if (m_settingsDlg)
            m_settingsDlg->Jump(command == 4111 ? 0 : 1);
        break;
    case 4113:
    case 4114:
        if (m_settingsDlg) {
            if (command == 4113)
                m_settingsDlg->Up();
            else
                m_settingsDlg->Down();
        }
        break;
    case 4115:
        if (m_settingsDlg)
            m_settingsDlg->ToggleEditMode();
        m_currentMenu = 2;
        UpdateMenuBar();
        break;
    case 4118:
    case 4119:
        // The group stays within 0 to 3, which keeps the page numbers within 1 to 20.
        m_pageGroup = command == 4118 ? std::max(0, m_pageGroup - 1) : std::min(3, m_pageGroup + 1);
        SetPageGroupKeys();
        UpdateMenuBar();
        break;
    case 4116:
        CreateSeriesStartupFile();
        break;
    case 4117:
        ImportSeriesStartupFile();
        break;
    case 4120:
        StartOnScreenKeyboard();
        break;
    default:
        // 0 to 4 switch menus (the caller).
        break;
    }
}
