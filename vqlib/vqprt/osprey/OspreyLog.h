// Logging of the Osprey protocol and its envelope container: every entry goes through the
// "Protocols" component (ProtocolLog.h); checks are logged only (no message box).
// Macros only; callable from any thread (the component locks itself).
#pragma once

#include "vqlib/vqprt/core/ProtocolLog.h"

// A failed check with the condition text `expr` (a string) and a message; logged only.
#define OSPREY_CHECK_LOG(expr, ...) PROTOCOL_REPORT_CHECK(expr, nullptr, false, __VA_ARGS__)
