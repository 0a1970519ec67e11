// Colours and the pixel conversion that the graph's sources share. Private to the time graph.
#pragma once

#include "platform/core/Types.h"

namespace aegraph {

inline constexpr COLORREF kBlack = RGB(0, 0, 0);
inline constexpr COLORREF kWhite = RGB(255, 255, 255);
inline constexpr COLORREF kBandGrey = RGB(134, 134, 134);

inline int Trunc(double value)
{
    return static_cast<int>(value);
}

}  // namespace aegraph
