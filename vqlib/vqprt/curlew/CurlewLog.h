// Logging helpers of the data storage unit protocol: a check that names its condition, logged at
// "Error" through the "Protocols" component (ProtocolLog.h); the code goes on after it.
// Any thread; owns nothing.
#pragma once

#include "vqlib/vqprt/core/ProtocolLog.h"

#define CURLEW_ASSERT(condition, ...) PROTOCOL_REPORT_CHECK(condition, nullptr, false, __VA_ARGS__)
