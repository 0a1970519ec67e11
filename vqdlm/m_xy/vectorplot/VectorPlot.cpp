// The unbalance-vector page library of the Wren pre-balancer (vectorplot): its row of the page
// frame, its pictures (the view wizard's preview, the magnifier cursor) and its five exports.
#include "vqdlm/m_xy/vectorplot/XYMainWnd.h"
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/pageframe/PreviewPicture.h"
#include "vqlib/vqgui/xyplot/MagnifierCursor.h"

namespace {

constexpr UINT kPreviewBitmap = 18000;

CWnd* MakeWindow()
{
    return new CXYMainWnd;
}

// The preview: a black plot with its axes, a green and a yellow trace; cursor 104 the magnifier.
void RegisterResources()
{
    using namespace PageFrame::Picture;
    const PageFrame::CPictureShape preview[] = {
        Box(10, 10, 178, 179, 0x000000u),
        Box(94, 10, 95, 179, 0xFFFFFFu),
        Box(10, 94, 178, 95, 0xFFFFFFu),
        Spiral(94, 94, 4, 18, 0x00FF00u),
        Spiral(70, 120, 2, 10, 0xFFFF00u),
    };
    PageFrame::RegisterPreview(kPreviewBitmap, preview);
    XYPlot::RegisterMagnifierCursor(CXYMainWnd::kMagnifierCursorRegistered);
}

const PageFrame::CPageRow kPageRow{
    "vectorplot",
    "vectorplot.DLL Initializing!",
    "vectorplot.DLL Terminating!",
    290,
    290,
    1,
    kPreviewBitmap,
    {0, 0, 0},
    MakeWindow,
    RegisterResources,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
