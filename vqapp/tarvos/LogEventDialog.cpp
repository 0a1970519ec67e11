/*
 * Runs the diagnosis log window from a dialog template built in memory. OnInitDialog attaches the
 * list and link objects to the template's controls, puts in the lexicon texts and fills the list
 * from the borrowed event list. The two check boxes and their members are kept in step through
 * UpdateData, so the owner sets the switches before the dialog runs and reads them after it. Timer
 * ticks arrive as WM_TIMER, go through Base::CTimer and come back in OnTimer, which shows the
 * remaining seconds or ends the dialog.
 */
#include "vqapp/tarvos/LogEventDialog.h"

#include "platform/ui/Static.h"
#include "vqapp/tarvos/LogEventElementList.h"
#include "vqapp/tarvos/modules/pagehost/TarvosLog.h"
#include "vqdll/lexicon/Lexicon.h"
#include "vqlib/vqbas/ToolStarters.h"
#include "vqlib/vqbas/util/gui/ZRCtrlNotify.h"

namespace {

// The product name the caption starts with.
constexpr char kLogDialogCaptionPrefix[] = "Korvel ";

}  // namespace

// WM_TIMER is mapped as a plain message because the name OnTimer belongs to the override without
// arguments from Base::CTimer.
BEGIN_MESSAGE_MAP(CLogEventDialog, CDialog)
ON_BN_CLICKED(CLogEventDialog::kAutoHideId, OnAutoHideClicked)
ON_BN_CLICKED(CLogEventDialog::kAutoShowId, OnAutoShowClicked)
ON_MESSAGE(WM_USER_CTRLNOTIFY, OnCtrlNotify)
ON_MESSAGE(WM_TIMER, OnTimerMessage)
ON_WM_DESTROY()
END_MESSAGE_MAP()

void CLogEventDialog::RegisterTemplate()
{
    platform::DialogTemplate dialog;
    dialog.style = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    dialog.cx = 322;
    dialog.cy = 179;
    dialog.fontName = "MS Shell Dlg";
    dialog.fontPoints = 8;
    // The selection styles are given here because the list is created from the template and
    // subclassed later. Positions and sizes are dialog units, not pixels.
    dialog.items.push_back(platform::DialogItem::Control(
        "", kListId, WC_LISTVIEW, LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 6, 6, 310,
        107));
    dialog.items.push_back(platform::DialogItem::AutoCheckBox("", kAutoShowId, 7, 116, 170, 10));
    dialog.items.push_back(platform::DialogItem::AutoCheckBox("", kAutoHideId, 7, 128, 170, 10));
    // A static control reports clicks to its parent only with SS_NOTIFY. The text is a placeholder
    // that OnInitDialog replaces.
    dialog.items.push_back(
        platform::DialogItem::RText("Start nodesetup", kDeviceConfiguratorLinkId, 186, 120, 126, 8, SS_NOTIFY));
    dialog.items.push_back(
        platform::DialogItem::RText("Start relaysetup", kProxyConfiguratorLinkId, 186, 132, 126, 8, SS_NOTIFY));
    dialog.items.push_back(platform::DialogItem::RText("", kLogFileLinkId, 186, 144, 126, 8, SS_NOTIFY));
    dialog.items.push_back(platform::DialogItem::DefPushButton("OK", IDOK, 264, 158, 50, 14));
    platform::RegisterDialogTemplate(kTemplateId, dialog);
}

CLogEventDialog::CLogEventDialog() : CDialog(kTemplateId)
{
    RegisterTemplate();
}

CLogEventDialog::~CLogEventDialog()
{
    // Stopped here as well as in OnDestroy, while the members that a tick would use still exist.
    Base::CTimer::Stop();
}

void CLogEventDialog::DoDataExchange(CDataExchange* dx)
{
    CDialog::DoDataExchange(dx);
    DDX_Check(dx, kAutoHideId, m_nAutoHide);
    DDX_Check(dx, kAutoShowId, m_nAutoShow);
}

void CLogEventDialog::SetLogEventList(CLogEventElementList* list)
{
    m_pLogEventList = list;
    // Without a window the pointer is only kept, and OnInitDialog fills the list from it. The list
    // control is checked separately because the dialog's window exists before its list is
    // subclassed.
    if (GetSafeHwnd() != nullptr && m_listCtrl.GetSafeHwnd() != nullptr)
        m_listCtrl.SetLogEventList(list);
}

