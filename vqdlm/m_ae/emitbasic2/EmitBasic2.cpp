// The bar graph page library (emitbasic2): its row of the page frame, its preview picture and
// its five exports. A fixed-size view: 75 x 150 pixels, not resizable.
#include "vqdlm/m_ae/emitbasic2/AEWindow.h"
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/pageframe/PreviewPicture.h"

namespace {

constexpr UINT kPreviewBitmap = 7000;

CWnd* MakeWindow()
{
    return new EmitBasic2::CAEWindow;
}

// The view wizard's picture of the page: the page background with a half-full black bar.
void RegisterResources()
{
    using namespace PageFrame::Picture;
    const PageFrame::CPictureShape preview[] = {Box(80, 95, 108, 170, 0x000000u)};
    PageFrame::RegisterPreview(kPreviewBitmap, preview);
}

const PageFrame::CPageRow kPageRow{
    "emitbasic2",
    "EMITBASIC2.DLL Initializing!",
    "EMITBASIC2.DLL Terminating!",
    75,
    150,
    0,
    kPreviewBitmap,
    {0, 0, 0},
    MakeWindow,
    RegisterResources,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
