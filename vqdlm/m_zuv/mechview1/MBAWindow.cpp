/*
 * Sets up the shared live page for the mechanical balancer purely through a constant table handed
 * to the base constructor.
 */
#include "vqdlm/m_zuv/mechview1/MBAWindow.h"

namespace MechView1 {

namespace {

// Values go by position; the mask 0x07 keeps bit 3 out of the segment, so 0x0A gives segment 2.
const CLiveVariant kMechanicalBalancer{
    false,
    0x07,
    true,
    4,
    {15017, 15018, 15019, 15020},
    {15004, 15006, 15011, 15010, 15014, 15012, 15013, 15024, 15025, 15026},
    {15003, 15021, 15005, 15008, 15009, 15023, 15015, 15016},
};

}  // namespace

CMBAWindow::CMBAWindow() : CBalLiveWnd(kMechanicalBalancer) {}

}  // namespace MechView1
