// Proxy::CProxyTimings: the periods of the proxy's supervision in one place: the keep-alive
// supervision of control centers and modules and the ageing of bus addresses (9000 ms), the
// retry of module connections (5000 ms) and the bound of a pending TCP connect (1500 ms). The
// service runs with the defaults; a test shortens them (all in the same ratio) so that it does
// not wait seconds for each expiry.
// Any thread: each value is read and written atomically.
#pragma once

#include "platform/core/Types.h"

namespace Proxy {

struct CProxyTimings {
    DWORD msKeepAliveTimeout = 9000;  // ms without a keep-alive or a frame from an address
    DWORD msConnectRetry = 5000;      // ms between connect attempts of a module connection
    DWORD msConnectTimeout = 1500;    // ms a TCP connect may stay pending
};

CProxyTimings GetProxyTimings();
// For tests: replaces the periods of the whole process.
void SetProxyTimings(const CProxyTimings& timings);

}  // namespace Proxy
