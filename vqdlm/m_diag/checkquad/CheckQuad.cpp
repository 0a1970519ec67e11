// The four-channel diagnosis graph page library (checkquad): its page window, its row of the
// page frame, its preview picture and its five exports. A 290 x 200 view that the operator may
// resize.
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/m_diag/checkquad/CheckQuadWnd.h"

namespace {

constexpr UINT kPreviewBitmap = 21000;

const CDiagGraphLook kLook{4, {RGB(0, 255, 0), RGB(255, 255, 0), RGB(255, 0, 0), RGB(0, 255, 255)}, 58, 2, 3};

CWnd* MakeWindow()
{
    return new CCheckquadWnd;
}

// The view wizard's picture of the page: a black graph with the channels' coloured curves.
void RegisterResources()
{
    RegisterDiagGraphPreview(kPreviewBitmap, kLook);
}

const PageFrame::CPageRow kPageRow{
    "checkquad",
    "CHECKQUAD.DLL Initializing!",
    "CHECKQUAD.DLL Terminating!",
    290,
    200,
    1,
    kPreviewBitmap,
    {0, 0, 0},
    MakeWindow,
    RegisterResources,
};

}  // namespace

CCheckquadWnd::CCheckquadWnd() : CDiagGraphWnd(kLook)
{
}

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
