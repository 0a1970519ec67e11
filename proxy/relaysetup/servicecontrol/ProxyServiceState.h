// The configurator's view of the proxy service: CProxyServiceStateCache, the installed and
// running flags and the service's remark with the time of their last query (re-queried when older than 5 s; the start and
// stop commands set the running flag directly), and CProxyServicePage, the rules of the service
// page and of the "&Proxy" menu: which buttons and commands are enabled, the state line and the
// start-mode index. The user-interface thread; the cache is a member of the application object.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

#include <ctime>
#include <functional>

class CProxyServiceStateCache {
public:
    static constexpr std::time_t kMaxAgeSeconds = 5;

    // `clock` gives the current time in seconds (std::time by default).
    explicit CProxyServiceStateCache(std::function<std::time_t()> clock = {});

    // Queries both flags now (running only when installed).
    void Refresh();
    BOOL IsInstalled();
    BOOL IsRunning();
    // The remark of the service's status text (a port it could not open); empty when none.
    CString GetRemark();
    void SetRunning(BOOL running) { m_Running = running; }

private:
    void RefreshIfOld();

    std::function<std::time_t()> m_Clock;
    BOOL m_Installed = FALSE;
    BOOL m_Running = FALSE;
    CString m_Remark;
    std::time_t m_LastQuery = 0;  // seconds; 0: never queried
};

struct CProxyServicePageState {
    BOOL m_StartProxy = FALSE;    // button 1030
    BOOL m_StopProxy = FALSE;     // button 1029
    BOOL m_StartService = FALSE;  // button 1025
    BOOL m_StopService = FALSE;   // button 1024
    BOOL m_StartMode = FALSE;     // combo 1027
    CString m_StateLine;          // text 1032
};

class CProxyServicePage {
public:
    // Start-mode combo indexes.
    static constexpr int kModeManual = 0;
    static constexpr int kModeAutomatic = 1;
    static constexpr int kModeDisabled = 2;

    // The page's controls for the in-process proxy's running flag, the administrator flag and the
    // cached service state.
    static CProxyServicePageState Compute(BOOL inProcessRunning, BOOL administrator, CProxyServiceStateCache& cache);
    // 1 automatic, 0 manual, 2 when the query failed or the service is disabled or has another
    // start type.
    static int StartModeIndex();
    // The start type a combo index sets; 0 for an index outside the table.
    static DWORD StartTypeOfIndex(int index);

    // Enabling of the "&Proxy" commands.
    static BOOL CanStartService(BOOL inProcessRunning, BOOL administrator, CProxyServiceStateCache& cache);
    static BOOL CanStopService(BOOL inProcessRunning, BOOL administrator, CProxyServiceStateCache& cache);
    static BOOL CanInstallService(BOOL administrator, CProxyServiceStateCache& cache);
    static BOOL CanUninstallService(BOOL administrator, CProxyServiceStateCache& cache);
};
