// The mechanical balancer's live page library (mechview1): its row of the page frame, its
// pictures and its five exports. A fixed 290 x 290 view.
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/pageframe/PreviewPicture.h"
#include "vqdlm/pageframe/balwidgets/BalPictures.h"
#include "vqdlm/m_zuv/mechview1/MBAWindow.h"

namespace {

constexpr UINT kPreviewBitmap = 15022;

CWnd* MakeWindow()
{
    return new CMBAWindow;
}

// The widgets' pictures and the view wizard's picture of the page in use: the page background
// with a black unbalance bar and a column of four cells.
void RegisterResources()
{
    RegisterMechanicalBalancerPictures();
    using namespace PageFrame::Picture;
    const PageFrame::CPictureShape preview[] = {
        Box(14, 30, 90, 40, 0x000000u),
        Rows(14, 82, 40, 153, 23, 2, 0x000000u),
    };
    PageFrame::RegisterPreview(kPreviewBitmap, preview);
}

const PageFrame::CPageRow kPageRow{
    "mechview1",
    "MECHVIEW1.DLL Initializing!",
    "MECHVIEW1.DLL Terminating!",
    290,
    290,
    0,
    kPreviewBitmap,
    {0, 0, 0},
    MakeWindow,
    RegisterResources,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
