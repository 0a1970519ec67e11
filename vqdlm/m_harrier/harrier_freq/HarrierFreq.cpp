// The Harrier frequency page library (harrier_freq): its row of the page frame, its pictures (the
// view wizard's preview and the band graphs' pointer cursors) and its five exports.
#include "vqdlm/m_harrier/harrier_freq/AEWindow.h"
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/pageframe/emitgraph/BandPageLayout.h"
#include "vqlib/vqgui/timegraph/GraphCursors.h"

namespace {

constexpr UINT kPreviewBitmap = 30000;

// The preview: four black band graphs with their curves in the band colours and two label lines
// below; the graphs' magnifier (30001), zooming-in (30003) and zooming-out (30002) cursors.
void RegisterResources()
{
    TimeGraph::RegisterGraphCursors(30001, 30003, 30002, 0);
    PageFrame::BandPage::RegisterPreview(kPreviewBitmap);
}

constexpr PageFrame::CPageRow kPageRow{
    .logName = "harrier_freq",
    .startText = "HARRIER_FREQ.DLL Initializing!",
    .endText = "HARRIER_FREQ.DLL Terminating!",
    .width = 290,
    .height = 210,
    .scalingAllowed = 1,
    .makeWindow = PageFrame::NewWindow<HarrierFreq::CAEWindow>,
    .preview = {.bitmap = kPreviewBitmap},
    .registerResources = RegisterResources,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