BOOL CLogEventDialog::OnInitDialog()
{
    // The base class transfers the members to the check boxes, so the switches must have been set
    // before this point.
    CDialog::OnInitDialog();
    CString caption(kLogDialogCaptionPrefix);
    caption += GetText("DIAGNOSIS");
    SetWindowText(caption);
    m_listCtrl.SubclassDlgItem(kListId, this);

    CString logFile = GetText("LINK_OPEN_FILE");
    // The name is put in by Replace, not Format, so a lexicon text with other percent signs or
    // without "%s" does no harm.
    logFile.Replace("%s",
                    ::Tarvos::g_pLogTarvos != nullptr ? ::Tarvos::g_pLogTarvos->LogGetFilename().GetString() : "");
    m_linkLogFile.SubclassDlgItem(kLogFileLinkId, this);
    m_linkLogFile.SetWindowText(logFile);
    CString program;
    m_linkDeviceConfigurator.SubclassDlgItem(kDeviceConfiguratorLinkId, this);
    m_linkDeviceConfigurator.SetWindowText(GetText("LINK_NODESETUP"));
    // Only whether the program is found matters here; the link is disabled when it is not.
    m_linkDeviceConfigurator.EnableWindow(FindNodesetup(program) ? TRUE : FALSE);
    m_linkProxyConfigurator.SubclassDlgItem(kProxyConfiguratorLinkId, this);
    m_linkProxyConfigurator.SetWindowText(GetText("LINK_RELAYSETUP"));
    m_linkProxyConfigurator.EnableWindow(FindRelaysetup(program) ? TRUE : FALSE);

    CenterWindow();
    SetDlgItemText(kAutoHideId, GetText("AUTO_HIDE"));
    SetDlgItemText(kAutoShowId, GetText("AUTO_SHOW"));
    // The columns and pictures must exist before the first row is inserted below.
    m_listCtrl.InitColumns();
    if (m_pLogEventList != nullptr)
        m_listCtrl.SetLogEventList(m_pLogEventList);
    if (CWnd* const autoHide = GetDlgItem(kAutoHideId)) {
        // Automatic hiding can be chosen only while automatic showing is on, and the countdown
        // starts only in that case too.
        autoHide->EnableWindow(m_nAutoShow ? TRUE : FALSE);
        if (m_nAutoShow)
            StartAutoHideCountdown();
    }
    InvalidateRepaintWindow();
    return TRUE;
}

void CLogEventDialog::StartAutoHideCountdown()
{
    Base::CTimer::Stop();
    if (GetSafeHwnd() == nullptr)
        return;
    // Puts back the caption without seconds, which is what remains when hiding is off or the
    // window was opened on request.
    SetDlgItemText(kAutoHideId, GetText("AUTO_HIDE"));
    UpdateData(TRUE);
    if (m_bNoCountdown)
        return;
    Base::CTimer::SetTimer(kTickMs, kCountdownTicks, GetSafeHwnd());
    Base::CTimer::Start();
    m_nTicks = 0;
    // The display starts one below the tick count: 9 at once, 8 after the first tick, 0 after the
    // ninth, and the tenth tick closes the window. With hiding off the timer still runs but shows
    // nothing.
    if (m_nAutoHide)
        ShowCountdown(kCountdownTicks - 1);
}

void CLogEventDialog::OnTimer()
{
    if (GetSafeHwnd() == nullptr)
        return;
    ++m_nTicks;
    if (m_nTicks >= kCountdownTicks) {
        // The switch is looked at when the time is up, so a window whose automatic hiding was
        // turned off stays open.
        if (IsWindowVisible() && m_nAutoHide)
            EndDialog(IDOK);
    } else if (m_nAutoHide) {
        ShowCountdown(kCountdownTicks - 1 - m_nTicks);
    }
}

void CLogEventDialog::ShowCountdown(int seconds)
{
    CString text;
    text.Format("%s (%d s)", GetText("AUTO_HIDE").GetString(), seconds);
    SetDlgItemText(kAutoHideId, text);
}

void CLogEventDialog::OnAutoHideClicked()
{
    UpdateData(TRUE);
    // Either change of the check box restarts the count, so turning hiding on gives the full time
    // and turning it off removes the seconds from the caption.
    if (m_nAutoShow)
        StartAutoHideCountdown();
}

void CLogEventDialog::OnAutoShowClicked()
{
    UpdateData(TRUE);
    CWnd* const autoHide = GetDlgItem(kAutoHideId);
    if (m_nAutoShow) {
        if (autoHide != nullptr)
            autoHide->EnableWindow(TRUE);
        StartAutoHideCountdown();
    } else {
        if (autoHide != nullptr)
            autoHide->EnableWindow(FALSE);
        // With automatic showing off the window no longer closes itself, whatever the hiding
        // switch says.
        Base::CTimer::Stop();
    }
}

LRESULT CLogEventDialog::OnCtrlNotify(WPARAM /*wParam*/, LPARAM lParam)
{
    const auto* const notify = reinterpret_cast<const CZRCtrlNotify*>(lParam);
    if (notify == nullptr || notify->m_nCode != kZRCtrlNotifyLinkClicked)
        return 0;
    switch (notify->m_nCtrlID) {
    case kLogFileLinkId:
        // The name is asked for at the click, so the link opens the file in use now even if the
        // caption was made for an earlier one.
        if (CLogComponent* const log = ::Tarvos::g_pLogTarvos)
            OpenLogFile(log->LogGetFilename());
        break;
    case kDeviceConfiguratorLinkId:
        StartNodesetup();
        break;
    case kProxyConfiguratorLinkId:
        StartRelaysetup();
        break;
    default:
        break;
    }
    return 0;
}

LRESULT CLogEventDialog::OnTimerMessage(WPARAM wParam, LPARAM /*lParam*/)
{
    Base::CTimer::NotifyWndTimer(static_cast<UINT_PTR>(wParam));
    return 0;
}

void CLogEventDialog::OnDestroy()
{
    // The countdown belongs to the window: a tick must not reach a dialog that is gone.
    Base::CTimer::Stop();
    CDialog::OnDestroy();
}

void CLogEventDialog::InvalidateRepaintWindow()
{
    // The window is borrowed and may have been destroyed in the meantime, so its handle is
    // checked. The CWnd object itself must outlive the dialog.
    if (m_pRepaintWnd != nullptr && ::IsWindow(m_pRepaintWnd->GetSafeHwnd()))
        m_pRepaintWnd->Invalidate();
}

void CLogEventDialog::OnOK()
{
    InvalidateRepaintWindow();
    CDialog::OnOK();
}

void CLogEventDialog::OnCancel()
{
    InvalidateRepaintWindow();
    CDialog::OnCancel();
}
