// Logging helpers of the Merlin gauging protocol and its records: checks that name their
// condition (optionally shown in the "Error" box as well). Everything goes to the "Protocols"
// component (ProtocolLog.h); log blocks of one level are the core's PROTOCOL_LOG_BLOCK
// (ProtocolLogBlock.h). Any thread; owns nothing.
#pragma once

#include "vqlib/vqprt/core/ProtocolLog.h"
#include "vqlib/vqprt/core/ProtocolLogBlock.h"

// A failed check of `condition` (its text): logged at "Error" through "Protocols"; with `box`
// also shown in the "Error" message box. The caller goes on as the check's place says.
#define MERLIN_ASSERT(condition, box, ...) PROTOCOL_REPORT_CHECK(condition, nullptr, box, __VA_ARGS__)
