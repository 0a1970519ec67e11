// The screens of the pre-balancing procedure, the soft-key menus and masks and the layout of the
// page on every tab.
#include "vqdlm/m_zuv/trimpage/page/PreBalWindow.h"

void CPreBalWindow::SetPrebalMenu(int menu, uint64_t keys)
{
    if (CWnd* parent = GetParent())
        parent->SendMessage(trimpage::kMsgSetPrebalMenu, static_cast<WPARAM>(menu), 0);
    EnableKeys(keys);
}

void CPreBalWindow::EnableKeys(uint64_t keys)
{
    m_nKeyMask = keys;
    if (CWnd* parent = GetParent())
        parent->SendMessage(trimpage::kMsgEnableButtons, static_cast<WPARAM>(m_nKeyMask), 0);
}

void CPreBalWindow::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
}

void CPreBalWindow::LayoutParameterTab(int /*width*/, int /*height*/) {}
void CPreBalWindow::LayoutProcedureTab(int /*width*/, int /*height*/) {}
void CPreBalWindow::SetupStopSpindle(int /*n*/) {}
void CPreBalWindow::SetupRunAtDesiredRPM(int /*n*/) {}
void CPreBalWindow::SetupRunAtSelectedRPM(int /*n*/) {}
void CPreBalWindow::SetupMoveWeightsToNeutral() {}
void CPreBalWindow::SetupScrewsToNeutral() {}
void CPreBalWindow::SetupMeasureUnbalance(int /*n*/) {}
void CPreBalWindow::SetupAdjustWeights() {}
void CPreBalWindow::StoreCalibratedRPM() {}
void CPreBalWindow::ShowUnbalanceValues() {}

void CPreBalWindow::ClearWarnings()
{
    m_nModuleStatus = 0;
    UpdateWarning(false);
}

void CPreBalWindow::ShowPlane1Positions(const math::matrix<int>& /*angles*/) {}
void CPreBalWindow::ShowPlane2Positions(const math::matrix<int>& /*angles*/) {}
void CPreBalWindow::SetPlane1PositionTexts(const CString& /*text1*/, const CString& /*text2*/) {}
void CPreBalWindow::SetPlane2PositionAngles(const CString& /*text1*/, const CString& /*text2*/) {}
void CPreBalWindow::SetRunTitle(int /*n*/) {}

bool CPreBalWindow::TwoPlaneDisplaysFit() const
{
    return true;
}
