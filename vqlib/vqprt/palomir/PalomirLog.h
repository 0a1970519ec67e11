// Logging helpers of the Palomir protocol code: entries with the object's log ID and checks that
// name the object. Everything goes to the "Protocols" component (ProtocolLog.h); log blocks of one
// level are the core's PROTOCOL_LOG_BLOCK (ProtocolLogBlock.h). Any thread; owns nothing.
#pragma once

#include "vqlib/vqprt/core/ProtocolLog.h"
#include "vqlib/vqprt/core/ProtocolLogBlock.h"

#define PALOMIR_LEVEL_DEBUG LOGLEVEL_DEBUG

// An entry with an identifier (the module name of the protocol object, or a record's name).
#define PALOMIR_LOG_ID PROTOCOL_LOG_ID  // (level, id, format, ...)

// A failed check of `expression` (a text) about the object `id`: logged at "Error"; with
// `box` also shown in the "Error" message box.
#define PALOMIR_ASSERT_ID(expression, id, box, ...) PROTOCOL_REPORT_CHECK(expression, id, box, __VA_ARGS__)
