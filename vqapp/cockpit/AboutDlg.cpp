/*
 * Runs an information window whose lower part, uncovered by mouse clicks, watches and feeds the
 * device bus. OnCreate signs the window up with the bus library and starts the timers;
 * OnInitDialog then cuts the window's height and fills in the texts, so version and notice must be
 * set before the window is created. Posted telegrams pass the filter into the edit fields, while
 * raw frames add to two byte counters that the rate timer shows and empties. Close undoes the
 * registration, timers and send logging, then calls the closed handler.
 */
#include "vqapp/cockpit/AboutDlg.h"

#include "platform/ui/Edit.h"
#include "platform/ui/GdiObjects.h"
#include "platform/ui/RangeCtrls.h"
#include "platform/ui/Static.h"
#include "platform/ui/TextFit.h"

#include "vqapp/cockpit/AboutLogo.h"
#include "vqapp/cockpit/CockpitLog.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/devlink/delivery/TelegramCommands.h"
#include "vqdll/devlink/telegram/DeliveredTelegram.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/ToolStarters.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/util/ZRFileSystem.h"

using Devlink::CDeliveredTelegram;

// Six telegram messages share one handler, and raw frames have their own because they are counted,
// not shown. The filter boxes and the box for logging received telegrams need no entry: their
// state is read when a telegram arrives.
BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
ON_WM_CREATE()
ON_WM_CLOSE()
ON_MESSAGE(WM_USER_CTRLNOTIFY, OnCtrlNotify)
ON_MESSAGE(WM_MODULEDEBUGTEXT, OnModuleData)
ON_MESSAGE(WM_MODULESTATE, OnModuleData)
ON_MESSAGE(WM_MODULEDATA, OnModuleData)
ON_MESSAGE(WM_MODULEOTHER, OnModuleData)
ON_MESSAGE(WM_MODULESET, OnModuleData)
ON_MESSAGE(WM_MODULEVECTOR, OnModuleData)
ON_MESSAGE(WM_MODULERAWDATA, OnRawFrame)
ON_WM_TIMER()
ON_WM_RBUTTONDOWN()
ON_WM_LBUTTONDOWN()
ON_BN_CLICKED(CAboutDlg::kSend, OnSend)
ON_BN_CLICKED(CAboutDlg::kLogSent, OnLogSent)
ON_BN_CLICKED(CAboutDlg::kContinuousSending, OnContinuousSending)
ON_BN_CLICKED(CAboutDlg::kClearLogFile, OnClearLogFile)
END_MESSAGE_MAP()

namespace {

// Every group of the bus library's notifications and the raw frames, for every address.
constexpr DWORD kMonitorMask = 0x13F0;
// The range of a rate bar when the library knows no data rate of its channel (bytes per second).
constexpr int kDefaultRateRange = 5760;

}  // namespace

CAboutDlg::CAboutDlg() : CDialog(kTemplateId, nullptr)
{
    // A default opener is set here because OnClickedWebLink calls it without a test; an empty
    // function passed to SetOpener would throw at the click.
    m_opener = [](const CString& address) { OpenURL(address.GetString()); };
}

