// The adapter library's log component "LantronixHandler" and its log and check macros. Each
// deliverable that carries the library has its own copy of the component (a static object of
// LantronixLog.cpp) and of the pointer below; the macros test the pointer and the level mask
// inline, so a level that is off formats nothing. Callable from any thread.
#pragma once

#include "vqdll/journal/LogMacros.h"
#include "vqlib/vqbas/BaseLog.h"

namespace Lantronix {

// Null while the component does not exist.
extern CLogComponent* g_pLogLantronixHandler;

}  // namespace Lantronix

#define LX_LEVEL_ERROR LOGLEVEL_ERROR
#define LX_LEVEL_WARNING LOGLEVEL_WARNING
#define LX_LEVEL_INFORMATION LOGLEVEL_INFO
#define LX_LEVEL_DEBUG LOGLEVEL_DEBUG

#define LX_IS_ON(...)                                                                                                  \
    (::Lantronix::g_pLogLantronixHandler != nullptr &&                                                                 \
     (::Lantronix::g_pLogLantronixHandler->GetLevel() & ::Base::LevelBit(__VA_ARGS__)) != 0u)
#define LX_LOG(level, ...)                                                                                             \
    do {                                                                                                               \
        if (LX_IS_ON(level))                                                                                           \
            ::Lantronix::g_pLogLantronixHandler->Log(level, __VA_ARGS__);                                              \
    } while (0)
// With the function prefix.
#define LX_LOGFUNC(level, ...)                                                                                         \
    do {                                                                                                               \
        if (LX_IS_ON(level))                                                                                           \
            ::Lantronix::g_pLogLantronixHandler->LogFunc(level, __VA_ARGS__);                                          \
    } while (0)

// A check; yields whether `expr` held. A failure is logged at "Error" with the expression.
#define LX_CHECK(expr, ...)                                                                                            \
    (static_cast<bool>(expr) ||                                                                                        \
     (::Base::ReportFailedCheck(::Lantronix::g_pLogLantronixHandler, __FILE__, static_cast<DWORD>(__LINE__), __func__, \
                                #expr, nullptr, false, __VA_ARGS__),                                                   \
      false))

// A branch that must not be reached: the check "FALSE", also shown in the "Error" box.
#define LX_CHECK_FALSE(...)                                                                                            \
    ::Base::ReportFailedCheck(::Lantronix::g_pLogLantronixHandler, __FILE__, static_cast<DWORD>(__LINE__), __func__,   \
                              "FALSE", nullptr, true, __VA_ARGS__)
