// The hydro-balancer settings page library (hydrobal): its row of the page frame, the three
// icons of its row cursor and its four exports (the page has no preview picture).
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/pageframe/PreviewPicture.h"
#include "vqdlm/m_duz/hydrobal/HBAModuleCtl.h"

namespace {

// 32 x 32 red arrows on the page background: 17004 points right (beside the row), 17001 up (the
// row lies above the visible rows), 17003 down (below them).
void RegisterResources()
{
    using namespace PageFrame::Picture;
    using HydroBal::CArrowCursor;
    const struct {
        UINT id;
        int direction;
    } arrows[] = {
        {CArrowCursor::kPlainIcon, kRight}, {CArrowCursor::kAboveIcon, kUp}, {CArrowCursor::kBelowIcon, kDown}};
    for (const auto& arrow : arrows) {
        const PageFrame::CPictureShape shapes[] = {Arrow(8, 16, 16, 2, arrow.direction, 0xFF0000u)};
        platform::RegisterIconResource(arrow.id, PageFrame::DrawPicture(32, 32, PageFrame::kPreviewBackground, shapes));
    }
}

constexpr PageFrame::CPageRow kPageRow{
    .logName = "hydrobal",
    .startText = "HYDROBAL.DLL Initializing!",
    .endText = "HYDROBAL.DLL Terminating!",
    .width = HydroBal::CHBAModuleCtl::kWidth,
    .height = HydroBal::CHBAModuleCtl::kHeight,
    .scalingAllowed = 1,
    .makeWindow = PageFrame::NewWindow<HydroBal::CHBAModuleCtl>,
    .registerResources = RegisterResources,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
