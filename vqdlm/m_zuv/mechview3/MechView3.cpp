// The one-line balancer page library (mechview3): its row of the page frame, its preview picture
// and its five exports. A resizable view, 290 x 25 pixels by default.
#include "platform/ui/UiServices.h"
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/m_zuv/mechview3/BalWindow.h"

namespace {

constexpr UINT kPreviewBitmap = 2000;
constexpr int kPreviewWidth = 188;
constexpr int kPreviewHeight = 189;

CWnd* MakeWindow()
{
    return new CBalWindow;
}

// The view wizard's picture of the page in use: a line with two black values.
void RegisterResources()
{
    platform::ImageData preview;
    preview.width = kPreviewWidth;
    preview.height = kPreviewHeight;
    preview.pixels.assign(static_cast<size_t>(kPreviewWidth) * kPreviewHeight, 0xECE9D8u);
    for (int y = 88; y < 100; ++y) {
        for (int x : {50, 56, 62, 140, 146, 152}) {
            for (int dx = 0; dx < 4; ++dx)
                preview.pixels[static_cast<size_t>(y) * kPreviewWidth + static_cast<size_t>(x + dx)] = 0x000000u;
        }
    }
    platform::RegisterBitmapResource(kPreviewBitmap, preview);
}

const PageFrame::CPageRow kPageRow{
    "mechview3",
    "mechview3.DLL initalizing!",
    "mechview3.DLL terminating!",
    290,
    25,
    1,
    kPreviewBitmap,
    {0, 0, 0},
    MakeWindow,
    RegisterResources,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
