// The command numbers of the module telegrams (telegram byte 0) that the control and its module
// objects send and read, and the identification sub-code. Constants only.
#pragma once

#include "platform/core/Types.h"

// The keep-alive telegram the control sends to all every second; the modules answer it with
// their state.
inline constexpr BYTE kKeepAliveCommand = 4;
// The module state: asked for without data, set with data.
inline constexpr BYTE kStateCommand = 8;
// The sets of a module: the active set, a set by number.
inline constexpr BYTE kSetCommand = 16;
// The configuration blocks, the data rates and the identification (sub-code 8).
inline constexpr BYTE kConfigurationCommand = 17;
inline constexpr BYTE kIdentificationSubCode = 8;
// The envelope blocks of a Harrier set.
inline constexpr BYTE kEnvelopeCommand = 25;
