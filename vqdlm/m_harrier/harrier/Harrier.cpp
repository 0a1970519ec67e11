// The Harrier module page library (harrier): its row of the page frame (no preview picture) and
// its four exports.
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/m_harrier/harrier/HarrierModuleCtrl.h"

namespace {

constexpr PageFrame::CPageRow kPageRow{
    .logName = "harrier",
    .startText = "HARRIER.DLL Initializing!",
    .endText = "HARRIER.DLL Terminating!",
    .width = 560,
    .height = 336,
    .scalingAllowed = 1,
    .makeWindow = PageFrame::NewWindow<HarrierPage::CHarrierModuleCtrl>,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
