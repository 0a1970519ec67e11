// The control's log component "Tarvos" (levels 0x4000 "Interface" and 0x200 "Proxy" beside the
// standard ones), shared by the control, its module objects, the page host and the module list.
// The component is a static object of TarvosLog.cpp, built when the deliverable that holds this
// library loads; the pointer is null before and after. Callable from any thread.
#pragma once

#include "vqdll/journal/LogMacros.h"

namespace Tarvos {

extern CLogComponent* g_pLogTarvos;

}  // namespace Tarvos

#define TARVOS_LEVEL_INTERFACE LOG_LEVEL_ARGS(0x00004000u, "Interface")
#define TARVOS_LEVEL_PROXY LOG_LEVEL_ARGS(0x00000200u, "Proxy")

// Level arguments naming the method explicitly ("CModuleView::DeleteView"), where the log line
// should carry the class as well as the function.
#define TARVOS_METHOD_LEVEL(method, bit, name)                                                                         \
    __FILE__, static_cast<DWORD>(__LINE__), method, static_cast<DWORD>(bit), name

#define TARVOS_LOG(level, ...)                                                                                         \
    do {                                                                                                               \
        CLogComponent* const tarvosLogComponent = ::Tarvos::g_pLogTarvos;                                              \
        if (tarvosLogComponent && (tarvosLogComponent->GetLevel() & JournalLevelBit(level)) != 0u)                     \
            tarvosLogComponent->Log(level, __VA_ARGS__);                                                               \
    } while (0)
