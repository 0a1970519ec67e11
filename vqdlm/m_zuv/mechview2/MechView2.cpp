// The compact balancer page library (mechview2): its row of the page frame, its preview picture
// and its five exports. A fixed 185 x 75 view.
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/pageframe/PreviewPicture.h"
#include "vqdlm/m_zuv/mechview2/MBAWindow.h"

namespace {

constexpr UINT kPreviewBitmap = 19000;

CWnd* MakeWindow()
{
    return new CMBAWindow;
}

// The view wizard's picture of the page in use: the page background with two black value blocks.
void RegisterResources()
{
    using namespace PageFrame::Picture;
    const PageFrame::CPictureShape preview[] = {Box(60, 60, 140, 80, 0x000000u), Box(60, 100, 140, 120, 0x000000u)};
    PageFrame::RegisterPreview(kPreviewBitmap, preview);
}

const PageFrame::CPageRow kPageRow{
    "mechview2",
    "MECHVIEW2.DLL Initializing!",
    "MECHVIEW2.DLL Terminating!",
    185,
    75,
    0,
    kPreviewBitmap,
    {0, 0, 0},
    MakeWindow,
    RegisterResources,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
