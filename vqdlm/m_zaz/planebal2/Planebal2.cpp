// The compact live page library of the Wren pre-balancer (planebal2): its row of the page frame,
// its preview and its five exports.
#include "vqdlm/m_zaz/planebal2/PBAWindow.h"
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/pageframe/PreviewPicture.h"

namespace {

constexpr UINT kPreviewBitmap = 15022;

CWnd* MakeWindow()
{
    return new CPBAWindow;
}

// The preview: value rows of two planes over a separator.
void RegisterResources()
{
    using namespace PageFrame::Picture;
    const PageFrame::CPictureShape preview[] = {
        Rows(16, 20, 170, 90, 24, 12, 0x808080u),
        Box(6, 94, 182, 95, 0xFFFFFFu),
        Box(6, 95, 182, 96, 0x716F64u),
        Rows(16, 110, 170, 180, 24, 12, 0x808080u),
    };
    PageFrame::RegisterPreview(kPreviewBitmap, preview);
}

const PageFrame::CPageRow kPageRow{
    "PLANEBAL2",
    "PLANEBAL2.DLL Initializing!",
    "PLANEBAL2.DLL Terminating!",
    200,
    130,
    1,
    kPreviewBitmap,
    {0, 0, 0},
    MakeWindow,
    RegisterResources,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
PAGE_FRAME_PREVIEW_EXPORT();
