// The diagnosis text page library (checkup): its row of the page frame, the level name of its
// log component, its preview picture and its five exports. A 290 x 290 view that the operator
// may resize.
#include "vqdll/journal/LogMacros.h"
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/pageframe/PreviewPicture.h"
#include "vqdlm/m_diag/checkup/DiagWindow.h"

namespace {

constexpr UINT kPreviewBitmap = 20000;
constexpr DWORD kDebugInfoColour = 0x707070;

CWnd* MakeWindow()
{
    return new CDiagWindow;
}

// At the library's start: the name of the debug-text level, and the view wizard's picture of
// the page (lines of text on the page background, the first one cut at the top).
void StartLibrary()
{
    if (CLogComponent* log = PageFrame::CPageLibrary::LibraryLog())
        log->AddLevelDescription(LOG_LEVEL_ARGS(CDiagWindow::kDebugInfoLevel, "ModuleDebugInfo"), kDebugInfoColour);
    using namespace PageFrame::Picture;
    const PageFrame::CPictureShape preview[] = {
        Box(12, 10, 148, 14, 0x000000u),
        Rows(12, 14, 148, 179, 12, 3, 0x000000u),
    };
    PageFrame::RegisterPreview(kPreviewBitmap, preview);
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
