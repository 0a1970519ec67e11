// The mechanical balancer's live page library (mechview1): its row of the page frame, its
// pictures and its five exports. A fixed 290 x 290 view.
#include "platform/ui/UiServices.h"
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/m_duz/balwidgets/BalPictures.h"
#include "vqdlm/m_zuv/mechview1/MBAWindow.h"

namespace {

constexpr UINT kPreviewBitmap = 15022;
constexpr int kPreviewWidth = 188;
constexpr int kPreviewHeight = 189;

CWnd* MakeWindow()
{
    return new CMBAWindow;
}

// The widgets' pictures and the view wizard's picture of the page in use: the page background
// with a black unbalance bar and a column of four cells.
void RegisterResources()
{
    RegisterMechanicalBalancerPictures();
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
    fill(14, 30, 90, 40);
    for (int cell = 0; cell < 4; ++cell)
        fill(14, 82 + 23 * cell, 40, 84 + 23 * cell);
    platform::RegisterBitmapResource(kPreviewBitmap, preview);
}

const PageFrame::CPageRow kPageRow{
    "mechview1",
    "MECHVIEW1.DLL Initializing!",
    "MECHVIEW1.DLL Terminating!",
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
