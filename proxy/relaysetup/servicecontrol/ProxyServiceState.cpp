/*
 * Keeps the last answers about the service for a few seconds and derives from them what the
 * service page and menu may offer. Each cache getter first refreshes when the answers are too old,
 * and a refresh replaces all of them together. The page rules read the cache, but the start mode
 * and the install and uninstall rules also query the service manager directly, so these can see a
 * change before the cache does.
 */
#include "proxy/relaysetup/servicecontrol/ProxyServiceState.h"

#include "platform/service/ServiceManager.h"
#include "proxy/relaysetup/servicecontrol/ProxyServiceControl.h"

CProxyServiceStateCache::CProxyServiceStateCache(std::function<std::time_t()> clock) : m_Clock(std::move(clock))
{
    // Calling an empty std::function throws, so the system time takes its place.
    if (!m_Clock)
        m_Clock = [] { return std::time(nullptr); };
}

void CProxyServiceStateCache::Refresh()
{
    m_Installed = IsProxyServiceInstalled();
    // The installed flag comes first because it decides whether the other two are queried; without
    // a service they are reset. The time is taken last, so the age counts from the end of the
    // queries.
    m_Running = m_Installed ? IsProxyServiceRunning() : FALSE;
    m_Remark = m_Installed ? QueryProxyServiceRemark() : CString();
    m_LastQuery = m_Clock();
}

void CProxyServiceStateCache::RefreshIfOld()
{
    // The comparison is strict: answers 5 seconds old are still used, at 6 they are queried again.
    if (m_LastQuery == 0 || m_Clock() - m_LastQuery > kMaxAgeSeconds)
        Refresh();
}

BOOL CProxyServiceStateCache::IsInstalled()
{
    RefreshIfOld();
    return m_Installed;
}

BOOL CProxyServiceStateCache::IsRunning()
{
    RefreshIfOld();
    return m_Running;
}

CString CProxyServiceStateCache::GetRemark()
{
    RefreshIfOld();
    return m_Remark;
}

CProxyServicePageState CProxyServicePage::Compute(BOOL inProcessRunning, BOOL administrator,
                                                  CProxyServiceStateCache& cache)
{
    CProxyServicePageState state;
    // A proxy in this process takes precedence: only its stop button is enabled, and the cache is
    // not consulted.
    if (inProcessRunning) {
        state.m_StopProxy = TRUE;
        state.m_StateLine = "Proxy running.";
        return state;
    }
    const BOOL running = cache.IsRunning();
    state.m_StartProxy = running ? FALSE : TRUE;
    state.m_StateLine = running ? "Service running." : "Service stopped.";
    const BOOL installed = cache.IsInstalled();
    if (installed && administrator) {
        state.m_StartService = running ? FALSE : TRUE;
        state.m_StopService = running;
        // The start mode can be changed only while the service could also be started.
        state.m_StartMode = state.m_StartService;
    } else if (installed) {
        state.m_StateLine =
            running ? "Admin rights needed / Service running." : "Admin rights needed / Serivce stopped.";
    } else {
        state.m_StateLine = "Service not installed.";
    }
    // What the service could not open, as it told the service manager.
    const CString remark = installed ? cache.GetRemark() : CString();
    // Gives, for example, "Service running. (could not open UDP port 30718: Address already in
    // use)".
    if (!remark.IsEmpty())
        state.m_StateLine += " (" + remark + ")";
    return state;
}

int CProxyServicePage::StartModeIndex()
{
    BOOL installed = FALSE;
    BOOL interactive = FALSE;
    BOOL manual = FALSE;
    // The flag starts as FALSE, so a start type that could not be read, which leaves the outputs
    // untouched, also ends as disabled.
    if (!QueryProxyServiceStartType(installed, interactive, manual) || !installed)
        return kModeDisabled;
    return manual ? kModeManual : kModeAutomatic;
}

DWORD CProxyServicePage::StartTypeOfIndex(int index)
{
    switch (index) {
    case kModeManual:
        return SERVICE_DEMAND_START;
    case kModeAutomatic:
        return SERVICE_AUTO_START;
    case kModeDisabled:
        return SERVICE_DISABLED;
    default:
        return 0;
    }
}

BOOL CProxyServicePage::CanStartService(BOOL inProcessRunning, BOOL administrator, CProxyServiceStateCache& cache)
{
    return (administrator && !inProcessRunning && cache.IsInstalled() && !cache.IsRunning()) ? TRUE : FALSE;
}

BOOL CProxyServicePage::CanStopService(BOOL inProcessRunning, BOOL administrator, CProxyServiceStateCache& cache)
{
    return (administrator && !inProcessRunning && cache.IsRunning()) ? TRUE : FALSE;
}

BOOL CProxyServicePage::CanInstallService(BOOL administrator, CProxyServiceStateCache& cache)
{
    if (!administrator)
        return FALSE;
    BOOL installed = FALSE;
    BOOL interactive = FALSE;
    BOOL manual = FALSE;
    // The direct query notices a service that was removed while the cache still calls it
    // installed. Its outputs are not used.
    return (!cache.IsInstalled() || !QueryProxyServiceStartType(installed, interactive, manual)) ? TRUE : FALSE;
}

BOOL CProxyServicePage::CanUninstallService(BOOL administrator, CProxyServiceStateCache& cache)
{
    if (!administrator)
        return FALSE;
    BOOL installed = FALSE;
    BOOL interactive = FALSE;
    BOOL manual = FALSE;
    // The direct answer decides when there is one; the cache is used only when the query fails.
    if (QueryProxyServiceStartType(installed, interactive, manual))
        return installed;
    return (cache.IsInstalled() && !cache.IsRunning()) ? TRUE : FALSE;
}
