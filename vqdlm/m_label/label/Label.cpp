// The label page library (label): its row of the page frame, its preview picture and its five
// exports. A 290 x 29 caption view that the operator may resize.
#include "vqdlm/m_label/label/LabelWindow.h"
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/pageframe/PreviewPicture.h"

namespace {

constexpr UINT kPreviewBitmap = 29000;

CWnd* MakeWindow()
{
    return new CLabelWindow;
}

// The view wizard's picture of the page: one dark line of text across the view.
void RegisterResources()
{
    using namespace PageFrame::Picture;
    const PageFrame::CPictureShape preview[] = {Box(12, 8, 150, 14, 0x000000u)};
    PageFrame::RegisterPreview(kPreviewBitmap, preview);
}

const PageFrame::CPageRow kPageRow{
    "Label",
    "LABEL.DLL Initializing!",
    "LABEL.DLL Terminating!",
    290,
    29,
    1,
    kPreviewBitmap,
    {0, 0, 0},
    MakeWindow,
    RegisterResources,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
