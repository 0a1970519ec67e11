// The grinding-disk data page library (acqview2): its row of the page frame, its preview picture
// and its five exports. A 290 x 290 view that the operator may resize.
#include "platform/ui/UiServices.h"
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/m_da/acqview2/MainWindow.h"

namespace {

constexpr UINT kPreviewBitmap = 5001;
constexpr int kPreviewWidth = 188;
constexpr int kPreviewHeight = 189;

CWnd* MakeWindow()
{
    return new CMainWindow;
}

// The view wizard's picture of the page: a white tree area with rows of labels and values.
void RegisterResources()
{
    platform::ImageData preview;
    preview.width = kPreviewWidth;
    preview.height = kPreviewHeight;
    preview.pixels.assign(static_cast<size_t>(kPreviewWidth) * kPreviewHeight, 0xECE9D8u);
    for (int y = 8; y < kPreviewHeight - 24; ++y) {
        for (int x = 8; x < kPreviewWidth - 8; ++x) {
            const bool row = (y - 8) % 14 == 13;
            const bool divider = x == 2 * (kPreviewWidth - 16) / 3;
            preview.pixels[static_cast<size_t>(y) * kPreviewWidth + static_cast<size_t>(x)] =
                (row || divider) ? 0xC0C0C0u : 0xFFFFFFu;
        }
    }
    platform::RegisterBitmapResource(kPreviewBitmap, preview);
}

const PageFrame::CPageRow kPageRow{
    "acqview2",
    "ACQVIEW2.DLL Initializing!",
    "ACQVIEW2.DLL Terminating!",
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