// Must run before the window is created, because the constructor passes on nothing but the
// template's id. Positions and sizes are dialog units, which scale with the font, not pixels.
void CAboutDlg::RegisterTemplate()
{
    using platform::DialogItem;
    platform::DialogTemplate about;
    about.style = WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    about.cx = 271;
    about.cy = 364;
    about.fontName = "MS Sans Serif";
    about.fontPoints = 8;
    // The maker's line runs up to the version frame and the web address spans the text column
    // under it, so that both show whole in the window's font.
    about.items = {
        DialogItem::Control("", kLogo, WC_STATIC, SS_BITMAP, 7, 7, 77, 49),
        DialogItem::LText("Korvel Cockpit", 1021, 91, 8, 90, 8),
        DialogItem::LText("by Korvel Quellmark GmbH", 1022, 91, 17, 91, 8),
        DialogItem::LText("", 1155, 91, 31, 89, 25),
        DialogItem::GroupBox("", -1, 183, 3, 82, 25),
        DialogItem::CText("", kVersion, 187, 13, 73, 8),
        DialogItem::LText("", kWebLink, 91, 38, 173, 8, SS_NOTIFY),
        DialogItem::LText("", kNotice, 10, 63, 252, 29),
        DialogItem::LText("Open logfile...", kLogFileLink, 12, 102, 162, 8, SS_NOTIFY),
        DialogItem::DefPushButton("OK", IDOK, 216, 108, 50, 14),
        DialogItem::LText("", kSeparator, 11, 141, 251, 1, SS_ETCHEDHORZ),
        // The telegram monitor, below the separator.
        DialogItem::PushButton("logfile löschen", kClearLogFile, 17, 151, 55, 14),
        DialogItem::LText("Moduladresse(n)", 1038, 84, 154, 56, 8),
        DialogItem::EditText(kModuleAddresses, 141, 151, 106, 15, ES_AUTOHSCROLL),
        DialogItem::AutoCheckBox("log.txt (PC --> Falcon)", kLogSent, 17, 173, 88, 10),
        DialogItem::AutoCheckBox("Dauersenden Mod.ID:", kContinuousSending, 141, 174, 81, 10),
        DialogItem::EditText(kContinuousModule, 225, 172, 21, 14, ES_AUTOHSCROLL),
        DialogItem::AutoCheckBox("log.txt (Falcon --> PC)", kLogReceived, 17, 191, 88, 10),
        DialogItem::AutoCheckBox("unbekannte Befehle", kUnknownCommands, 141, 191, 80, 10),
        DialogItem::AutoCheckBox("4 (0x04)", kCommandBoxes[0], 17, 209, 41, 10),
        DialogItem::AutoCheckBox("8 (0x08)", kCommandBoxes[1], 66, 209, 41, 10),
        DialogItem::AutoCheckBox("16 (0x10)", kCommandBoxes[2], 118, 209, 45, 10),
        DialogItem::AutoCheckBox("17 (0x11)", kCommandBoxes[3], 169, 209, 45, 10),
        DialogItem::AutoCheckBox("25 (0x19)", kCommandBoxes[4], 218, 209, 45, 10),
        DialogItem::AutoCheckBox("28 (0x1C)", kCommandBoxes[5], 17, 227, 46, 10),
        DialogItem::AutoCheckBox("29 (0x1D)", kCommandBoxes[6], 66, 227, 47, 10),
        DialogItem::AutoCheckBox("30 (0x1E)", kCommandBoxes[7], 118, 227, 46, 10),
        DialogItem::AutoCheckBox("31 (0x1F)", kCommandBoxes[8], 169, 227, 45, 10),
        DialogItem::LText("Senden", -1, 17, 243, 26, 8),
        DialogItem::EditText(kSendText, 17, 254, 185, 15, ES_AUTOHSCROLL),
        DialogItem::PushButton("Senden", kSend, 206, 254, 48, 14),
        DialogItem::LText("Empfangen", 1154, 17, 275, 149, 8),
        DialogItem::EditText(kReceivedBytes, 17, 286, 237, 15, ES_AUTOHSCROLL | ES_READONLY),
        DialogItem::EditText(kReceivedCharacters, 17, 304, 237, 15, ES_AUTOHSCROLL | ES_READONLY),
        DialogItem::EditText(kHeardChannel1, 17, 322, 117, 15, ES_AUTOHSCROLL | ES_READONLY),
        DialogItem::EditText(kHeardChannel2, 137, 322, 117, 15, ES_AUTOHSCROLL | ES_READONLY),
        DialogItem::Control("", kRateBar1, PROGRESS_CLASS, WS_CHILD | WS_VISIBLE | WS_BORDER, 17, 340, 117, 8),
        DialogItem::CText("0 byte/s", kRateText1, 23, 349, 111, 8),
        DialogItem::Control("", kRateBar2, PROGRESS_CLASS, WS_CHILD | WS_VISIBLE | WS_BORDER, 137, 340, 117, 8),
        DialogItem::CText("0 byte/s", kRateText2, 137, 349, 111, 8),
    };
    platform::RegisterDialogTemplate(kTemplateId, about);
}

