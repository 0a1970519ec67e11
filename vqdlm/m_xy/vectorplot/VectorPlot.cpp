// The unbalance-vector page library of the Wren pre-balancer (vectorplot): its row of the page
// frame, its pictures (the view wizard's preview, the magnifier cursor) and its five exports.
#include "vqdlm/m_xy/vectorplot/XYMainWnd.h"
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/pageframe/PreviewPicture.h"
#include "vqlib/vqgui/xyplot/MagnifierCursor.h"

namespace {

namespace Picture = PageFrame::Picture;

// The preview: a black plot with its axes, a green and a yellow trace.
constexpr PageFrame::CPictureShape kPreview[] = {
    Picture::Box(10, 10, 178, 179, 0x000000u),  Picture::Box(94, 10, 95, 179, 0xFFFFFFu),
    Picture::Box(10, 94, 178, 95, 0xFFFFFFu),   Picture::Spiral(94, 94, 4, 18, 0x00FF00u),
    Picture::Spiral(70, 120, 2, 10, 0xFFFF00u),
};

// Cursor 104: the magnifier.
void RegisterResources()
{
    XYPlot::RegisterMagnifierCursor(VectorPage::kMagnifierCursorRegistered);
}

constexpr PageFrame::CPageRow kPageRow{
    .logName = "vectorplot",
    .startText = "vectorplot.DLL Initializing!",
    .endText = "vectorplot.DLL Terminating!",
    .width = 290,
    .height = 290,
    .scalingAllowed = 1,
    .makeWindow = PageFrame::NewWindow<CXYMainWnd>,
    .preview = {.bitmap = 18000, .shapes = kPreview},
    .registerResources = RegisterResources,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
