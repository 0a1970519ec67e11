// The measurement screen library (measureview): its row of the page frame, its preview picture
// and its five exports. A 310 x 220 view that may be scaled.
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/pageframe/PreviewPicture.h"
#include "vqdlm/m_gaging/measureview/GagingView.h"

namespace {

constexpr UINT kPreviewBitmap = 15000;
constexpr uint32_t kBackground = 0xECE9D8u;

CWnd* MakeWindow()
{
    return new CGagingView;
}

// The view wizard's picture of the page: a lamp, a header band, value lines and a bar.
void RegisterResources()
{
    using namespace PageFrame::Picture;
    const PageFrame::CPictureShape preview[] = {
        Box(8, 10, 26, 28, 0x00FF00u),
        Box(32, 12, 178, 26, 0x000000u),
        Box(12, 50, 120, 58, 0x404040u),
        Box(12, 74, 135, 82, 0x404040u),
        Box(12, 98, 150, 106, 0x404040u),
        Box(12, 140, 140, 160, 0x000000u),
    };
    PageFrame::RegisterPreview(kPreviewBitmap, preview, kBackground);
}

const PageFrame::CPageRow kPageRow{
    "measureview",
    "MEASUREVIEW.DLL Initializing!",
    "MEASUREVIEW.DLL Terminating!",
    310,
    220,
    1,
    kPreviewBitmap,
    {0, 0, 0},
    MakeWindow,
    RegisterResources,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