int CAboutDlg::OnCreate(LPCREATESTRUCT create)
{
    // A failed base call refuses the window before the registration and the timers exist, so there
    // is nothing to undo.
    if (CDialog::OnCreate(create) == -1)
        return -1;
    ::Notify(GetSafeHwnd(), kMonitorMask, Devlink::kAllAddresses);
    // The 1000 ms are part of the rate calculation: UpdateRates shows the bytes counted since its
    // last call as bytes per second without scaling, so another interval would need a conversion
    // there.
    SetTimer(kRateTimer, 1000, nullptr);
    SetTimer(kIdleTimer, 5000, nullptr);
    SetWindowText(GetText("APP_ABOUT").GetString());
    // A third across and a fifth down the screen: 640, 216 on 1920 x 1080. This position lasts,
    // but the size is provisional, as OnInitDialog replaces it.
    MoveWindow(GetSystemMetrics(SM_CXSCREEN) / 3, GetSystemMetrics(SM_CYSCREEN) / 5, 410, 190);
    return 0;
}

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_webLink.SubclassDlgItem(kWebLink, this);
    m_logFileLink.SubclassDlgItem(kLogFileLink, this);
    // Only the part above the separator shows.
    CRect window;
    GetWindowRect(&window);
    CRect separator;
    GetDlgItem(kSeparator)->GetWindowRect(&separator);
    // All values are screen pixels. With the window at 640, 216 and a separator ending at x 1060
    // with its top at y 460, the window becomes 1060 - 640 + 20 = 440 wide and 460 - 216 - 10 =
    // 234 high, so the separator and the monitor lie below its edge.
    MoveWindow(window.left, window.top, separator.right - window.left + 20, separator.top - window.top - 10);
    // The template's texts in the window's font, inside the window's width: a line too narrow for
    // its text grows, and what stands beside it on its line moves along.
    platform::FitControlsToTexts(GetSafeHwnd());
    // The run-time texts go in after the fitting, which therefore measures the template's texts
    // and not these.
    SetDlgItemText(kVersion, m_versionText.GetString());
    SetDlgItemText(kNotice, m_notice.GetString());
    SetDlgItemText(kWebLink, kWebAddress);
    CString logFile = g_pLogCockpit ? g_pLogCockpit->LogGetFilename() : CString();
    CString logLink = GetText("LINK_OPEN_FILE");
    // The file name replaces the placeholder as plain text, so a percent sign in it does no harm.
    // A translation without the placeholder shows no name, and without a log the name is empty.
    logLink.Replace("%s", logFile.GetString());
    SetDlgItemText(kLogFileLink, logLink.GetString());
    ShowLogo();
    return TRUE;
}

void CAboutDlg::ShowLogo()
{
    CWnd* const picture = GetDlgItem(kLogo);
    if (picture == nullptr)
        return;
    CRect area;
    picture->GetClientRect(&area);
    // The picture must be registered before LoadBitmap looks up its id. It is drawn to the
    // control's client area, so this runs after the controls have been fitted.
    RegisterAboutLogo(area.Width(), area.Height());
    CBitmap logo;
    if (logo.LoadBitmap(kAboutLogoBitmapId))
        picture->SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(logo.GetSafeHandle()));
}

void CAboutDlg::OnClickedWebLink()
{
    m_opener(kWebAddress);
}

void CAboutDlg::OnClickedLogFileLink()
{
    if (!g_pLogCockpit)
        return;
    // A bare name is the file of that name in the installation's log folder.
    OpenLogFile(g_pLogCockpit->LogGetFilename());
}

// The message carries a pointer to the notification in lParam. Null and codes other than a click
// are ignored, and the control id then tells the two links apart.
LRESULT CAboutDlg::OnCtrlNotify(WPARAM /*wParam*/, LPARAM lParam)
{
    const auto* notify = reinterpret_cast<const CZRCtrlNotify*>(lParam);
    if (notify == nullptr || notify->m_nCode != kZRCtrlNotifyLinkClicked)
        return 0;
    if (notify->m_nCtrlID == static_cast<UINT>(kWebLink))
        OnClickedWebLink();
    else if (notify->m_nCtrlID == static_cast<UINT>(kLogFileLink))
        OnClickedLogFileLink();
    return 0;
}

void CAboutDlg::OnClose()
{
    Close();
}

