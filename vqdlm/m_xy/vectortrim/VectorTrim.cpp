// The unbalance-vector page library (vectortrim): its row of the page frame, its preview picture
// and its five exports. A resizable view, 290 x 290 pixels by default.
#include "platform/ui/UiServices.h"
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/pageframe/PreviewPicture.h"
#include "vqdlm/m_xy/vectortrim/VectortrimWindow.h"

#include <cmath>

namespace {

constexpr UINT kPreviewBitmap = 18000;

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
    using namespace PageFrame::Picture;
    const PageFrame::CPictureShape preview[] = {
        Box(10, 10, 178, 179, 0x000000u),
        Box(94, 10, 95, 179, 0xFFFFFFu),
        Box(10, 94, 178, 95, 0xFFFFFFu),
        Spiral(94, 94, 4, 18, 0x00FF00u),
    };
    PageFrame::RegisterPreview(kPreviewBitmap, preview);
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
