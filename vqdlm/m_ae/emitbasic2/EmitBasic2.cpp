// The bar graph page library (emitbasic2): its row of the page frame, its preview picture and
// its five exports. A fixed-size view: 75 x 150 pixels, not resizable.
#include "platform/ui/UiServices.h"
#include "vqdlm/m_ae/emitbasic2/AEWindow.h"
#include "vqdlm/pageframe/PageExports.h"

namespace {

constexpr UINT kPreviewBitmap = 7000;
constexpr int kPreviewWidth = 188;
constexpr int kPreviewHeight = 189;

CWnd* MakeWindow()
{
    return new CAEWindow;
}

// The view wizard's picture of the page: the page background with a half-full black bar.
void RegisterResources()
{
    platform::ImageData preview;
    preview.width = kPreviewWidth;
    preview.height = kPreviewHeight;
    preview.pixels.assign(static_cast<size_t>(kPreviewWidth) * kPreviewHeight, 0xECE9D8u);
    for (int y = 95; y < 170; ++y) {
        for (int x = 80; x < 108; ++x)
            preview.pixels[static_cast<size_t>(y) * kPreviewWidth + static_cast<size_t>(x)] = 0x000000u;
    }
    platform::RegisterBitmapResource(kPreviewBitmap, preview);
}

const PageFrame::CPageRow kPageRow{
    "emitbasic2",
    "EMITBASIC2.DLL Initializing!",
    "EMITBASIC2.DLL Terminating!",
    75,
    150,
    0,
    kPreviewBitmap,
    {0, 0, 0},
    MakeWindow,
    RegisterResources,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
