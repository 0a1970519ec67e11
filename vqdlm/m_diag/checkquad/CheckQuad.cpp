// The four-channel diagnosis graph page library (checkquad): its page window, its row of the
// page frame, its preview picture and its five exports. A 290 x 200 view that the operator may
// resize.
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/m_diag/checkquad/CheckQuadWnd.h"

namespace {

constexpr UINT kPreviewBitmap = 21000;

const CDiagGraphLook kLook{4, {RGB(0, 255, 0), RGB(255, 255, 0), RGB(255, 0, 0), RGB(0, 255, 255)}, 58, 2, 3};

// The view wizard's picture of the page: a black graph with the channels' coloured curves.
void RegisterResources()
{
    RegisterDiagGraphPreview(kPreviewBitmap, kLook);
}

constexpr PageFrame::CPageRow kPageRow{
    .logName = "checkquad",
    .startText = "CHECKQUAD.DLL Initializing!",
    .endText = "CHECKQUAD.DLL Terminating!",
    .width = 290,
    .height = 200,
    .scalingAllowed = 1,
    .makeWindow = PageFrame::NewWindow<CCheckquadWnd>,
    .preview = {.bitmap = kPreviewBitmap},
    .registerResources = RegisterResources,
};

}  // namespace

CCheckquadWnd::CCheckquadWnd() : CDiagGraphWnd(kLook) {}

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
