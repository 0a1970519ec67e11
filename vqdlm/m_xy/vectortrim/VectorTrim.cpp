// The unbalance-vector page library (vectortrim): its row of the page frame, its preview picture
// and its five exports. A resizable view, 290 x 290 pixels by default.
#include "platform/ui/UiServices.h"
#include "vqdlm/pageframe/PageExports.h"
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

// Cursor 104: a 32 x 32 white magnifying glass (lens around the hot spot 14, 12, handle to the
// lower right) with a black edge, see-through elsewhere.
void RegisterMagnifierCursor()
{
    constexpr int kSize = 32;
    constexpr uint32_t kClear = 0xFF00FFu;
    constexpr uint32_t kWhite = 0xFFFFFFu;
    constexpr uint32_t kBlack = 0x000000u;
    platform::ImageData cursor;
    cursor.width = kSize;
    cursor.height = kSize;
    cursor.pixels.assign(static_cast<size_t>(kSize) * kSize, kClear);
    const auto put = [&](int x, int y, uint32_t colour) {
        if (x >= 0 && y >= 0 && x < kSize && y < kSize)
            cursor.pixels[static_cast<size_t>(y) * kSize + static_cast<size_t>(x)] = colour;
    };
    const POINT c = CVectortrimWindow::kMagnifierHotSpot;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const double r = std::hypot(x - c.x, y - c.y);
            if (r >= 6.5 && r < 9.5)
                put(x, y, r < 7.5 || r >= 8.5 ? kBlack : kWhite);  // the ring, edged in black
        }
    }
    for (int i = 0; i < 9; ++i) {  // the handle
        const int x = c.x + 7 + i;
        const int y = c.y + 7 + i;
        for (int w = -2; w <= 2; ++w)
            put(x + w, y - w, w == -2 || w == 2 ? kBlack : kWhite);
    }
    platform::RegisterCursorResource(CVectortrimWindow::kMagnifierCursorRegistered, cursor, c, kClear);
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
    RegisterMagnifierCursor();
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
