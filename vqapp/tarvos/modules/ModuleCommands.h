// The command numbers of the module telegrams (telegram byte 0) that the control and its module
// objects send and read, and the identification sub-code, under the names the control uses for
// the bus protocol's command table. Constants only.
#pragma once

#include "platform/core/Types.h"
#include "vqlib/vqprt/core/ModuleTelegram.h"

// The keep-alive telegram the control sends to all every second; the modules answer it with
// their state.
inline constexpr BYTE kKeepAliveCommand = ModuleTelegram::kKeepAlive;
// The module state: asked for without data, set with data.
inline constexpr BYTE kStateCommand = ModuleTelegram::kModuleState;
// The sets of a module: the active set, a set by number.
inline constexpr BYTE kSetCommand = ModuleTelegram::kSets;
// Byte 3 of a set telegram that makes the set in byte 4 the active one.
inline constexpr BYTE kSetActiveSubCode = ModuleTelegram::kSetActive;
// The configuration blocks, the data rates and the identification (sub-code 8).
inline constexpr BYTE kConfigurationCommand = ModuleTelegram::kConfiguration;
inline constexpr BYTE kIdentificationSubCode = ModuleTelegram::kIdentification;
// The envelope blocks of a Harrier set.
inline constexpr BYTE kEnvelopeCommand = ModuleTelegram::kEnvelopeData;
