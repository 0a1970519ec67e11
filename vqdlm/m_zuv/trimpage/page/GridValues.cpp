// CPreBalWindow's grids of the parameter tab and of the other tabs: labels, values, control
// states, tab changes and the arrow cursor's rows.
#include "vqdlm/m_zuv/trimpage/page/PreBalWindow.h"

void CPreBalWindow::FillGrids(int /*tab*/) {}
void CPreBalWindow::UpdateValues(int /*row*/) {}
void CPreBalWindow::UpdateControlStates() {}
void CPreBalWindow::StartTab() {}
void CPreBalWindow::OnTabSelChange(NMHDR* /*header*/, LRESULT* result)
{
    *result = 0;
}
void CPreBalWindow::OnTabSelected() {}
void CPreBalWindow::QuerySaveParameters() {}
CGridCtrl* CPreBalWindow::GetGridByKind(int /*kind*/) const { return nullptr; }
void CPreBalWindow::PlaceArrowCursor() {}
void CPreBalWindow::ResetCalibration() {}
bool CPreBalWindow::IsWeightCompensation() const { return true; }
CString CPreBalWindow::ModuleTitleSuffix(const CMBAIdentification& /*ident*/, int /*address*/) const { return CString(); }
