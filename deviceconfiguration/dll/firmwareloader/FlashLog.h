// The flashing library's log component "FlashTool" and its log and check macros. Each
// deliverable that carries the library has its own copy of the component (a static object of
// FlashLog.cpp) and of the pointer below; the macros test the pointer and the level mask
// inline, so a level that is off formats nothing. Callable from any thread.
#pragma once

#include "vqdll/journal/LogMacros.h"
#include "vqlib/vqbas/BaseLog.h"

namespace Flash {

// Null while the component does not exist.
extern CLogComponent* g_pLogFlashTool;

}  // namespace Flash

#define FLASH_LEVEL_ERROR LOGLEVEL_ERROR
#define FLASH_LEVEL_WARNING LOGLEVEL_WARNING
#define FLASH_LEVEL_INFORMATION LOGLEVEL_INFO
#define FLASH_LEVEL_DEBUG LOGLEVEL_DEBUG

#define FLASH_IS_ON(...)                                                                                               \
    (::Flash::g_pLogFlashTool != nullptr &&                                                                            \
     (::Flash::g_pLogFlashTool->GetLevel() & ::Base::LevelBit(__VA_ARGS__)) != 0u)
#define FLASH_LOG(level, ...)                                                                                          \
    do {                                                                                                               \
        if (FLASH_IS_ON(level))                                                                                        \
            ::Flash::g_pLogFlashTool->Log(level, __VA_ARGS__);                                                         \
    } while (0)

// An assertion of the library: logged at "Error" with its text, shown in the "Error" box, and a
// break into an attached debugger when the log settings ask for it. The operation carries on.
#define FLASH_ASSERT_FALSE(...)                                                                                        \
    ::Base::ReportFailedCheck(::Flash::g_pLogFlashTool, __FILE__, static_cast<DWORD>(__LINE__), __func__, "FALSE",     \
                              nullptr, true, __VA_ARGS__)
