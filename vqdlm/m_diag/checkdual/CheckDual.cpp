// The two-channel diagnosis graph page library (checkdual): its page window, its row of the
// page frame, its preview picture and its five exports. A 290 x 200 view that the operator may
// resize.
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/m_diag/checkdual/CheckDualWnd.h"

namespace {

constexpr UINT kPreviewBitmap = 22000;

const CDiagGraphLook kLook{2, {RGB(0, 255, 0), RGB(255, 0, 0), RGB(0, 0, 0), RGB(0, 0, 0)}, 68, 1, 2};

// The view wizard's picture of the page: a black graph with the channels' coloured curves.
void RegisterResources()
{
    RegisterDiagGraphPreview(kPreviewBitmap, kLook);
}

constexpr PageFrame::CPageRow kPageRow{
    .logName = "checkdual",
    .startText = "CHECKDUAL.DLL Initializing!",
    .endText = "CHECKDUAL.DLL Terminating!",
    .width = 290,
    .height = 200,
    .scalingAllowed = 1,
    .makeWindow = PageFrame::NewWindow<CCheckdualWnd>,
    .preview = {.bitmap = kPreviewBitmap},
    .registerResources = RegisterResources,
};

}  // namespace

CCheckdualWnd::CCheckdualWnd() : CDiagGraphWnd(kLook) {}

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
