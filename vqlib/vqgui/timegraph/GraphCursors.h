// The pointer pictures of the time graph, registered as cursor resources by the page library
// that shows the graph (at its load): a magnifier, the magnifier with a plus sign and with a
// minus sign (32 x 32, hot spot (14, 12), the lens centre) and a cross-hair (hot spot (15, 15)).
// Any thread; the pictures are copied into the process's resource store.
#pragma once

#include "platform/core/Types.h"

namespace TimeGraph {

// Registers the four cursors under the given resource numbers; 0 leaves one out (the system
// cross-hair then stands in for a missing cross-hair).
void RegisterGraphCursors(UINT magnifier, UINT zoomIn, UINT zoomOut, UINT crossHair);

// The same with the resource numbers fixed, as a function a page library's row can name for its
// resources (PageFrame::CPageRow::registerResources) when the cursors are all it registers.
template <UINT Magnifier, UINT ZoomIn, UINT ZoomOut, UINT CrossHair>
void RegisterGraphCursorsOf()
{
    RegisterGraphCursors(Magnifier, ZoomIn, ZoomOut, CrossHair);
}

}  // namespace TimeGraph
