/*
 * Creates two static log components, each given the address of its global pointer.
 */
#include "proxy/falconproxy/ServiceLog.h"

// Constant-initialized, so already null before any static constructor runs.
CLogComponent* g_pLogFalconProxyService = nullptr;
CLogComponent* g_pLogServiceBase = nullptr;

namespace {

CLogComponent g_ServiceComponent("FalconProxyService", &g_pLogFalconProxyService);
CLogComponent g_ServiceBaseComponent("ServiceBase", &g_pLogServiceBase);

}  // namespace
