// The record commands of the module's sets and configuration, and the id of the page's tab
// control, shared by the sources of the module page.
#pragma once

#include "platform/core/Types.h"

inline constexpr BYTE kSets = 0x10;
inline constexpr BYTE kConfiguration = 0x11;
inline constexpr UINT kTabId = 1156;
