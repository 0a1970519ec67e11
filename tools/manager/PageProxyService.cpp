/*
 * Lets the operator install, remove, start and stop the proxy service and change its start type
 * and desktop interaction. UpdateState is the centre: it asks for the service's state afresh and
 * derives the state line, the buttons and the account edits from it, and the four button handlers
 * end with it. The combos work differently: OnInitPage fills and enables them, and a selection
 * reconfigures an installed service at once. The administrator flag is read in OnInitPage and
 * kept, so UpdateState relies on that stored value.
 */
#include "tools/manager/PageProxyService.h"

#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "proxy/relaysetup/servicecontrol/ProxyServiceControl.h"
#include "tools/manager/ManagerTasks.h"
#include "tools/manager/ManagerApp.h"
#include "tools/manager/ManagerIds.h"
#include "vqlib/vqbas/ToolStarters.h"
#include "vqlib/vqbas/util/ZRFormatMessageBox.h"
#include "vqlib/vqbas/util/ZRString.h"

namespace {

// The HTML text's part of the page, in dialog units.
constexpr int kProxyHtmlHeightDlu = 100;

// Pictures of the combo items (the port image list).
constexpr int kProxyImageAutomatic = 8;
constexpr int kProxyImageManual = 15;
constexpr int kProxyImageDenied = 2;
// Same picture as kProxyImageAutomatic, so a change to entry 8 of the image list shows in both
// combos.
constexpr int kProxyImageInteract = 8;
// Pictures of the buttons (the button strip).
constexpr int kProxyImageUninstall = 7;
constexpr int kProxyImageStart = 5;

void RegisterProxyServiceTemplate()
{
    using platform::DialogItem;
    // A drop-down list without a text field: the user can only pick an item, so the handlers work
    // with the item's index and never parse text.
    const DWORD combo = WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST;
    // The rows are 16 units apart (106, 122, 138, 154), and each label sits 2 units lower than its
    // field to line up with the text in it. The state line starts empty and gets its text from
    // UpdateState.
    RegisterManagerPageTemplate(
        IDD_PAGE_PROXY_SERVICE, "Falcon Service", kProxyHtmlHeightDlu,
        {
            DialogItem::LText("Service Start Type:", -1, 10, 108, 90, 8),
            DialogItem::Control("", static_cast<int>(IDC_SERVICE_START_TYPE), WC_COMBOBOXEX, combo, 105, 106, 140, 60),
            DialogItem::LText("Interact with Desktop:", -1, 10, 124, 90, 8),
            DialogItem::Control("", static_cast<int>(IDC_SERVICE_INTERACT), WC_COMBOBOXEX, combo, 105, 122, 140, 60),
            DialogItem::LText("Service Account:", -1, 10, 140, 90, 8),
            DialogItem::EditText(static_cast<int>(IDC_SERVICE_ACCOUNT), 105, 138, 140, 12, WS_TABSTOP | ES_AUTOHSCROLL),
            DialogItem::LText("Account Password:", -1, 10, 156, 90, 8),
            DialogItem::EditText(static_cast<int>(IDC_SERVICE_PASSWORD), 105, 154, 140, 12,
                                 WS_TABSTOP | ES_AUTOHSCROLL | ES_PASSWORD),
            DialogItem::PushButton("Install Service", static_cast<int>(IDC_SERVICE_INSTALL), 254, 106, 72, 14,
                                   WS_TABSTOP),
            DialogItem::PushButton("Uninstall Service", static_cast<int>(IDC_SERVICE_UNINSTALL), 254, 122, 72, 14,
                                   WS_TABSTOP),
            DialogItem::PushButton("Start Service", static_cast<int>(IDC_SERVICE_START), 254, 138, 72, 14, WS_TABSTOP),
            DialogItem::PushButton("Stop Service", static_cast<int>(IDC_SERVICE_STOP), 254, 154, 72, 14, WS_TABSTOP),
            DialogItem::LText("", static_cast<int>(IDC_SERVICE_STATE), 10, 178, 310, 10),
        });
}

}  // namespace

BEGIN_MESSAGE_MAP(CPageProxyService, CManagerPage)
ON_BN_CLICKED(IDC_SERVICE_INSTALL, OnInstall)
ON_BN_CLICKED(IDC_SERVICE_UNINSTALL, OnUninstall)
ON_BN_CLICKED(IDC_SERVICE_START, OnStart)
ON_BN_CLICKED(IDC_SERVICE_STOP, OnStop)
END_MESSAGE_MAP()

CPageProxyService::CPageProxyService()
    : CManagerPage(IDD_PAGE_PROXY_SERVICE, "SERV_INSTALL_TXT", kManagerPageWithControls)
{
    RegisterProxyServiceTemplate();
}

CPageProxyService::~CPageProxyService() = default;

