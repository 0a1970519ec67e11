// What passes between the container and the pages and modules the control hosts
// (CModulePageRequests): the pre-balancing state, the start-page option, the data rates.
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/TarvosCtrlImpl.h"

SHORT CTarvosCtrl::SetPrebalancingState(LONG address, LONG newState)
{
    return m_impl->PageRequests().SetPrebalancingState(address, newState);
}

void CTarvosCtrl::SetStartPage(SHORT moduleID, SHORT Page)
{
    m_impl->PageRequests().SetStartPage(moduleID, Page);
}

LONG CTarvosCtrl::GetCurrentDataRates(DOUBLE* dr1, DOUBLE* dr2, DOUBLE* dr3, DOUBLE* dr4)
{
    return m_impl->PageRequests().GetCurrentDataRates(dr1, dr2, dr3, dr4);
}

LONG CTarvosCtrl::ConfigModuleDataRates()
{
    return m_impl->PageRequests().ConfigModuleDataRates();
}
