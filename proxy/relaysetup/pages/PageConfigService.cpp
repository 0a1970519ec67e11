/*
 * Lets the user control the proxy service and an in-process proxy, and edits the two proxy-wide
 * settings. A timer calls RefreshState, which has CProxyServicePage compute from the cached
 * service state what is enabled and what the state line says. The start and stop handlers act
 * through the owner's cache and flags and then refresh, so the controls follow at once. The
 * settings go into the configuration given to ShowConfiguration and are reported to the parent;
 * the start handlers store it before they start anything.
 */
#include "proxy/relaysetup/pages/PageConfigService.h"

#include "platform/core/MessageBox.h"
#include "platform/core/Time.h"
#include "proxy/relaysetup/pages/PageNotify.h"
#include "proxy/relaysetup/servicecontrol/ProxyServiceControl.h"
#include "proxy/relaysetup/servicecontrol/ServiceBase.h"
#include "vqlib/vqbas/IPHelpers.h"

using platform::DialogItem;

namespace {
// The first refresh follows soon after the dialog is set up; later ones come once a second.
constexpr UINT kServicePageFirstTickMs = 10;
constexpr UINT kServicePageTickMs = 1000;
}  // namespace

BEGIN_MESSAGE_MAP(CPageConfigService, CPropertyPage)
ON_WM_TIMER()
ON_WM_RBUTTONDOWN()
ON_WM_LBUTTONDOWN()
ON_BN_CLICKED(CPageConfigService::kStartService, OnStartService)
ON_BN_CLICKED(CPageConfigService::kStopService, OnStopService)
ON_BN_CLICKED(CPageConfigService::kStartProxy, OnStartProxy)
ON_BN_CLICKED(CPageConfigService::kStopProxy, OnStopProxy)
ON_BN_CLICKED(CPageConfigService::kAlwaysConnect, OnAlwaysConnect)
ON_CBN_SELCHANGE(CPageConfigService::kStartMode, OnStartModeChanged)
ON_CBN_SELCHANGE(CPageConfigService::kBinding, OnBindingChanged)
END_MESSAGE_MAP()

bool CPageConfigService::GetPageTemplate(platform::DialogTemplate& pageTemplate) const
{
    pageTemplate = platform::DialogTemplate{};
    pageTemplate.caption = "Proxy Service";
    pageTemplate.cx = 220;
    pageTemplate.cy = 150;
    pageTemplate.style = WS_CHILD | DS_CONTROL;
    // The two proxy buttons start hidden, but RefreshState enables and disables them like the
    // visible ones, so they are in the right state when OnLButtonDown shows them.
    pageTemplate.items = {
        DialogItem::LText("Proxy Service", kCaption, 7, 5, 200, 10),
        DialogItem::PushButton("Stop service", kStopService, 7, 20, 60, 14, WS_TABSTOP),
        DialogItem::PushButton("Start service", kStartService, 72, 20, 60, 14, WS_TABSTOP),
        DialogItem::ComboBox(kStartMode, 137, 20, 76, 60, CBS_DROPDOWNLIST | WS_TABSTOP),
        DialogItem::PushButton("Stop proxy", kStopProxy, 7, 38, 60, 14, WS_TABSTOP).Hidden(),
        DialogItem::PushButton("Start proxy", kStartProxy, 72, 38, 60, 14, WS_TABSTOP).Hidden(),
        DialogItem::LText("Global Proxy Service Settings", 1023, 7, 60, 200, 10),
        DialogItem::AutoCheckBox("Always connect to Modules", kAlwaysConnect, 7, 74, 150, 10, WS_TABSTOP),
        DialogItem::LText("Network binding:", -1, 7, 92, 60, 8),
        DialogItem::ComboBox(kBinding, 70, 90, 110, 80, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP),
        DialogItem::LText("", kStateLine, 7, 120, 200, 10),
    };
    return true;
}

