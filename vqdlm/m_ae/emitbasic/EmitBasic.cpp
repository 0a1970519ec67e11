// The acoustic-emission module page library (emitbasic): its row of the page frame, the three
// icons of its row arrow and its four exports (the page has no preview picture).
#include "vqdlm/m_ae/emitbasic/AEModuleCtl.h"
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/pageframe/PreviewPicture.h"

namespace {

// 32 x 32 arrows on the arrow's background: 24003 points right (the row), 24004 up (the row
// lies above the visible rows), 24005 down (below them).
void RegisterResources()
{
    using namespace PageFrame::Picture;
    for (int direction : {kRight, kUp, kDown}) {
        const PageFrame::CPictureShape arrow[] = {Wedge(8, 16, 16, direction, 0x000080u)};
        platform::RegisterIconResource(EmitBasic::CArrowCursor::kIcons[direction],
                                       PageFrame::DrawPicture(32, 32, PageFrame::kPreviewBackground, arrow));
    }
}

constexpr PageFrame::CPageRow kPageRow{
    .logName = "emitbasic",
    .startText = "EMITBASIC.DLL Initializing!",
    .endText = "EMITBASIC.DLL Terminating!",
    .width = EmitBasic::CAEModuleCtl::kWidth,
    .height = EmitBasic::CAEModuleCtl::kHeight,
    .scalingAllowed = 1,
    .makeWindow = PageFrame::NewWindow<EmitBasic::CAEModuleCtl>,
    .registerResources = RegisterResources,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
