// The balancer pre-balancing page library (trimpage): its row of the page frame and its five
// exports. A 600 x 440 view that the operator may scale; its preview bitmap holds no image.
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/m_zuv/trimpage/grids/InputDialogs.h"
#include "vqdlm/m_zuv/trimpage/grids/PageGrids.h"
#include "vqdlm/m_zuv/trimpage/math/TrimMathLog.h"
#include "vqdlm/m_zuv/trimpage/page/PreBalWindow.h"

namespace {

CWnd* MakeWindow()
{
    return new CPreBalWindow;
}

constexpr DWORD kCalculationsColour = 0x707070;

// At the library's start: the templates and icons of the page, and the page log's level of the
// calculations.
void RegisterResources()
{
    RegisterInputDialogTemplates();
    RegisterArrowIcons();
    if (g_pLogPrebalancing != nullptr)
        g_pLogPrebalancing->AddLevelDescription(TP_LEVEL_CALC, kCalculationsColour);
}

const PageFrame::CPageRow kPageRow{
    "Trimpage",
    "TRIMPAGE.DLL Initializing!",
    "TRIMPAGE.DLL Terminating!",
    600,
    440,
    1,
    0,
    {0, 0, 0},
    MakeWindow,
    RegisterResources,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
