// Logging of the Tarvos balancer client and its records: every entry goes through the
// "Protocols" component under the client's log ID (the module name); checks carry the log ID as
// their identifier. TARVOS_CHECK_BOX also shows its message in the "Error" box.
// Macros only; callable from any thread (the component locks itself).
#pragma once

#include "vqlib/vqprt/core/ProtocolLog.h"

#define TARVOS_LOG(level, id, ...)                                      \
    do {                                                                \
        if (PROTOCOL_LOG_IS_ON(level))                                  \
            ::Base::g_pLogProtocols->LogID(level, id, __VA_ARGS__);     \
    } while (0)

#define TARVOS_CHECK_LOG(id, expr, ...)                                                                        \
    ::Base::ReportFailedCheck(::Base::g_pLogProtocols, __FILE__, static_cast<DWORD>(__LINE__), __func__, expr, id, \
                              false, __VA_ARGS__)
#define TARVOS_CHECK_BOX(id, expr, ...)                                                                        \
    ::Base::ReportFailedCheck(::Base::g_pLogProtocols, __FILE__, static_cast<DWORD>(__LINE__), __func__, expr, id, \
                              true, __VA_ARGS__)

namespace Tarvos {

// The log name of a record: the client's module name, "notSet" when it has none.
inline const char* LogNameOrDefault(const char* logID)
{
    return logID != nullptr && *logID != '\0' ? logID : "notSet";
}

}  // namespace Tarvos
