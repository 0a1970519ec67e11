// The pre-balancer settings page library (planebal): its row of the page frame (an empty
// preview picture) and its five exports.
#include "vqdlm/m_zaz/planebal/PBASettingsWindow.h"
#include "vqdlm/pageframe/PageExports.h"

namespace {

CWnd* MakePlanebalWindow()
{
    return new CPBASettingsWindow;
}

const PageFrame::CPageRow kPlanebalRow{
    "Planebal",
    "PLANEBAL.DLL Initializing!",
    "PLANEBAL.DLL Terminating!",
    600,
    440,
    1,
    0,
    {0, 0, 0},
    MakePlanebalWindow,
    nullptr,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPlanebalRow);
PAGE_FRAME_PREVIEW_EXPORT();
