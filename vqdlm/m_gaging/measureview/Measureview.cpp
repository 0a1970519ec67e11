// The measurement screen library (measureview): its row of the page frame, its preview picture
// and its five exports. A 310 x 220 view that may be scaled.
#include "platform/ui/UiServices.h"
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/m_gaging/measureview/GagingView.h"

namespace {

constexpr UINT kPreviewBitmap = 15000;
constexpr int kPreviewWidth = 188;
constexpr int kPreviewHeight = 189;
constexpr uint32_t kBackground = 0xECE9D8u;

CWnd* MakeWindow()
{
    return new CGagingView;
}

void FillRect(platform::ImageData& image, int left, int top, int right, int bottom, uint32_t colour)
{
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x)
            image.pixels[static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)] = colour;
    }
}

// The view wizard's picture of the page: a lamp, a header band, value lines and a bar.
void RegisterResources()
{
    platform::ImageData preview;
    preview.width = kPreviewWidth;
    preview.height = kPreviewHeight;
    preview.pixels.assign(static_cast<size_t>(kPreviewWidth) * kPreviewHeight, kBackground);
    FillRect(preview, 8, 10, 26, 28, 0x00FF00u);
    FillRect(preview, 32, 12, 178, 26, 0x000000u);
    for (int row = 0; row < 3; ++row)
        FillRect(preview, 12, 50 + 24 * row, 120 + 15 * row, 58 + 24 * row, 0x404040u);
    FillRect(preview, 12, 140, 140, 160, 0x000000u);
    platform::RegisterBitmapResource(kPreviewBitmap, preview);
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