BOOL CPageConfigService::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    m_Hook.Attach(this);
    m_StartMode.SubclassDlgItem(kStartMode, this);
    m_Binding.SubclassDlgItem(kBinding, this);
    // Asked once and kept; every later refresh uses this value.
    m_Administrator = m_Owner.IsAdministrator();
    SetTimer(kRefreshTimer, kServicePageFirstTickMs, nullptr);
    // The order of these strings is the index that StartModeIndex returns and StartTypeOfIndex
    // takes, so it must not change on its own.
    m_StartMode.AddString("Start Manual");
    m_StartMode.AddString("automatic start");
    m_StartMode.AddString("disabled");
    m_StartMode.EnableWindow(m_Administrator);
    // Remembered so that RefreshState can tell when the mode has changed elsewhere.
    m_ShownMode = CProxyServicePage::StartModeIndex();
    m_StartMode.SetCurSel(m_ShownMode);
    // Must stay the first entry: OnBindingChanged stores an empty binding for index 0.
    m_Binding.AddString(kAllAdapters);
    Base::CAKArray<Base::CIPHelpers::CLocalNetworkAdapter> adapters;
    // If the adapters cannot be listed, the entry for all adapters is the only choice.
    if (Base::CIPHelpers::GetAdapters(adapters)) {
        for (INT_PTR i = 0; i < adapters.GetSize(); ++i)
            m_Binding.AddString(adapters[i].m_Address.GetAddressText());
    }
    m_Binding.EnableWindow(m_Administrator);
    Enable(kAlwaysConnect, m_Administrator);
    return TRUE;
}

BOOL CPageConfigService::OnSetActive()
{
    // Brings the controls up to date as the page is activated, without waiting for the next tick.
    RefreshState();
    return CPropertyPage::OnSetActive();
}

void CPageConfigService::Enable(int id, BOOL enable)
{
    if (CWnd* control = GetDlgItem(id))
        control->EnableWindow(enable);
}

void CPageConfigService::SetStateLine(const char* text)
{
    SetDlgItemText(kStateLine, text);
}

void CPageConfigService::RefreshState()
{
    if (GetSafeHwnd() == nullptr)
        return;
    CProxyServiceStateCache& cache = m_Owner.GetServiceState();
    const CProxyServicePageState state =
        CProxyServicePage::Compute(m_Owner.IsInProcessProxyRunning(), m_Administrator, cache);
    Enable(kStartProxy, state.m_StartProxy);
    Enable(kStopProxy, state.m_StopProxy);
    Enable(kStartService, state.m_StartService);
    Enable(kStopService, state.m_StopService);
    m_StartMode.EnableWindow(state.m_StartMode);
    SetStateLine(state.m_StateLine.GetString());
    // The start mode is read again only for an installed service, for an administrator and while
    // no in-process proxy runs.
    if (!m_Owner.IsInProcessProxyRunning() && m_Administrator && cache.IsInstalled()) {
        const int mode = CProxyServicePage::StartModeIndex();
        // The combo is touched only when the mode differs from the one shown last. Setting it on
        // every tick would undo, within a second, a choice the user is just making in the open
        // list.
        if (mode != m_ShownMode) {
            m_ShownMode = mode;
            m_StartMode.SetCurSel(mode);
        }
    }
}

void CPageConfigService::OnTimer(UINT_PTR id)
{
    if (id != kRefreshTimer) {
        CPropertyPage::OnTimer(id);
        return;
    }
    // The same timer id is set again with the longer period, once, on the first tick.
    if (m_FirstTick) {
        m_FirstTick = false;
        KillTimer(kRefreshTimer);
        SetTimer(kRefreshTimer, kServicePageTickMs, nullptr);
    }
    RefreshState();
}

void CPageConfigService::OnRButtonDown(UINT flags, CPoint point)
{
    // 0 means that there was no right press, so a tick count that happens to be 0 is stored as 1.
    // The one millisecond does not matter against the 1000 allowed.
    m_RightPressTick = ::GetTickCount();
    if (m_RightPressTick == 0)
        m_RightPressTick = 1;
    CPropertyPage::OnRButtonDown(flags, point);
}

void CPageConfigService::OnLButtonDown(UINT flags, CPoint point)
{
    // The unsigned difference stays right when the tick count wraps around: a right press at
    // 0xFFFFFF00 and a left one at 0x00000100 are 0x200, or 512 ms, apart and reveal the buttons.
    // Nothing on this page hides them again.
    if (m_RightPressTick != 0 && ::GetTickCount() - m_RightPressTick <= kRevealMs) {
        if (CWnd* button = GetDlgItem(kStartProxy))
            button->ShowWindow(SW_SHOW);
        if (CWnd* button = GetDlgItem(kStopProxy))
            button->ShowWindow(SW_SHOW);
    }
    // Any left press uses up the right press, even one that came too late, so the next try needs a
    // new right press.
    m_RightPressTick = 0;
    CPropertyPage::OnLButtonDown(flags, point);
}

