// The guide page library (trimguide): its row of the page frame and its five exports. The view
// prefers 600 x 440 and may be scaled; its preview bitmap is never loaded.
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/m_zaz/trimguide/PreBalancingMainWnd.h"

namespace {

constexpr PageFrame::CPageRow kPageRow{
    .logName = "trimguide",
    .startText = "trimguide.DLL Initializing!",
    .endText = "trimguide.DLL Terminating!",
    .width = 600,
    .height = 440,
    .scalingAllowed = 1,
    .makeWindow = PageFrame::NewWindow<Trimguide::CPreBalancingMainWnd>,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