// OK, Cancel and the close box all end here. The window is hidden, not destroyed; deleting it is
// left to whoever set the closed handler.
void CAboutDlg::Close()
{
    if (m_closing)
        return;
    // Set before the rest, so that a second close request, even one arriving during the steps
    // below, returns at once and the handler runs a single time. The class does not set it back,
    // so a closed dialog is not reused.
    m_closing = 1;
    // The box stands for the timer's state, since OnContinuousSending starts and stops the timer
    // with it.
    if (IsDlgButtonChecked(kContinuousSending))
        KillTimer(kContinuousTimer);
    ::Notify(GetSafeHwnd(), 0, Devlink::kAllAddresses);
    KillTimer(kRateTimer);
    KillTimer(kIdleTimer);
    ::SetLoggingMode(0);
    ShowWindow(SW_HIDE);
    // Comes last, when registration, timers and send logging have already ended.
    if (m_closed)
        m_closed();
}

// Read afresh for a telegram rather than kept, so a changed box or address list counts from the
// next telegram on.
TelegramMonitor::Filter CAboutDlg::ReadFilter() const
{
    TelegramMonitor::Filter filter;
    // Boxes and control ids are paired by index: index 4 is control 1153, the box for command 25.
    // Reordering one list without the other would filter the wrong commands.
    for (size_t box = 0; box < filter.boxes.size(); ++box)
        filter.boxes[box] = IsDlgButtonChecked(kCommandBoxes[box]) == BST_CHECKED;
    filter.unknownCommands = IsDlgButtonChecked(kUnknownCommands) == BST_CHECKED;
    GetDlgItemText(kModuleAddresses, filter.moduleAddresses);
    return filter;
}

LRESULT CAboutDlg::OnModuleData(WPARAM wParam, LPARAM lParam)
{
    const CDeliveredTelegram delivered(wParam, lParam);
    // Counts from the frame type on, so the bytes before it are neither shown nor logged. A
    // telegram that ends before or at that offset gives zero or less and is dropped below.
    const int length = delivered.Length() - CDeliveredTelegram::kFrameType;
    const BYTE* telegram = delivered.Bytes(CDeliveredTelegram::kFrameType, length);
    if (length > 0 && telegram != nullptr &&
        TelegramMonitor::Passes(ReadFilter(), delivered.FrameType(), delivered.Byte(CDeliveredTelegram::kSender))) {
        const CString bytes = TelegramMonitor::FormatBytes(telegram, static_cast<size_t>(length));
        SetDlgItemText(kReceivedBytes, bytes.GetString());
        SetDlgItemText(kReceivedCharacters,
                       TelegramMonitor::FormatCharacters(telegram, static_cast<size_t>(length)).GetString());
        // This lies inside the filter test, so the log receives the same telegrams as the edit
        // fields and not the whole traffic.
        if (IsDlgButtonChecked(kLogReceived) == BST_CHECKED)
            COCKPIT_LOG_REQUESTED(LOGLEVEL_INFO, "Falcon->PC   %s", bytes.GetString());
    }
    return 0;
}

LRESULT CAboutDlg::OnRawFrame(WPARAM wParam, LPARAM lParam)
{
    const CDeliveredTelegram frame(wParam, lParam);
    const BYTE address = frame.Byte(CDeliveredTelegram::kSender);
    const int32_t* channels = ::GetChannelInfo();
    // Three bytes of the frame are left out of the rate: an lParam of 13 adds 10. The sender's
    // entry in the channel table picks the counter, 0 for the first and 1 for the second; other
    // values count nowhere.
    const int bytes = static_cast<int>(lParam) - 3;
    if (channels != nullptr && channels[address] == 0)
        m_byteCount1 += bytes;
    else if (channels != nullptr && channels[address] == 1)
        m_byteCount2 += bytes;
    return 0;
}

void CAboutDlg::OnTimer(UINT_PTR id)
{
    if (id == kRateTimer) {
        UpdateRates();
    } else if (id == kContinuousTimer) {
        CString text;
        GetDlgItemText(kContinuousModule, text);
        // Read at every tick, so a new id takes effect without ticking the box again. The id is
        // decimal: "12" gives 12, while an empty field, "abc" or "0x11" gives 0, and nothing is
        // sent.
        const int address = static_cast<int>(std::strtol(text.GetString(), nullptr, 10));
        if (address != 0) {
            const BYTE stateRequest[2] = {0x05, 0x01};
            ::SendData(ModuleTelegram::kModuleState, address, stateRequest, 2);
        }
    }
}

