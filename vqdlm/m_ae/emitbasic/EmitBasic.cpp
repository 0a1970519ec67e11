// The acoustic-emission module page library (emitbasic): its row of the page frame, the three
// icons of its row arrow and its four exports (the page has no preview picture).
#include "vqdlm/m_ae/emitbasic/AEModuleCtl.h"
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/pageframe/PreviewPicture.h"

namespace {

CWnd* MakeWindow()
{
    return new CAEModuleCtl;
}

// 32 x 32 arrows on the arrow's background: 24003 points right (the row), 24004 up (the row
// lies above the visible rows), 24005 down (below them).
void RegisterResources()
{
    using namespace PageFrame::Picture;
    for (int direction : {kRight, kUp, kDown}) {
        const PageFrame::CPictureShape arrow[] = {Wedge(8, 16, 16, direction, 0x000080u)};
        platform::RegisterIconResource(CArrowCursor::kIcons[direction],
                                       PageFrame::DrawPicture(32, 32, PageFrame::kPreviewBackground, arrow));
    }
}

const PageFrame::CPageRow kPageRow{
    "emitbasic",
    "EMITBASIC.DLL Initializing!",
    "EMITBASIC.DLL Terminating!",
    CAEModuleCtl::kWidth,
    CAEModuleCtl::kHeight,
    1,
    0,
    {0, 0, 0},
    MakeWindow,
    RegisterResources,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
