// The "Devlink" log component of the device communication library and its level bits.
//
// The component is a static object of the deliverable (it sets g_pLogDevlink when it is
// constructed and clears it when it goes); until then, and in programs without it, the pointer
// is null and logging is skipped. Callable from any thread (the component locks itself).
#pragma once

#include "vqdll/journal/LogMacros.h"

namespace Devlink {

extern CLogComponent* g_pLogDevlink;

}  // namespace Devlink

// Level bits of "Devlink" beside the fixed ones of the logging library.
#define DEVLINK_LEVEL_INTERFACE LOG_LEVEL_ARGS(0x00004000u, "Interface")
#define DEVLINK_LEVEL_DATA LOG_LEVEL_ARGS(0x20000000u, "Data")
