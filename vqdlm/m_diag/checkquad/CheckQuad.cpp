// The four-channel diagnosis graph page library (checkquad): its page window, its row of the
// page frame, its preview picture and its five exports. A 290 x 200 view that the operator may
// resize.
#include "platform/ui/UiServices.h"
#include "vqdlm/m_ae/pageframe/PageExports.h"
#include "vqdlm/m_diag/checkquad/CheckQuadWnd.h"

#include <cstdint>

namespace {

constexpr UINT kPreviewBitmap = 21000;
constexpr int kPreviewWidth = 188;
constexpr int kPreviewHeight = 189;

const CDiagGraphLook kLook{4, {RGB(0, 255, 0), RGB(255, 255, 0), RGB(255, 0, 0), RGB(0, 255, 255)}, 58, 2, 3};

CWnd* MakeWindow()
{
    return new CCheckquadWnd;
}

// The view wizard's picture of the page: a black graph with 4 coloured curves.
void RegisterResources()
{
    platform::ImageData preview;
    preview.width = kPreviewWidth;
    preview.height = kPreviewHeight;
    preview.pixels.assign(static_cast<size_t>(kPreviewWidth) * kPreviewHeight, 0xECE9D8u);
    for (int y = 10; y < kPreviewHeight - 10; ++y)
        for (int x = 10; x < kPreviewWidth - 10; ++x)
            preview.pixels[static_cast<size_t>(y) * kPreviewWidth + static_cast<size_t>(x)] = 0x000000u;
    for (int c = 0; c < kLook.channels; ++c) {
        const COLORREF color = kLook.colors[static_cast<size_t>(c)];
        const uint32_t rgb = (GetRValue(color) << 16) | (GetGValue(color) << 8) | GetBValue(color);
        for (int x = 20; x < kPreviewWidth - 20; ++x) {
            const int y = 40 + 30 * c + (x / 8) % 10;
            preview.pixels[static_cast<size_t>(y) * kPreviewWidth + static_cast<size_t>(x)] = rgb;
        }
    }
    platform::RegisterBitmapResource(kPreviewBitmap, preview);
}

const PageFrame::CPageRow kPageRow{
    "checkquad",
    "CHECKQUAD.DLL Initializing!",
    "CHECKQUAD.DLL Terminating!",
    290,
    200,
    1,
    kPreviewBitmap,
    {0, 0, 0},
    MakeWindow,
    RegisterResources,
};

}  // namespace

CCheckquadWnd::CCheckquadWnd() : CDiagGraphWnd(kLook)
{
}

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