void CPageProxyService::DoDataExchange(CDataExchange* dx)
{
    // The members must be bound to their windows before OnInitPage uses them. The Install and Stop
    // buttons have no member; UpdateState reaches them by id.
    CManagerPage::DoDataExchange(dx);
    DDX_Control(dx, static_cast<int>(IDC_SERVICE_START_TYPE), m_cbStartType);
    DDX_Control(dx, static_cast<int>(IDC_SERVICE_INTERACT), m_cbInteract);
    DDX_Control(dx, static_cast<int>(IDC_SERVICE_ACCOUNT), m_edAccount);
    DDX_Control(dx, static_cast<int>(IDC_SERVICE_PASSWORD), m_edPassword);
    DDX_Control(dx, static_cast<int>(IDC_SERVICE_STATE), m_stcState);
    DDX_Control(dx, static_cast<int>(IDC_SERVICE_UNINSTALL), m_btUninstall);
    DDX_Control(dx, static_cast<int>(IDC_SERVICE_START), m_btStart);
}

// Keeps a selection made by the code from arriving in OnControlNotify like one made by the user,
// where it would reconfigure an installed service. Notification is switched on at the end whatever
// it was before, so calls cannot be nested inside another quiet stretch.
void CPageProxyService::SelectQuietly(CZRComboBoxCtrl& combo, int index)
{
    combo.EnableNotify(0);
    combo.SetCurSel(index);
    combo.EnableNotify(1);
}

void CPageProxyService::OnInitPage()
{
    // A result of 0 counts as having the rights, hence the comparison. The flag has to be set
    // before UpdateState runs, which chooses the buttons by it.
    m_bAdministrator = HasServiceManagerRights() == 0 ? 1 : 0;
    if (CApp* app = GetManagerApp(); app != nullptr) {
        m_cbStartType.SetImageList(&app->GetPortImages());
        m_cbInteract.SetImageList(&app->GetPortImages());
    }
    // The order of insertion fixes the meaning of the indexes: in the first combo 0 is automatic
    // and 1 manual, in the second 0 is denied and 1 allowed. OnControlNotify and OnInstall read
    // any index above 0 as TRUE, so a new or moved item needs changes there too.
    InsertComboItem(&m_cbStartType, kProxyImageAutomatic, "Start Service Automatic", 0);
    InsertComboItem(&m_cbStartType, kProxyImageManual, "Start Service Manual", 0);
    InsertComboItem(&m_cbInteract, kProxyImageDenied, "No, interact is denied", 0);
    InsertComboItem(&m_cbInteract, kProxyImageInteract, "Yes, interact with Desktop", 0);
    // Without an installed service these defaults stay, and OnInstall reads them: index 0 asks for
    // an automatic start, index 1 for interaction with the desktop.
    SelectQuietly(m_cbStartType, 0);
    SelectQuietly(m_cbInteract, 1);
    m_btUninstall.SetImage(kProxyImageUninstall, FALSE);
    m_btStart.SetImage(kProxyImageStart, FALSE);
    m_edAccount.SetInputMode(CZREditCtrl::kFree, 0);
    m_edPassword.SetInputMode(CZREditCtrl::kFree, 0);
    UpdateState();

    // The combos become usable only when three things hold: the service is installed, its
    // configuration could be read, and the rights are there. If the query fails, the defaults stay
    // selected and the combos are greyed out.
    bool combos = false;
    if (IsProxyServiceInstalled()) {
        BOOL installed = FALSE;
        BOOL interactive = TRUE;
        BOOL manual = TRUE;
        if (QueryProxyServiceStartType(installed, interactive, manual)) {
            SelectQuietly(m_cbInteract, interactive ? 1 : 0);
            SelectQuietly(m_cbStartType, manual ? 1 : 0);
            m_bAdministrator = HasServiceManagerRights() == 0 ? 1 : 0;
            combos = m_bAdministrator != 0;
        }
    }
    m_cbStartType.EnableWindow(combos ? TRUE : FALSE);
    m_cbInteract.EnableWindow(combos ? TRUE : FALSE);
}

