// The one-line balancer page library (mechview3): its row of the page frame, its preview picture
// and its five exports. A resizable view, 290 x 25 pixels by default.
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/pageframe/PreviewPicture.h"
#include "vqdlm/m_zuv/mechview3/BalWindow.h"

namespace {

constexpr UINT kPreviewBitmap = 2000;

CWnd* MakeWindow()
{
    return new CBalWindow;
}

// The view wizard's picture of the page in use: a line with two black values.
void RegisterResources()
{
    using namespace PageFrame::Picture;
    const PageFrame::CPictureShape preview[] = {
        Box(50, 88, 54, 100, 0x000000u),
        Box(56, 88, 60, 100, 0x000000u),
        Box(62, 88, 66, 100, 0x000000u),
        Box(140, 88, 144, 100, 0x000000u),
        Box(146, 88, 150, 100, 0x000000u),
        Box(152, 88, 156, 100, 0x000000u),
    };
    PageFrame::RegisterPreview(kPreviewBitmap, preview);
}

const PageFrame::CPageRow kPageRow{
    "mechview3",
    "mechview3.DLL initalizing!",
    "mechview3.DLL terminating!",
    290,
    25,
    1,
    kPreviewBitmap,
    {0, 0, 0},
    MakeWindow,
    RegisterResources,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
