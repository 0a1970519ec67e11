// Logging of the device-neutral acoustic-emission layer: entries and checks go through the
// "Protocols" component. A failed unconditional check ("FALSE") also shows its text in the
// "Error" box; a failed check with a condition is only logged.
// Macros only; callable from any thread (the component locks itself).
#pragma once

#include "vqlib/vqprt/core/ProtocolLog.h"

// A branch that must not be reached, with its text (printf-style).
#define COMMONAE_ASSERT(...) PROTOCOL_CHECK_FALSE(__VA_ARGS__)
// A failed check of the condition text `expr`, with its text; logged only.
#define COMMONAE_CHECK_FAILED(expr, ...) PROTOCOL_REPORT_CHECK(expr, nullptr, false, __VA_ARGS__)
