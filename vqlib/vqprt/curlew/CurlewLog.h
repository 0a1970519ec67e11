// Logging helpers of the data storage unit protocol: a check that names its condition, logged at
// "Error" through the "Protocols" component (ProtocolLog.h); the code goes on after it.
// Any thread; owns nothing.
#pragma once

#include "vqlib/vqprt/core/ProtocolLog.h"

#define CURLEW_ASSERT(condition, ...)                                                                           \
    ::Base::ReportFailedCheck(::Base::g_pLogProtocols, __FILE__, static_cast<DWORD>(__LINE__), __func__, condition, \
                              nullptr, false, __VA_ARGS__)
