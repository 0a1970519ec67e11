// Logging of the Tarvos balancer client and its records: every entry goes through the
// "Protocols" component under the client's log ID (the module name); checks carry the log ID as
// their identifier. TARVOS_CHECK_BOX also shows its message in the "Error" box.
// Macros only; callable from any thread (the component locks itself).
#pragma once

#include "vqlib/vqprt/core/ProtocolLog.h"

#define TARVOS_LOG PROTOCOL_LOG_ID  // (level, id, format, ...)

#define TARVOS_CHECK_LOG PROTOCOL_CHECK_LOG_ID  // (id, expr, format, ...)
#define TARVOS_CHECK_BOX PROTOCOL_CHECK_BOX_ID  // (id, expr, format, ...)

namespace Tarvos {

// The log name of a record: the client's module name, "notSet" when it has none.
inline const char* LogNameOrDefault(const char* logID)
{
    return logID != nullptr && *logID != '\0' ? logID : "notSet";
}

}  // namespace Tarvos
