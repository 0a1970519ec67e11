// The magnifying-glass pointer of the vector plots: a 32 x 32 white lens ring around the hot spot
// with a handle to the lower right, edged in black, see-through elsewhere. The vector pages
// register it as a cursor resource of their own number when their library starts.
// Thread: the user-interface thread that loads the page library; owns nothing.
#pragma once

#include "platform/core/Types.h"

namespace XYPlot {

// The hot spot, in the middle of the lens.
inline constexpr POINT kMagnifierHotSpot = {14, 12};

// Registers the picture as cursor resource `id`.
void RegisterMagnifierCursor(UINT id);

}  // namespace XYPlot
