// The colours that several windows of the probe set-up page draw with.
#pragma once

#include "platform/core/Types.h"

inline constexpr COLORREF kWhite = RGB(255, 255, 255);
