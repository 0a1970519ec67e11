// The Harrier module page library (harrier): its row of the page frame (no preview picture) and
// its four exports.
#include "vqdlm/pageframe/PageExports.h"
#include "vqdlm/m_harrier/harrier/HarrierModuleCtrl.h"

namespace {

CWnd* MakeWindow()
{
    return new CHarrierModuleCtrl;
}

const PageFrame::CPageRow kPageRow{
    "harrier",
    "HARRIER.DLL Initializing!",
    "HARRIER.DLL Terminating!",
    560,
    336,
    1,
    0,
    {104, 25001, 25002},
    MakeWindow,
    nullptr,
};

}  // namespace

PAGE_FRAME_LIBRARY(kPageRow);
