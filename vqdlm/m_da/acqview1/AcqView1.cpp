// The raw memory page library (acqview1): its row of the page frame, its preview picture and
// its five exports. A 290 x 290 view that the operator may resize.
#include "platform/ui/UiServices.h"
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/m_da/acqview1/DAWindow.h"

namespace {

constexpr UINT kPreviewBitmap = 1000;
constexpr int kPreviewWidth = 188;
constexpr int kPreviewHeight = 189;

CWnd* MakeWindow()
{
    return new CDAWindow;
}

// The view wizard's picture of the page: the page background around a white dump area with
// grey text lines.
void RegisterResources()
{
    platform::ImageData preview;
    preview.width = kPreviewWidth;
    preview.height = kPreviewHeight;
    preview.pixels.assign(static_cast<size_t>(kPreviewWidth) * kPreviewHeight, 0xECE9D8u);
    for (int y = 8; y < kPreviewHeight - 24; ++y) {
        for (int x = 8; x < kPreviewWidth - 8; ++x) {
            const bool text = (y - 12) % 10 < 3 && x > 14 && x < kPreviewWidth - 30;
            preview.pixels[static_cast<size_t>(y) * kPreviewWidth + static_cast<size_t>(x)] = text ? 0x808080u : 0xFFFFFFu;
        }
    }
    platform::RegisterBitmapResource(kPreviewBitmap, preview);
}

const PageFrame::CPageRow kPageRow{
    "acqview1",
    "ACQVIEW1.DLL Initializing!",
    "ACQVIEW1.DLL Terminating!",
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
