// The unbalance-vector page library (vectortrim): its row of the page frame, its preview picture
// and its five exports. A resizable view, 290 x 290 pixels by default.
#include "platform/ui/UiServices.h"
#include "vqdlm/m_ae/pageframe/PageExports.h"
#include "vqdlm/m_xy/vectortrim/VectortrimWindow.h"

#include <cmath>

namespace {

constexpr UINT kPreviewBitmap = 18000;
constexpr int kPreviewWidth = 188;
constexpr int kPreviewHeight = 189;

CWnd* MakeWindow()
{
    return new CVectortrimWindow;
}

// The view wizard's picture of the page: a black plot with its axes and a green spiral trace.
void RegisterResources()
{
    platform::ImageData preview;
    preview.width = kPreviewWidth;
    preview.height = kPreviewHeight;
    preview.pixels.assign(static_cast<size_t>(kPreviewWidth) * kPreviewHeight, 0xECE9D8u);
    const auto put = [&](int x, int y, uint32_t colour) {
        if (x >= 0 && y >= 0 && x < kPreviewWidth && y < kPreviewHeight)
            preview.pixels[static_cast<size_t>(y) * kPreviewWidth + static_cast<size_t>(x)] = colour;
    };
    for (int y = 10; y < kPreviewHeight - 10; ++y) {
        for (int x = 10; x < kPreviewWidth - 10; ++x)
            put(x, y, x == kPreviewWidth / 2 || y == kPreviewHeight / 2 ? 0xFFFFFFu : 0x000000u);
    }
    for (double t = 0; t < 18.0; t += 0.01)
        put(kPreviewWidth / 2 + static_cast<int>(4 * t * std::cos(t)), kPreviewHeight / 2 - static_cast<int>(4 * t * std::sin(t)),
            0x00FF00u);
    platform::RegisterBitmapResource(kPreviewBitmap, preview);
}

const PageFrame::CPageRow kPageRow{
    "vectortrim",
    "VECTORTRIM.DLL Initializing!",
    "VECTORTRIM.DLL Terminating!",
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
