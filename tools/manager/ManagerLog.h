// The manager's own log component "cockpitmanager" and its log macro: what the manager changed on
// the machine (the control registered or unregistered, an import with its folders). The macro
// tests the pointer and the level inline; callable from any thread.
#pragma once

#include "vqdll/journal/LogMacros.h"
#include "vqlib/vqbas/BaseLog.h"

namespace Manager {

// Null while the component does not exist.
extern CLogComponent* g_pLogManager;

}  // namespace Manager

#define MANAGER_LOG(level, ...)                                                                                        \
    do {                                                                                                               \
        if (::Manager::g_pLogManager != nullptr &&                                                                     \
            (::Manager::g_pLogManager->GetLevel() & ::Base::LevelBit(level)) != 0u)                                    \
            ::Manager::g_pLogManager->Log(level, __VA_ARGS__);                                                         \
    } while (0)