// Frames that added 10, 20 and 30 bytes since the last tick show as "60 byte/s".
void CAboutDlg::UpdateRates()
{
    CString rate;
    rate.Format("%u byte/s", static_cast<unsigned>(m_byteCount1));
    SetDlgItemText(kRateText1, rate.GetString());
    rate.Format("%u byte/s", static_cast<unsigned>(m_byteCount2));
    SetDlgItemText(kRateText2, rate.GetString());
    auto* bar1 = dynamic_cast<CProgressCtrl*>(GetDlgItem(kRateBar1));
    auto* bar2 = dynamic_cast<CProgressCtrl*>(GetDlgItem(kRateBar2));
    if (bar1 != nullptr && bar2 != nullptr) {
        // The ranges are set once, at the first tick that finds both bars. A rate of -1 means
        // unknown and gives the default range.
        if (!m_rateRangesSet) {
            const int rate1 = ::GetDataRate();
            const int rate2 = ::GetDataRate2();
            bar1->SetRange32(0, rate1 == -1 ? kDefaultRateRange : rate1);
            bar2->SetRange32(0, rate2 == -1 ? kDefaultRateRange : rate2);
            m_rateRangesSet = 1;
        }
        bar1->SetPos(m_byteCount1);
        bar2->SetPos(m_byteCount2);
    }
    // Emptied after texts and bars have used them, and even when a bar is missing, so that the
    // next tick counts one interval again.
    m_byteCount1 = 0;
    m_byteCount2 = 0;
    // Without a channel table the two lists keep what they last showed.
    if (const int32_t* channels = ::GetChannelInfo()) {
        SetDlgItemText(kHeardChannel1, TelegramMonitor::HeardAddresses(channels, 0).GetString());
        SetDlgItemText(kHeardChannel2, TelegramMonitor::HeardAddresses(channels, 1).GetString());
    }
}

void CAboutDlg::OnRButtonDown(UINT /*flags*/, CPoint /*point*/)
{
    m_rightButtonPressed = 1;
}

void CAboutDlg::OnLButtonDown(UINT /*flags*/, CPoint /*point*/)
{
    // A right press stays remembered until the next left press, which uses it up whether or not
    // the window grows. The window grows once: a height of 234 becomes 614, and centring follows
    // so that it reckons with the new height.
    if (m_rightButtonPressed && !m_expanded) {
        CRect window;
        GetWindowRect(&window);
        MoveWindow(window.left, window.top, window.Width(), window.Height() + kMonitorHeight);
        CenterWindow();
        m_expanded = 1;
    }
    m_rightButtonPressed = 0;
}

void CAboutDlg::OnSend()
{
    CString text;
    GetDlgItemText(kSendText, text);
    // No value means too many bytes, which is logged; an empty list means there was nothing to
    // send and passes silently.
    const std::optional<std::vector<BYTE>> frame = TelegramMonitor::ParseSendText(text);
    if (!frame) {
        COCKPIT_LOG(LOGLEVEL_WARNING, "the send text holds more than %u bytes: nothing sent",
                    static_cast<unsigned>(TelegramMonitor::kMaxSendBytes));
    } else if (!frame->empty()) {
        ::SendRawData(frame->data(), static_cast<int>(frame->size()));
    }
    // Cleared even when nothing was sent, so what appears next arrived after the click.
    SetDlgItemText(kReceivedBytes, "");
    SetDlgItemText(kReceivedCharacters, "");
}

// Switches logging inside the bus library, which outlives this window; that is why Close turns it
// off. Received telegrams are logged by OnModuleData instead.
void CAboutDlg::OnLogSent()
{
    ::SetLoggingMode(IsDlgButtonChecked(kLogSent) == BST_CHECKED ? 1 : 0);
}

void CAboutDlg::OnContinuousSending()
{
    // The box has already changed when the click arrives, so this reads its new state. The first
    // request goes out 500 ms later, not at once.
    if (IsDlgButtonChecked(kContinuousSending) == BST_CHECKED)
        SetTimer(kContinuousTimer, 500, nullptr);
    else
        KillTimer(kContinuousTimer);
}

void CAboutDlg::OnClearLogFile()
{
    if (g_pLogCockpit)
        g_pLogCockpit->LogResetLogFile();
}
