// The pre-balancing procedure of CPreBalWindow: soft-key commands, events and the steps of the
// parameter tab, the tab events and each tab's first step.
#include "vqdlm/m_zuv/trimpage/page/PreBalWindow.h"

LRESULT CPreBalWindow::OnPrebalCommand(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    return 1;
}

void CPreBalWindow::OnShowWindow(BOOL show, UINT status)
{
    CWnd::OnShowWindow(show, status);
}

void CPreBalWindow::HandleProcedureEvent(int /*event*/) {}

void CPreBalWindow::EnterTab() {}

void CPreBalWindow::HandleTabEvent(int /*event*/) {}

void CPreBalWindow::HandleParameterStep(int /*event*/) {}

void CPreBalWindow::HandleScrewEditorStep(int /*event*/) {}

bool CPreBalWindow::IsSpeedInTolerance() const
{
    return false;
}
