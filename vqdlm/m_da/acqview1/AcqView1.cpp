// The raw memory page library (acqview1): its row of the page frame, its preview picture and
// its five exports. A 290 x 290 view that the operator may resize.
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/pageframe/PreviewPicture.h"
#include "vqdlm/m_da/acqview1/DAWindow.h"

namespace {

constexpr UINT kPreviewBitmap = 1000;

CWnd* MakeWindow()
{
    return new CDAWindow;
}

// The view wizard's picture of the page: the page background around a white dump area with
// grey text lines (the first one cut at the top of the area).
void RegisterResources()
{
    using namespace PageFrame::Picture;
    const PageFrame::CPictureShape preview[] = {
        Box(8, 8, 180, 165, 0xFFFFFFu),
        Box(15, 8, 158, 12, 0x808080u),
        Rows(15, 12, 158, 165, 10, 3, 0x808080u),
    };
    PageFrame::RegisterPreview(kPreviewBitmap, preview);
}

const PageFrame::CPageRow kPageRow{
    "acqview1",
    "ACQVIEW1.DLL Initializing!",
    "ACQVIEW1.DLL Terminating!",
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
