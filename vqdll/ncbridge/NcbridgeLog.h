// The OPC client library's log component "OPC_Client" with its named levels, and its failed-check
// report. The component is a static object of the library; the pointer is null outside its life
// and every macro tests it. Any thread; owns nothing.
#pragma once

#include "vqdll/journal/LogMacros.h"

extern CLogComponent* g_pLogOPCClient;

#define OPC_LEVEL_INTERFACE LOG_LEVEL_ARGS(0x00004000u, "Interface")
#define OPC_LEVEL_INTERNAL LOG_LEVEL_ARGS(0x00008000u, "InternalIF")
#define OPC_LEVEL_DATA LOG_LEVEL_ARGS(0x00800000u, "OPCData")

#define OPC_LOG(level, ...)                                                                                            \
    do {                                                                                                               \
        if (LOG_IS_ON(g_pLogOPCClient, level))                                                                         \
            g_pLogOPCClient->Log(level, __VA_ARGS__);                                                                  \
    } while (0)

namespace Ncbridge {

// Logs "ASSERT(<expression>) failed" with the text; with `shown` also the "Error" box.
[[gnu::format(printf, 6, 7)]] void ReportFailedCheck(const char* file, DWORD line, const char* function,
                                                     const char* expression, bool shown, const char* format, ...);

}  // namespace Ncbridge

#define OPC_CHECK(expr, ...)                                                                                           \
    (static_cast<bool>(expr) ||                                                                                        \
     (::Ncbridge::ReportFailedCheck(__FILE__, static_cast<DWORD>(__LINE__), __func__, #expr, false, __VA_ARGS__),      \
      false))
#define OPC_CHECK_FALSE(...)                                                                                           \
    ::Ncbridge::ReportFailedCheck(__FILE__, static_cast<DWORD>(__LINE__), __func__, "FALSE", true, __VA_ARGS__)
