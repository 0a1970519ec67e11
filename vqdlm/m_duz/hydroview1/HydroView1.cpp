// The hydro balancer's live page library (hydroview1): its row of the page frame, its pictures
// and its five exports. A fixed 290 x 290 view.
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/pageframe/PreviewPicture.h"
#include "vqdlm/pageframe/balwidgets/BalPictures.h"
#include "vqdlm/m_duz/hydroview1/HBAWindow.h"

namespace {

constexpr UINT kPreviewBitmap = 5000;

CWnd* MakeWindow()
{
    return new CHBAWindow;
}

// The pictures of the widgets and the view wizard's picture of the page in use: the page
// background with a black unbalance bar and its scale line.
void RegisterResources()
{
    RegisterBalancerPictures();
    using namespace PageFrame::Picture;
    const PageFrame::CPictureShape preview[] = {Box(14, 30, 110, 40, 0x000000u), Box(14, 44, 150, 45, 0x000000u)};
    PageFrame::RegisterPreview(kPreviewBitmap, preview);
}

const PageFrame::CPageRow kPageRow{
    "hydroview1",
    "HYDROVIEW1.DLL Initializing!",
    "HYDROVIEW1.DLL Terminating!",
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
