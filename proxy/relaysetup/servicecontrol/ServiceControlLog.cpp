/*
 * Defines the pointer SERVICEBASE_LOG tests, and the component given its address.
 */
#include "proxy/relaysetup/servicecontrol/ServiceControlLog.h"

namespace ProxyServiceControl {

CLogComponent* g_pLogServiceBase = nullptr;

namespace {
CLogComponent g_ServiceControlBaseComponent("ServiceBase", &g_pLogServiceBase);
}

}  // namespace ProxyServiceControl
