// The failed-check reports of the guide page's communication objects: through the "Protocols"
// component with the module name as identifier; COMM_CHECK_BOX also shows the "Error" box.
// Macros only; any thread.
#pragma once

#include "vqlib/vqprt/core/ProtocolLog.h"

#define COMM_CHECK_LOG(id, expr, ...)                                                                          \
    ::Base::ReportFailedCheck(::Base::g_pLogProtocols, __FILE__, static_cast<DWORD>(__LINE__), __func__, expr, id, \
                              false, __VA_ARGS__)
#define COMM_CHECK_BOX(id, expr, ...)                                                                          \
    ::Base::ReportFailedCheck(::Base::g_pLogProtocols, __FILE__, static_cast<DWORD>(__LINE__), __func__, expr, id, \
                              true, __VA_ARGS__)
