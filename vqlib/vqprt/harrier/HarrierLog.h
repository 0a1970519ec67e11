// Logging of the Harrier protocol and its records: every entry goes through the "Protocols"
// component under the log ID of the protocol object (the module's name), and checks carry the
// log ID as their identifier. Checks that the Harrier code shows in the "Error" box as well use
// HARRIER_CHECK_BOX; the others are only logged.
// Macros only; callable from any thread (the component locks itself).
#pragma once

#include "vqlib/vqprt/core/ProtocolLog.h"

// An entry at `level` under the log ID `id` (const char*).
#define HARRIER_LOG(level, id, ...)                                        \
    do {                                                                \
        if (PROTOCOL_LOG_IS_ON(level))                                  \
            ::Base::g_pLogProtocols->LogID(level, id, __VA_ARGS__);     \
    } while (0)

// A failed check under the log ID with the expression text `expr`; logged only.
#define HARRIER_CHECK_LOG(id, expr, ...)                                                                          \
    ::Base::ReportFailedCheck(::Base::g_pLogProtocols, __FILE__, static_cast<DWORD>(__LINE__), __func__, expr, id, \
                              false, __VA_ARGS__)
// A failed check under the log ID that also shows its message in the "Error" box.
#define HARRIER_CHECK_BOX(id, expr, ...)                                                                          \
    ::Base::ReportFailedCheck(::Base::g_pLogProtocols, __FILE__, static_cast<DWORD>(__LINE__), __func__, expr, id, \
                              true, __VA_ARGS__)

namespace Harrier {

// The log ID of a record built without one.
inline const char* LogIDOrDefault(const char* logID)
{
    return logID != nullptr ? logID : "notSet";
}

}  // namespace Harrier
