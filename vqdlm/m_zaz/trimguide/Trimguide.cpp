// The guide page library (trimguide): its row of the page frame and its five exports. The view
// prefers 600 x 440 and may be scaled; its preview bitmap is never loaded.
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/m_zaz/trimguide/PreBalancingMainWnd.h"

namespace {

CWnd* MakeWindow()
{
    return new CPreBalancingMainWnd;
}

const PageFrame::CPageRow kPageRow{
    "trimguide",
    "trimguide.DLL Initializing!",
    "trimguide.DLL Terminating!",
    600,
    440,
    1,
    0,
    {0, 0, 0},
    MakeWindow,
    nullptr,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
