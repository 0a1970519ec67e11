// The device configurator's own log component "nodesetup" and its log and assertion macros.
// The macros test the pointer and the level inline; callable from any thread.
#pragma once

#include "vqdll/journal/LogMacros.h"
#include "vqlib/vqbas/BaseLog.h"

namespace Nodesetup {

// Null while the component does not exist.
extern CLogComponent* g_pLogNodesetup;

}  // namespace Nodesetup

#define NS_LOG(level, ...)                                                                                             \
    do {                                                                                                               \
        if (::Nodesetup::g_pLogNodesetup != nullptr &&                                                                 \
            (::Nodesetup::g_pLogNodesetup->GetLevel() & ::Base::LevelBit(level)) != 0u)                                \
            ::Nodesetup::g_pLogNodesetup->Log(level, __VA_ARGS__);                                                     \
    } while (0)

// A violated condition of the program: logged at "Error" with the text; the caller carries on.
#define NS_ASSERT_TEXT(text)                                                                                           \
    ::Base::ReportFailedCheck(::Nodesetup::g_pLogNodesetup, __FILE__, static_cast<DWORD>(__LINE__), __func__, "FALSE", \
                              nullptr, false, "%s", text)
