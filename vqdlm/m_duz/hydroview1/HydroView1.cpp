// The hydro balancer's live page library (hydroview1): its row of the page frame, its pictures
// and its five exports. A fixed 290 x 290 view.
#include "platform/ui/UiServices.h"
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/m_duz/balwidgets/BalPictures.h"
#include "vqdlm/m_duz/hydroview1/HBAWindow.h"

namespace {

constexpr UINT kPreviewBitmap = 5000;
constexpr int kPreviewWidth = 188;
constexpr int kPreviewHeight = 189;

CWnd* MakeWindow()
{
    return new CHBAWindow;
}

// The pictures of the widgets and the view wizard's picture of the page in use: the page
// background with a black unbalance bar and its scale line.
void RegisterResources()
{
    RegisterBalancerPictures();
    platform::ImageData preview;
    preview.width = kPreviewWidth;
    preview.height = kPreviewHeight;
    preview.pixels.assign(static_cast<size_t>(kPreviewWidth) * kPreviewHeight, 0xECE9D8u);
    for (int y = 30; y < 40; ++y) {
        for (int x = 14; x < 110; ++x)
            preview.pixels[static_cast<size_t>(y) * kPreviewWidth + static_cast<size_t>(x)] = 0x000000u;
    }
    for (int x = 14; x < 150; ++x)
        preview.pixels[static_cast<size_t>(44) * kPreviewWidth + static_cast<size_t>(x)] = 0x000000u;
    platform::RegisterBitmapResource(kPreviewBitmap, preview);
}

const PageFrame::CPageRow kPageRow{
    "hydroview1",
    "HYDROVIEW1.DLL Initializing!",
    "HYDROVIEW1.DLL Terminating!",
    290,
    290,
    0,
    kPreviewBitmap,
    {0, 0, 0},
    MakeWindow,
    RegisterResources,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
