// The Harrier distance page library (harrier003): its row of the page frame, its pictures (the
// view wizard's preview and the distance graph's pointer cursors) and its five exports.
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/pageframe/PreviewPicture.h"
#include "vqdlm/m_harrier/harrier003/DistanceDataWindow.h"
#include "vqlib/vqgui/timegraph/GraphCursors.h"

namespace {

constexpr UINT kPreviewBitmap = 25000;

CWnd* MakeWindow()
{
    return new CDistanceDataWindow;
}

// The preview: a black plot between grey bands, a blue limit line and a green curve over the
// position; the graph's magnifier (104), zooming-in (25001), zooming-out (25002) and
// position-dragging (25003) cursors.
void RegisterResources()
{
    TimeGraph::RegisterGraphCursors(104, 25001, 25002, 25003);
    using namespace PageFrame::Picture;
    const PageFrame::CPictureShape preview[] = {
        Box(0, 0, 188, 12, 0x868686u),
        Box(0, 177, 188, 189, 0x868686u),
        Box(0, 60, 188, 61, 0xFF0000u),
        Sawtooth(0, 188, 120, 1, 5, 1, 47, 0x00FF00u),
    };
    PageFrame::RegisterPreview(kPreviewBitmap, preview, 0x000000u);
}

const PageFrame::CPageRow kPageRow{
    "harrier003",
    "HARRIER003.DLL Initializing!",
    "HARRIER003.DLL Terminating!",
    290,
    210,
    1,
    kPreviewBitmap,
    {104, 25001, 25002},
    MakeWindow,
    RegisterResources,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