void CPageConfigService::OnStartService()
{
    // This text stays until RefreshState at the end replaces it with the computed state.
    SetStateLine("Starting Service...");
    // Stored before the start, so that edits made on the pages are in the store by the time the
    // service comes up.
    m_Owner.FlushConfiguration();
    CProxyServiceStateCache& cache = m_Owner.GetServiceState();
    // A service the cache holds as running is not started again; that case gives the same message
    // as a failed start. After a success the cache is set directly, so the refresh below already
    // shows the new state.
    if (cache.IsRunning() || !StartProxyService())
        AfxMessageBox("Failed to start Service?!", MB_ICONERROR);
    else
        cache.SetRunning(TRUE);
    RefreshState();
}

void CPageConfigService::OnStopService()
{
    SetStateLine("Stopping Service...");
    CProxyServiceStateCache& cache = m_Owner.GetServiceState();
    // StopProxyService is called only when the cache says the service runs. Otherwise the failure
    // message appears without an attempt.
    if (cache.IsRunning() && StopProxyService())
        cache.SetRunning(FALSE);
    else
        AfxMessageBox("Failed to stop Service?!", MB_ICONERROR);
    RefreshState();
}

void CPageConfigService::OnStartProxy()
{
    SetStateLine("Starting Proxy...");
    m_Owner.FlushConfiguration();
    // Init runs only while no in-process proxy is marked as running, and the mark is set only
    // after it succeeds. OnStopProxy relies on this to match each Done with one successful Init.
    if (m_Owner.IsInProcessProxyRunning() || !m_Owner.GetInProcessProxy().Init())
        AfxMessageBox("Failed to start Proxy?!", MB_ICONERROR);
    else
        m_Owner.SetInProcessProxyRunning(TRUE);
    RefreshState();
}

void CPageConfigService::OnStopProxy()
{
    SetStateLine("Stopping Proxy...");
    // Done comes before the mark is cleared, so the proxy still counts as running while it shuts
    // down.
    if (m_Owner.IsInProcessProxyRunning()) {
        m_Owner.GetInProcessProxy().Done();
        m_Owner.SetInProcessProxyRunning(FALSE);
    } else {
        AfxMessageBox("Failed to stop Proxy?!", MB_ICONERROR);
    }
    RefreshState();
}

void CPageConfigService::OnStartModeChanged()
{
    // A start type of 0 is taken as no usable choice, and the service is then left alone.
    const DWORD startType = CProxyServicePage::StartTypeOfIndex(m_StartMode.GetCurSel());
    if (startType == 0 || !CServiceBase(ProxyServiceControl::kServiceName).ChangeStartType(startType))
        AfxMessageBox("Failed to change Service Start Mode?!", MB_ICONINFORMATION);
}

void CPageConfigService::OnAlwaysConnect()
{
    // Until ShowConfiguration has supplied a configuration, there is nothing to change or report.
    if (m_pConfiguration == nullptr)
        return;
    // Only the model in memory changes here; the parent hears of it through the notification.
    m_pConfiguration->AlwaysConnectToModules = IsDlgButtonChecked(kAlwaysConnect) ? 1 : 0;
    RelaySetup::NotifyModelChanged(this, m_pConfiguration);
}

void CPageConfigService::OnBindingChanged()
{
    // A negative index means that nothing is selected, so there is no text to fetch.
    const int index = m_Binding.GetCurSel();
    if (m_pConfiguration == nullptr || index < 0)
        return;
    CString text;
    m_Binding.GetLBText(index, text);
    // The first entry is stored as an empty text, not as its caption. Any other is stored as the
    // address text shown in the list.
    m_pConfiguration->Binding = index == 0 ? CString() : text;
    RelaySetup::NotifyModelChanged(this, m_pConfiguration);
}

void CPageConfigService::ShowConfiguration(CDProxyConfiguration* configuration)
{
    // The pointer is kept even without a window, since the handlers work on it. Null turns the two
    // settings handlers off.
    m_pConfiguration = configuration;
    if (configuration == nullptr || GetSafeHwnd() == nullptr)
        return;
    // Neither this call nor SetCurSel below sends the notification of a user's action, so showing
    // a configuration does not report it as changed.
    CheckDlgButton(kAlwaysConnect, configuration->AlwaysConnectToModules ? BST_CHECKED : BST_UNCHECKED);
    int index = 0;
    if (!configuration->Binding.IsEmpty()) {
        // When no entry is found, as for an adapter that is gone, the combo shows the first one.
        // The model keeps its own binding until the user picks another.
        const int found = m_Binding.FindString(-1, configuration->Binding);
        index = found < 0 ? 0 : found;
    }
    m_Binding.SetCurSel(index);
}
