// The first live page library of the Wren pre-balancer (planebal1): its row of the page frame, its
// preview and its five exports.
#include "vqdlm/m_zaz/planebal1/PBAWindow.h"
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/pageframe/PreviewPicture.h"

namespace {

constexpr UINT kPreviewBitmap = 15022;

CWnd* MakeWindow()
{
    return new CPBAWindow;
}

// The preview: a light pane with a black bar over its axis, and two value rows below.
void RegisterResources()
{
    using namespace PageFrame::Picture;
    const PageFrame::CPictureShape preview[] = {
        Box(10, 30, 178, 178, 0xF4F2E8u),
        Box(16, 50, 110, 66, 0x000000u),
        Box(16, 70, 150, 72, 0x000000u),
        Rows(16, 100, 150, 170, 24, 12, 0x808080u),
    };
    PageFrame::RegisterPreview(kPreviewBitmap, preview);
}

const PageFrame::CPageRow kPageRow{
    "PLANEBAL1",
    "PLANEBAL1.DLL Initializing!",
    "PLANEBAL1.DLL Terminating!",
    270,
    268,
    1,
    kPreviewBitmap,
    {0, 0, 0},
    MakeWindow,
    RegisterResources,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
