// Logging of the Wren protocol and its records: every entry goes through the "Protocols"
// component under the log ID of the protocol object (the module's name), and checks carry the
// log ID as their identifier. Checks that the Wren code shows in the "Error" box as well use
// WREN_CHECK_BOX; the others are only logged.
// Macros only; callable from any thread (the component locks itself).
#pragma once

#include "vqlib/vqprt/core/ProtocolLog.h"

// An entry at `level` under the log ID `id` (const char*).
#define WREN_LOG PROTOCOL_LOG_ID  // (level, id, format, ...)

// A failed check under the log ID with the expression text `expr`; logged only.
#define WREN_CHECK_LOG PROTOCOL_CHECK_LOG_ID  // (id, expr, format, ...)
// A failed check under the log ID that also shows its message in the "Error" box.
#define WREN_CHECK_BOX PROTOCOL_CHECK_BOX_ID  // (id, expr, format, ...)

namespace Wren {

// The log ID of a record built without one: "notSet".
using ProtocolCore::LogIDOrDefault;

}  // namespace Wren
