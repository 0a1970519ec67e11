// The measurement screen library (measureview): its row of the page frame, its preview picture
// and its five exports. A 310 x 220 view that may be scaled.
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/pageframe/PreviewPicture.h"
#include "vqdlm/m_gaging/measureview/GagingView.h"

namespace {

namespace Picture = PageFrame::Picture;

constexpr uint32_t kBackground = 0xECE9D8u;

// The view wizard's picture of the page: a lamp, a header band, value lines and a bar.
constexpr PageFrame::CPictureShape kPreview[] = {
    Picture::Box(8, 10, 26, 28, 0x00FF00u),    Picture::Box(32, 12, 178, 26, 0x000000u),
    Picture::Box(12, 50, 120, 58, 0x404040u),  Picture::Box(12, 74, 135, 82, 0x404040u),
    Picture::Box(12, 98, 150, 106, 0x404040u), Picture::Box(12, 140, 140, 160, 0x000000u),
};

constexpr PageFrame::CPageRow kPageRow{
    .logName = "measureview",
    .startText = "MEASUREVIEW.DLL Initializing!",
    .endText = "MEASUREVIEW.DLL Terminating!",
    .width = 310,
    .height = 220,
    .scalingAllowed = 1,
    .makeWindow = PageFrame::NewWindow<CGagingView>,
    .preview = {.bitmap = 15000, .shapes = kPreview, .background = kBackground},
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
