// The zoom and scroll keys of a page's time graph (WM_GRAPHNAVIGATE): wParam 16 zooms (lParam 17
// out, 18 in), wParam 32 scrolls (lParam 33 back, 34 on); any other pair does nothing. Shared by
// the emission graph pages and the Harrier data pages. Header only.
// A pure function on the graph; the thread of its page.
#pragma once

#include "vqlib/vqgui/timegraph/AEGraph.h"

namespace PageFrame {

inline void NavigateGraph(CAEGraph& graph, WPARAM key, LPARAM step)
{
    if (key == 16 && step == 17)
        graph.ZoomOut();
    else if (key == 16 && step == 18)
        graph.ZoomIn();
    else if (key == 32 && step == 33)
        graph.Scroll(-1);
    else if (key == 32 && step == 34)
        graph.Scroll(1);
}

}  // namespace PageFrame
