// The balancer pre-balancing page library (trimpage): its row of the page frame and its five
// exports. A 600 x 440 view that the operator may scale; its preview bitmap holds no image.
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/m_zuv/trimpage/grids/InputDialogs.h"
#include "vqdlm/m_zuv/trimpage/grids/PageGrids.h"
#include "vqdlm/m_zuv/trimpage/math/TrimMathLog.h"
#include "vqdlm/m_zuv/trimpage/page/PreBalWindow.h"

namespace {

constexpr DWORD kCalculationsColour = 0x707070;

// At the library's start: the templates and icons of the page, and the page log's level of the
// calculations.
void RegisterResources()
{
    Trimpage::RegisterInputDialogTemplates();
    Trimpage::RegisterArrowIcons();
    if (Trimpage::g_pLogPrebalancing != nullptr)
        Trimpage::g_pLogPrebalancing->AddLevelDescription(TP_LEVEL_CALC, kCalculationsColour);
}

constexpr PageFrame::CPageRow kPageRow{
    .logName = "Trimpage",
    .startText = "TRIMPAGE.DLL Initializing!",
    .endText = "TRIMPAGE.DLL Terminating!",
    .width = 600,
    .height = 440,
    .scalingAllowed = 1,
    .makeWindow = PageFrame::NewWindow<Trimpage::CPreBalWindow>,
    .registerResources = RegisterResources,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
