// The colours that several of the gaging lines and views draw with.
#pragma once

#include "platform/core/Types.h"

inline constexpr COLORREF kBlack = RGB(0, 0, 0);
