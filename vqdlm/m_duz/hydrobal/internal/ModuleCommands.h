// The record commands of the module's sets and of its other records (configuration and the
// module's own), shared by the sources of the module page.
#pragma once

#include "platform/core/Types.h"

inline constexpr BYTE kSets = 0x10;
inline constexpr BYTE kRecords = 0x11;
