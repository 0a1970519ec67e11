// The diagnosis text page library (checkup): its row of the page frame, the level name of its
// log component, its preview picture and its five exports. A 290 x 290 view that the operator
// may resize.
#include "platform/ui/UiServices.h"
#include "vqdll/journal/LogMacros.h"
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/m_diag/checkup/DiagWindow.h"

namespace {

constexpr UINT kPreviewBitmap = 20000;
constexpr int kPreviewWidth = 188;
constexpr int kPreviewHeight = 189;
constexpr DWORD kDebugInfoColour = 0x707070;

CWnd* MakeWindow()
{
    return new CDiagWindow;
}

// At the library's start: the name of the debug-text level, and the view wizard's picture of
// the page (lines of text on the page background).
void StartLibrary()
{
    if (CLogComponent* log = PageFrame::CPageLibrary::LibraryLog())
        log->AddLevelDescription(LOG_LEVEL_ARGS(CDiagWindow::kDebugInfoLevel, "ModuleDebugInfo"), kDebugInfoColour);
    platform::ImageData preview;
    preview.width = kPreviewWidth;
    preview.height = kPreviewHeight;
    preview.pixels.assign(static_cast<size_t>(kPreviewWidth) * kPreviewHeight, 0xECE9D8u);
    for (int y = 10; y < kPreviewHeight - 10; ++y) {
        const bool text = (y - 14) % 12 < 3;
        for (int x = 12; x < kPreviewWidth - 40 && text; ++x)
            preview.pixels[static_cast<size_t>(y) * kPreviewWidth + static_cast<size_t>(x)] = 0x000000u;
    }
    platform::RegisterBitmapResource(kPreviewBitmap, preview);
}

const PageFrame::CPageRow kPageRow{
    "checkup",
    "CHECKUP.DLL Initializing!",
    "CHECKUP.DLL Terminating!",
    290,
    290,
    1,
    kPreviewBitmap,
    {0, 0, 0},
    MakeWindow,
    StartLibrary,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
