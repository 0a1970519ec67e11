// The unbalance-vector page library (vectortrim): its row of the page frame, its preview picture
// and its five exports. A resizable view, 290 x 290 pixels by default.
#include "platform/ui/UiServices.h"
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/pageframe/PreviewPicture.h"
#include "vqdlm/m_xy/vectortrim/VectortrimWindow.h"
#include "vqlib/vqgui/xyplot/MagnifierCursor.h"

namespace {

namespace Picture = PageFrame::Picture;

// The view wizard's picture of the page: a black plot with its axes and a green spiral trace.
constexpr PageFrame::CPictureShape kPreview[] = {
    Picture::Box(10, 10, 178, 179, 0x000000u),
    Picture::Box(94, 10, 95, 179, 0xFFFFFFu),
    Picture::Box(10, 94, 178, 95, 0xFFFFFFu),
    Picture::Spiral(94, 94, 4, 18, 0x00FF00u),
};

void RegisterResources()
{
    // Cursor 104: the magnifying glass.
    XYPlot::RegisterMagnifierCursor(VectorPage::kMagnifierCursorRegistered);
}

constexpr PageFrame::CPageRow kPageRow{
    .logName = "vectortrim",
    .startText = "VECTORTRIM.DLL Initializing!",
    .endText = "VECTORTRIM.DLL Terminating!",
    .width = 290,
    .height = 290,
    .scalingAllowed = 1,
    .makeWindow = PageFrame::NewWindow<CVectortrimWindow>,
    .preview = {.bitmap = 18000, .shapes = kPreview},
    .registerResources = RegisterResources,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
