/*
 * Turns each service operation into a short sequence on a service-manager client that lives only
 * for that call. The state, start and stop functions first ask whether the service is installed
 * and give a negative or empty result when it is not. Installation and removal depend on the
 * program file as well: both build its path and check it before doing anything else. Removal does
 * not use the client but launches the service program itself. Nothing is kept between calls, so
 * the order in which callers use these functions matters only through the state of the service.
 */
#include "proxy/relaysetup/servicecontrol/ProxyServiceControl.h"

#include "platform/core/FileNames.h"
#include "platform/core/Process.h"
#include "platform/core/Sync.h"
#include "platform/service/ServiceManager.h"
#include "proxy/relaysetup/servicecontrol/ServiceControlLog.h"
#include "vqlib/vqbas/config/InstallPaths.h"

#include <sys/stat.h>

namespace {

constexpr DWORD kProxyRemoveWaitMs = 2000;  // time the removal is given before the caller goes on

platform::CServiceManager ProxyServiceManager()
{
    return platform::CServiceManager(ProxyServiceControl::kServiceName);
}

// stat follows symbolic links, so a link to a regular file counts as present, while a folder or a
// dangling link does not.
bool ProxyServiceProgramExists(const CString& path)
{
    struct stat info {};
    return ::stat(path.GetString(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

CString GetProxyServiceProgramPath()
{
    CString folder = GetControlDirectory();
    // The slash is added only when needed: "/opt/x" and "/opt/x/" both give
    // "/opt/x/FalconService.exe" before the name is mapped. An empty folder gets none, because a
    // leading slash would make the name point at the root folder.
    if (!folder.IsEmpty() && folder[folder.GetLength() - 1] != '/')
        folder += '/';
    return CString(platform::MapSystemFileName((folder + ProxyServiceControl::kExecutable).GetString()).c_str());
}

int HasServiceManagerRights()
{
    // The enumerator's number is the result callers see, so the values of the client's access
    // enumeration must stay in step with the codes listed in the header.
    return static_cast<int>(ProxyServiceManager().HasAccess());
}

BOOL InstallProxyService(BOOL interactive, BOOL demandStart, LPCSTR account, LPCSTR password)
{
    (void)password;  // systemd runs a service as a user without one; it is never written anywhere
    const CString program = GetProxyServiceProgramPath();
    if (!ProxyServiceProgramExists(program)) {
        SERVICEBASE_LOG(LOGLEVEL_ERROR, "InstallProxyService: %s not found", program.GetString());
        return FALSE;
    }
    // The same client serves the whole installation, because GetLastError is read from it after a
    // failed step.
    platform::CServiceManager manager = ProxyServiceManager();
    if (manager.HasAccess() != platform::CServiceManager::AccessGranted) {
        SERVICEBASE_LOG(LOGLEVEL_ERROR, "Could not open ServiceControlManager: GetLastError(%d)",
                        manager.GetLastError());
        return FALSE;
    }
    const DWORD startType = demandStart ? SERVICE_DEMAND_START : SERVICE_AUTO_START;
    // An existing service keeps everything but its program, type and start type; a new one gets
    // no access rule for other users and no event-log registration (its entries are plain files).
    const bool done = manager.IsInstalled()
                          ? manager.Reconfigure(program.GetString(), interactive != 0, startType)
                          : manager.Create(ProxyServiceControl::kDisplayName, program.GetString(), interactive != 0,
                                           startType, account != nullptr ? account : "");
    if (!done)
        SERVICEBASE_LOG(LOGLEVEL_ERROR, "InstallProxyService failed: GetLastError(%d)", manager.GetLastError());
    if (!manager.IsInstalled())
        return FALSE;
    if (done)
        SERVICEBASE_LOG(LOGLEVEL_INFO, "service %s installed: %s, %s start%s%s", ProxyServiceControl::kServiceName,
                        program.GetString(), demandStart ? "demand" : "automatic",
                        account != nullptr && *account != '\0' ? ", as user " : "", account != nullptr ? account : "");
    return manager.SetDescription(ProxyServiceControl::kDescription) ? TRUE : FALSE;
}

BOOL IsProxyServiceInstalled()
{
    return ProxyServiceManager().IsInstalled() ? TRUE : FALSE;
}

BOOL IsProxyServiceRunning()
{
    platform::CServiceManager manager = ProxyServiceManager();
    if (!manager.IsInstalled())
        return FALSE;
    // A state that cannot be read counts as not running.
    const std::optional<DWORD> state = manager.QueryState();
    return (state && (*state == SERVICE_RUNNING || *state == SERVICE_START_PENDING)) ? TRUE : FALSE;
}

CString QueryProxyServiceRemark()
{
    platform::CServiceManager manager = ProxyServiceManager();
    if (!manager.IsInstalled())
        return CString();
    const std::string text = manager.QueryStatusText();
    // Only the first " - " separates state from remark, and the 3 skips it. In "running - could
    // not open UDP port" it is found at 7, so the remark starts at 10; a later " - " stays part of
    // the remark.
    const size_t dash = text.find(" - ");
    return dash == std::string::npos ? CString() : CString(text.substr(dash + 3).c_str());
}

BOOL QueryProxyServiceStartType(BOOL& installed, BOOL& interactive, BOOL& manual)
{
    platform::CServiceManager manager = ProxyServiceManager();
    if (!manager.IsInstalled())
        return FALSE;
    bool interactiveFlag = false;
    // Both values are read before an output is written, so a failed read cannot leave the caller
    // with a half-filled answer. The result is still TRUE then, which is why callers must
    // initialise the three flags themselves.
    const bool readable = manager.QueryInteractive(interactiveFlag);
    const std::optional<DWORD> startType = manager.QueryStartType();
    if (!readable || !startType)
        return TRUE;
    installed = TRUE;
    interactive = interactiveFlag ? TRUE : FALSE;
    switch (*startType) {
    case SERVICE_AUTO_START:
        manual = FALSE;
        break;
    case SERVICE_DEMAND_START:
        manual = TRUE;
        break;
    case SERVICE_DISABLED:
        // Disabled has no flag of its own: it is reported as not installed although the service
        // exists, and manual keeps the caller's value.
        installed = FALSE;
        break;
    default:
        manual = TRUE;
        installed = FALSE;
        break;
    }
    return TRUE;
}

BOOL StartProxyService()
{
    platform::CServiceManager manager = ProxyServiceManager();
    // A missing service and an unreadable state both end up as an empty optional, so one test
    // covers the two cases.
    const std::optional<DWORD> state = manager.IsInstalled() ? manager.QueryState() : std::nullopt;
    if (!state)
        return FALSE;
    if (*state == SERVICE_RUNNING || *state == SERVICE_START_PENDING)
        return TRUE;
    if (!manager.Start())
        return FALSE;
    SERVICEBASE_LOG(LOGLEVEL_INFO, "service %s started", ProxyServiceControl::kServiceName);
    return TRUE;
}

BOOL StopProxyService()
{
    platform::CServiceManager manager = ProxyServiceManager();
    const std::optional<DWORD> state = manager.IsInstalled() ? manager.QueryState() : std::nullopt;
    if (!state)
        return FALSE;
    // Only these two states need no request. A service that is still start pending is therefore
    // asked to stop like a running one.
    if (*state == SERVICE_STOPPED || *state == SERVICE_STOP_PENDING)
        return TRUE;
    if (!manager.Stop())
        return FALSE;
    SERVICEBASE_LOG(LOGLEVEL_INFO, "service %s stopped", ProxyServiceControl::kServiceName);
    return TRUE;
}

BOOL RemoveProxyService()
{
    const CString program = GetProxyServiceProgramPath();
    if (!ProxyServiceProgramExists(program))
        return FALSE;
    // A null handle means that the program could not be launched. After that the exit code is not
    // read, so a caller that must know whether the service is gone has to ask
    // IsProxyServiceInstalled.
    HANDLE process = platform::StartProcess({program.GetString(), "/remove"});
    if (process == nullptr)
        return FALSE;
    // The removal goes on by itself; waiting ends early when it is done.
    ::WaitForSingleObject(process, kProxyRemoveWaitMs);
    ::CloseHandle(process);
    SERVICEBASE_LOG(LOGLEVEL_INFO, "service %s removed (%s /remove)", ProxyServiceControl::kServiceName,
                    program.GetString());
    return TRUE;
}
