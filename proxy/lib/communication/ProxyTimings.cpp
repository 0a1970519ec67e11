/*
 * Holds the process-wide periods in three separate atomics, initialised from the struct's defaults
 * and copied out or overwritten one by one.
 */
#include "proxy/lib/communication/ProxyTimings.h"

#include <atomic>

namespace Proxy {

namespace {

std::atomic<DWORD> g_msKeepAliveTimeout{CProxyTimings{}.msKeepAliveTimeout};
std::atomic<DWORD> g_msConnectRetry{CProxyTimings{}.msConnectRetry};
std::atomic<DWORD> g_msConnectTimeout{CProxyTimings{}.msConnectTimeout};

}  // namespace

CProxyTimings GetProxyTimings()
{
    // Three loads are no common snapshot: during SetProxyTimings a caller may get old and new
    // periods mixed.
    return CProxyTimings{g_msKeepAliveTimeout.load(), g_msConnectRetry.load(), g_msConnectTimeout.load()};
}

void SetProxyTimings(const CProxyTimings& timings)
{
    g_msKeepAliveTimeout.store(timings.msKeepAliveTimeout);
    g_msConnectRetry.store(timings.msConnectRetry);
    g_msConnectTimeout.store(timings.msConnectTimeout);
}

}  // namespace Proxy
