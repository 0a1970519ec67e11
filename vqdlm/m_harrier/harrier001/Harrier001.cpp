// The Harrier standard data page library (harrier001): its row of the page frame, its pictures
// (the view wizard's preview and the graph's pointer cursors) and its five exports.
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/pageframe/PreviewPicture.h"
#include "vqdlm/m_harrier/harrier001/StandardDataWindow.h"
#include "vqlib/vqgui/timegraph/GraphCursors.h"

#include <cstdint>

namespace {

constexpr UINT kPreviewBitmap = 25000;

CWnd* MakeWindow()
{
    return new CStandardDataWindow;
}

// The preview: a black graph between grey bands with two curves (green and yellow); the graph's
// magnifier (104), zooming-in (25001) and zooming-out (25002) cursors.
void RegisterResources()
{
    TimeGraph::RegisterGraphCursors(104, 25001, 25002, 0);
    using namespace PageFrame::Picture;
    const PageFrame::CPictureShape preview[] = {
        Box(0, 0, 188, 12, 0x868686u),
        Box(0, 177, 188, 189, 0x868686u),
        Sawtooth(0, 188, 70, 1, 7, 1, 40, 0x00FF00u),
        Sawtooth(0, 188, 140, -1, 3, 1, 20, 0xFFFF00u),
    };
    PageFrame::RegisterPreview(kPreviewBitmap, preview, 0x000000u);
}

const PageFrame::CPageRow kPageRow{
    "harrier001",
    "HARRIER001.DLL Initializing!",
    "HARRIER001.DLL Terminating!",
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
