// The Harrier frequency page library (harrier_freq): its row of the page frame, its pictures (the
// view wizard's preview and the band graphs' pointer cursors) and its five exports.
#include "vqdlm/m_harrier/harrier_freq/AEWindow.h"
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/pageframe/PreviewPicture.h"
#include "vqlib/vqgui/timegraph/GraphCursors.h"

namespace {

constexpr UINT kPreviewBitmap = 30000;

CWnd* MakeWindow()
{
    return new CAEWindow;
}

// The preview: four black band graphs with their curves in the band colours and two label lines
// below; the graphs' magnifier (30001), zooming-in (30003) and zooming-out (30002) cursors.
void RegisterResources()
{
    TimeGraph::RegisterGraphCursors(30001, 30003, 30002, 0);
    using namespace PageFrame::Picture;
    const PageFrame::CPictureShape preview[] = {
        Box(4, 4, 92, 70, 0x000000u),
        Box(96, 4, 184, 70, 0x000000u),
        Box(4, 74, 92, 140, 0x000000u),
        Box(96, 74, 184, 140, 0x000000u),
        Sawtooth(6, 90, 40, 1, 5, 1, 20, 0xFFFF00u),
        Sawtooth(98, 182, 40, 1, 7, 1, 25, 0x00FF00u),
        Sawtooth(6, 90, 110, 1, 9, 1, 20, 0x00FFFFu),
        Sawtooth(98, 182, 110, 1, 11, 1, 15, 0xFF0000u),
        Box(60, 150, 150, 162, 0xFFFFFFu),
        Box(60, 168, 150, 180, 0xFFFFFFu),
    };
    PageFrame::RegisterPreview(kPreviewBitmap, preview, 0xECE9D8u);
}

const PageFrame::CPageRow kPageRow{
    "harrier_freq",
    "HARRIER_FREQ.DLL Initializing!",
    "HARRIER_FREQ.DLL Terminating!",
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
