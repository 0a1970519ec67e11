// What passes between the container and the pages and modules the control hosts
// (CModulePageRequests): the pre-balancing state, the start-page option, the data rates.
#include "vqapp/tarvos/TarvosCtrl.h"
#include "vqapp/tarvos/TarvosCtrlImpl.h"

SHORT CTarvosCtrl::SetPrebalancingState(LONG address, LONG newState)
{
    return m_impl->SetPrebalancingState(address, newState);
}

SHORT CTarvosCtrl::CImpl::SetPrebalancingState(LONG address, LONG newState)
{
    return m_pageRequests.SetPrebalancingState(address, newState);
}

void CTarvosCtrl::SetStartPage(SHORT moduleID, SHORT Page)
{
    m_impl->SetStartPage(moduleID, Page);
}

void CTarvosCtrl::CImpl::SetStartPage(SHORT moduleID, SHORT Page)
{
    m_pageRequests.SetStartPage(moduleID, Page);
}

LONG CTarvosCtrl::GetCurrentDataRates(DOUBLE* dr1, DOUBLE* dr2, DOUBLE* dr3, DOUBLE* dr4)
{
    return m_impl->GetCurrentDataRates(dr1, dr2, dr3, dr4);
}

LONG CTarvosCtrl::CImpl::GetCurrentDataRates(DOUBLE* dr1, DOUBLE* dr2, DOUBLE* dr3, DOUBLE* dr4)
{
    return m_pageRequests.GetCurrentDataRates(dr1, dr2, dr3, dr4);
}

LONG CTarvosCtrl::ConfigModuleDataRates()
{
    return m_impl->ConfigModuleDataRates();
}

LONG CTarvosCtrl::CImpl::ConfigModuleDataRates()
{
    return m_pageRequests.ConfigModuleDataRates();
}
