// The size handler of CPreBalWindow: the tab control over the page, the tab's views placed by
// CPreBalViews (the parameter tab's grids, the procedure tabs' groups, grids, labels, displays
// and arrow-cursor rows).
#include "vqdlm/m_zuv/trimpage/page/PreBalWindow.h"

namespace Trimpage {

void CPreBalWindow::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    if (!m_pViews->TabCtrl().GetSafeHwnd())
        return;
    m_pViews->TabCtrl().MoveWindow(4, 4, cx - 8, cy - 8);
    CRect client;
    m_pViews->TabCtrl().GetClientRect(&client);
    if (m_nCurrentTab == 0)
        LayoutParameterTab(client.Width(), client.Height());
    else
        LayoutProcedureTab(client.Width(), client.Height());
    if (m_pProcedure->IsConfigurationLoaded())
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void CPreBalWindow::LayoutParameterTab(int width, int height)
{
    m_pViews->LayoutParameterTab(*this, width, height, m_pProcedure->IsTwoPlaneSet(), !IsWeightCompensation(),
                                 IsTwoPlane());
}

void CPreBalWindow::LayoutProcedureTab(int width, int height)
{
    m_pViews->LayoutProcedureTab(*this, width, height, m_pProcedure->IsTwoPlaneSet(), !IsWeightCompensation(),
                                 m_pProcedure->GetStep());
}

}  // namespace Trimpage
