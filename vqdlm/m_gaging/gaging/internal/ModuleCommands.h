// The functions of the gauging module's record and live-value telegrams, shared by the sources
// of the module page.
#pragma once

#include "platform/core/Types.h"

inline constexpr BYTE kRecordCommand = 16;
inline constexpr BYTE kLiveCommand = 29;
