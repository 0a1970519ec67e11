// The pre-balancer settings page library (planebal): its row of the page frame (an empty
// preview picture) and its five exports.
#include "vqdlm/m_zaz/planebal/PBASettingsWindow.h"
#include "vqdlm/pageframe/PageExports.h"

namespace {

constexpr PageFrame::CPageRow kPlanebalRow{
    .logName = "Planebal",
    .startText = "PLANEBAL.DLL Initializing!",
    .endText = "PLANEBAL.DLL Terminating!",
    .width = 600,
    .height = 440,
    .scalingAllowed = 1,
    .makeWindow = PageFrame::NewWindow<Planebal::CPBASettingsWindow>,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPlanebalRow);
PAGE_FRAME_PREVIEW_EXPORT();
