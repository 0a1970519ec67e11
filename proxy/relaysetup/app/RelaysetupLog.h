// The proxy configurator's own log component "relaysetup" and its log macro. The macro tests the
// pointer and the level inline; callable from any thread.
#pragma once

#include "vqdll/journal/LogMacros.h"
#include "vqlib/vqbas/BaseLog.h"

namespace RelaySetup {

// Null while the component does not exist.
extern CLogComponent* g_pLogRelaysetup;

}  // namespace RelaySetup

#define RELAYSETUP_LOG(level, ...)                                                                                     \
    do {                                                                                                               \
        if (::RelaySetup::g_pLogRelaysetup != nullptr &&                                                               \
            (::RelaySetup::g_pLogRelaysetup->GetLevel() & ::Base::LevelBit(level)) != 0u)                              \
            ::RelaySetup::g_pLogRelaysetup->Log(level, __VA_ARGS__);                                                   \
    } while (0)
