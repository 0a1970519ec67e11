// The compact balancer page library (mechview2): its row of the page frame, its preview picture
// and its five exports. A fixed 185 x 75 view.
#include "platform/ui/UiServices.h"
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/m_zuv/mechview2/MBAWindow.h"

namespace {

constexpr UINT kPreviewBitmap = 19000;
constexpr int kPreviewWidth = 188;
constexpr int kPreviewHeight = 189;

CWnd* MakeWindow()
{
    return new CMBAWindow;
}

// The view wizard's picture of the page in use: the page background with two black value blocks.
void RegisterResources()
{
    platform::ImageData preview;
    preview.width = kPreviewWidth;
    preview.height = kPreviewHeight;
    preview.pixels.assign(static_cast<size_t>(kPreviewWidth) * kPreviewHeight, 0xECE9D8u);
    const auto fill = [&](int l, int t, int r, int b) {
        for (int y = t; y < b; ++y) {
            for (int x = l; x < r; ++x)
                preview.pixels[static_cast<size_t>(y) * kPreviewWidth + static_cast<size_t>(x)] = 0x000000u;
        }
    };
    fill(60, 60, 140, 80);
    fill(60, 100, 140, 120);
    platform::RegisterBitmapResource(kPreviewBitmap, preview);
}

const PageFrame::CPageRow kPageRow{
    "mechview2",
    "MECHVIEW2.DLL Initializing!",
    "MECHVIEW2.DLL Terminating!",
    185,
    75,
    0,
    kPreviewBitmap,
    {0, 0, 0},
    MakeWindow,
    RegisterResources,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
