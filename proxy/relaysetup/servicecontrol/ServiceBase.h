// CServiceBase: one named service whose start type can be changed (start mode of the service
// page). Failures are logged by the component "ServiceBase" at "Error" with the system's error
// code. The caller's thread; a value held by the caller.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

class CServiceBase {
public:
    explicit CServiceBase(const char* serviceName) : m_ServiceName(serviceName) {}

    // SERVICE_AUTO_START (2), SERVICE_DEMAND_START (3) or SERVICE_DISABLED (4); 1 on success.
    BOOL ChangeStartType(DWORD startType);

    const CString& GetServiceName() const { return m_ServiceName; }

private:
    CString m_ServiceName;
};
