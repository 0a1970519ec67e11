// The frequency page library (emitbasicband): its row of the page frame, its pictures (the view
// wizard's preview and the graph's pointer cursors) and its five exports.
#include "vqdlm/m_ae/emitbasicband/AEWindow.h"
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/pageframe/emitgraph/BandPageLayout.h"
#include "vqlib/vqgui/timegraph/GraphCursors.h"

namespace {

constexpr UINT kPreviewBitmap = 30000;

CWnd* MakeWindow()
{
    return new EmitBasicBand::CAEWindow;
}

// The preview: four black band graphs in their curve colours, two label lines below; the
// graph's pointer cursors (magnifier 30001, zooming in 30003, zooming out 30002).
void RegisterResources()
{
    TimeGraph::RegisterGraphCursors(30001, 30003, 30002, 12004);
    PageFrame::BandPage::RegisterPreview(kPreviewBitmap);
}

const PageFrame::CPageRow kPageRow{
    "emitbasicband",
    "EMITBASICBAND.DLL Initializing!",
    "EMITBASICBAND.DLL Terminating!",
    290,
    210,
    1,
    kPreviewBitmap,
    {30001, 30003, 30002},
    MakeWindow,
    RegisterResources,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
