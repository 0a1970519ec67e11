/*
 * Changes a service's start type through a service manager opened for one call: access comes
 * first, then presence, then the change, and the first step that fails is logged and ends the call
 * with FALSE.
 */
#include "proxy/relaysetup/servicecontrol/ServiceBase.h"

#include "platform/service/ServiceManager.h"
#include "proxy/relaysetup/servicecontrol/ServiceControlLog.h"

BOOL CServiceBase::ChangeStartType(DWORD startType)
{
    // Opened per call, so the error codes read from it below belong to this attempt.
    platform::CServiceManager manager(m_ServiceName.GetString());
    if (manager.HasAccess() != platform::CServiceManager::AccessGranted) {
        SERVICEBASE_LOG(LOGLEVEL_ERROR, "Could not open ServiceControlManager: GetLastError(%d)",
                        manager.GetLastError());
        return FALSE;
    }
    if (!manager.IsInstalled()) {
        SERVICEBASE_LOG(LOGLEVEL_ERROR, "Could not open Service: GetLastError(%d)", 1060);  // no such service
        return FALSE;
    }
    if (!manager.ChangeStartType(startType)) {
        SERVICEBASE_LOG(LOGLEVEL_ERROR, "ChangeServiceConfig failed: GetLastError(%d)", manager.GetLastError());
        return FALSE;
    }
    return TRUE;
}
