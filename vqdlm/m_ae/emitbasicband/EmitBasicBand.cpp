// The frequency page library (emitbasicband): its row of the page frame, its pictures (the view
// wizard's preview and the graph's pointer cursors) and its five exports.
#include "vqdlm/m_ae/emitbasicband/AEWindow.h"
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/pageframe/emitgraph/BandPageLayout.h"
#include "vqlib/vqgui/timegraph/GraphCursors.h"

namespace {

constexpr UINT kPreviewBitmap = 30000;

// The preview: four black band graphs in their curve colours, two label lines below; the
// graph's pointer cursors (magnifier 30001, zooming in 30003, zooming out 30002).
void RegisterResources()
{
    TimeGraph::RegisterGraphCursors(30001, 30003, 30002, 12004);
    PageFrame::BandPage::RegisterPreview(kPreviewBitmap);
}

constexpr PageFrame::CPageRow kPageRow{
    .logName = "emitbasicband",
    .startText = "EMITBASICBAND.DLL Initializing!",
    .endText = "EMITBASICBAND.DLL Terminating!",
    .width = 290,
    .height = 210,
    .scalingAllowed = 1,
    .makeWindow = PageFrame::NewWindow<EmitBasicBand::CAEWindow>,
    .preview = {.bitmap = kPreviewBitmap},
    .registerResources = RegisterResources,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