void CPageProxyService::UpdateState()
{
    const bool installed = IsProxyServiceInstalled() != FALSE;
    // Asked only for an installed service, so running implies installed in the choices below.
    const bool running = installed && IsProxyServiceRunning() != FALSE;
    const bool admin = m_bAdministrator != 0;
    // Starts from the case with neither service nor rights, where everything is off; the branches
    // below only switch things on. An installed, stopped service with rights gives Uninstall and
    // Start, but not Install or Stop.
    const char* state = "Service not installed and disabled";
    bool install = false;
    bool uninstall = false;
    bool start = false;
    bool stop = false;
    bool account = false;
    if (installed && admin) {
        state = running ? "Service installed and started" : "Service installed and stopped";
        uninstall = true;
        start = !running;
        stop = running;
    } else if (installed) {
        // Without the rights the state is still shown, but no button is enabled.
        state = running ? "Admin rights needed / Service running." : "Admin rights needed / Serivce stopped.";
    } else if (admin) {
        // The account can be entered only while there is no service yet, because OnInstall is the
        // one place that passes it on.
        install = true;
        account = true;
    }
    // What the service could not open, as it told the service manager.
    CString line = state;
    // A remark is appended in parentheses, as in "Service installed and stopped (remark)"; it is
    // fetched only when there is a service to ask about.
    const CString remark = installed ? QueryProxyServiceRemark() : CString();
    if (!remark.IsEmpty())
        line += " (" + remark + ")";
    m_stcState.SetWindowText(line);
    m_stcState.Invalidate();
    const auto enable = [this](UINT id, bool on) {
        if (CWnd* control = GetDlgItem(static_cast<int>(id)); control != nullptr)
            control->EnableWindow(on ? TRUE : FALSE);
    };
    enable(IDC_SERVICE_INSTALL, install);
    enable(IDC_SERVICE_UNINSTALL, uninstall);
    enable(IDC_SERVICE_START, start);
    enable(IDC_SERVICE_STOP, stop);
    m_edAccount.EnableWindow(account ? TRUE : FALSE);
    m_edPassword.EnableWindow(account ? TRUE : FALSE);
    const char* cue = installed ? "" : "Server Systems only";
    m_edAccount.SetCueBanner(cue);
    m_edPassword.SetCueBanner(cue);
}

void CPageProxyService::OnLinkClicked(const CString& target)
{
    if (HasKeyword(target, "SERVICE_VIEWLOG"))
        OpenEventLogView();
    if (HasKeyword(target, "SERVICE_SETCOM"))
        StartRelaysetup();
}

LRESULT CPageProxyService::OnControlNotify(CWnd* control, CZRCtrlNotify& record)
{
    // Both combos are read whichever of them changed, because the call takes the two settings
    // together. The null arguments are the account and its password, which a change of the combos
    // does not supply.
    if ((control == &m_cbStartType || control == &m_cbInteract) && record.m_nCode == kZRComboNotifySelected) {
        // A reconfiguration that fails is not reported; the combos keep the new selection.
        if (IsProxyServiceInstalled())
            InstallProxyService(m_cbInteract.GetCurSel() > 0 ? TRUE : FALSE,
                                m_cbStartType.GetCurSel() > 0 ? TRUE : FALSE, nullptr, nullptr);
    }
    return 0;
}

void CPageProxyService::OnInstall()
{
    // The comparison with 0 also covers a combo without a selection, whose index is -1: it gives
    // FALSE, the same as the first item.
    BOOL interactive = m_cbInteract.GetCurSel() > 0 ? TRUE : FALSE;
    const BOOL demandStart = m_cbStartType.GetCurSel() > 0 ? TRUE : FALSE;
    CString account;
    CString password;
    m_edAccount.GetWindowText(account);
    m_edPassword.GetWindowText(password);
    // Trimmed before the test for empty, so an account of blanks counts as none. The password is
    // left as typed, since blanks may belong to it.
    account.Trim();
    // An account runs the service as that user of this machine, never on the desktop. The
    // password is passed on only to be dropped: the user's own login needs none here.
    if (!account.IsEmpty())
        interactive = FALSE;
    // An empty account is passed as null, and a password goes along only with an account: a blank
    // account with a password typed in gives null for both.
    const BOOL installed =
        InstallProxyService(interactive, demandStart, account.IsEmpty() ? nullptr : account.GetString(),
                            account.IsEmpty() || password.IsEmpty() ? nullptr : password.GetString());
    if (!installed)
        ErrorMessageBox("%s", GetLastErrorText().GetString());
    UpdateState();
}

void CPageProxyService::OnUninstall()
{
    // The stop only prepares the removal; what the operator is told depends on the removal's
    // result.
    if (IsProxyServiceRunning())
        StopProxyService();
    if (!RemoveProxyService()) {
        ErrorMessageBox("%s", GetLastErrorText().GetString());
    } else if (QuestionYesNoMessageBox(IDYES, "%s",
                                       "The service has been marked for uninstall. For system transaction the "
                                       "configurator has to be restarted. Restart now?") == IDYES) {
        if (CApp* app = GetManagerApp(); app != nullptr)
            app->m_nRestart = 1;
        // The restart flag is set before the exit is posted, so it is in place when the exit is
        // handled. Posting lets this handler finish first, with UpdateState still working on a
        // live page.
        PostToMainWindow(ID_APP_EXIT);
    }
    UpdateState();
}

void CPageProxyService::OnStart()
{
    if (!StartProxyService())
        ErrorMessageBox("%s", GetLastErrorText().GetString());
    // Refreshed after a failure too, since the service may have changed state in the meantime. It
    // comes after the error box, so its own queries cannot replace the error text before that is
    // read.
    UpdateState();
}

void CPageProxyService::OnStop()
{
    if (!StopProxyService())
        ErrorMessageBox("%s", GetLastErrorText().GetString());
    UpdateState();
}
