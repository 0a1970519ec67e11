// The diagnosis text page library (checkup): its row of the page frame, the level name of its
// log component, its preview picture and its five exports. A 290 x 290 view that the operator
// may resize.
#include "vqdll/journal/LogMacros.h"
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/pageframe/PreviewPicture.h"
#include "vqdlm/m_diag/checkup/DiagWindow.h"

namespace {

namespace Picture = PageFrame::Picture;

constexpr DWORD kDebugInfoColour = 0x707070;

// The view wizard's picture of the page: lines of text on the page background, the first one cut
// at the top.
constexpr PageFrame::CPictureShape kPreview[] = {
    Picture::Box(12, 10, 148, 14, 0x000000u),
    Picture::Rows(12, 14, 148, 179, 12, 3, 0x000000u),
};

// At the library's start: the name of the debug-text level.
void StartLibrary()
{
    if (CLogComponent* log = PageFrame::CPageLibrary::LibraryLog())
        log->AddLevelDescription(LOG_LEVEL_ARGS(CDiagWindow::kDebugInfoLevel, "ModuleDebugInfo"), kDebugInfoColour);
}

constexpr PageFrame::CPageRow kPageRow{
    .logName = "checkup",
    .startText = "CHECKUP.DLL Initializing!",
    .endText = "CHECKUP.DLL Terminating!",
    .width = 290,
    .height = 290,
    .scalingAllowed = 1,
    .makeWindow = PageFrame::NewWindow<CDiagWindow>,
    .preview = {.bitmap = 20000, .shapes = kPreview},
    .registerResources = StartLibrary,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
