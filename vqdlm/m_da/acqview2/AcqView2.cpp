// The grinding-disk data page library (acqview2): its row of the page frame, its preview picture
// and its five exports. A 290 x 290 view that the operator may resize.
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/pageframe/PreviewPicture.h"
#include "vqdlm/m_da/acqview2/MainWindow.h"

namespace {

constexpr UINT kPreviewBitmap = 5001;

CWnd* MakeWindow()
{
    return new CMainWindow;
}

// The view wizard's picture of the page: a white tree area with rows of labels and values.
void RegisterResources()
{
    using namespace PageFrame::Picture;
    const PageFrame::CPictureShape preview[] = {
        Box(8, 8, 180, 165, 0xFFFFFFu),
        Rows(8, 21, 180, 165, 14, 1, 0xC0C0C0u),
        Box(114, 8, 115, 165, 0xC0C0C0u),
    };
    PageFrame::RegisterPreview(kPreviewBitmap, preview);
}

const PageFrame::CPageRow kPageRow{
    "acqview2",
    "ACQVIEW2.DLL Initializing!",
    "ACQVIEW2.DLL Terminating!",
    290,
    290,
    1,
    kPreviewBitmap,
    {0, 0, 0},
    MakeWindow,
    RegisterResources,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
