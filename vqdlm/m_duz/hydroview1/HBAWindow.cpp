/*
 * Builds the hydro balancer's live page by handing a fixed variant table to the shared CBalLiveWnd
 * base.
 */
#include "vqdlm/m_duz/hydroview1/HBAWindow.h"

namespace {

const CLiveVariant kHydroBalancer{
    true,
    0xFF,
    false,
    3,
    {5022, 5022, 5023, 5024},
    {5001, 5003, 5008, 5007, 5011, 5009, 5010, 5020, 5013, 15026},
    {5021, 5019, 5002, 5004, 5006, 5005, 5012, 5014},
};

}  // namespace

CHBAWindow::CHBAWindow() : CBalLiveWnd(kHydroBalancer) {}
