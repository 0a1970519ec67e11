// The failed-check reports of the guide page's communication objects: through the "Protocols"
// component with the module name as identifier; COMM_CHECK_BOX also shows the "Error" box.
// Macros only; any thread.
#pragma once

#include "vqlib/vqprt/core/ProtocolLog.h"

namespace Trimguide {

#define COMM_CHECK_LOG PROTOCOL_CHECK_LOG_ID  // (id, expr, format, ...)
#define COMM_CHECK_BOX PROTOCOL_CHECK_BOX_ID  // (id, expr, format, ...)

}  // namespace Trimguide
