// CPreBalWindow's traffic with the balancer modules: requests, telegrams, the moving averages,
// the set supervision and the warning line.
#include "vqdlm/m_zuv/trimpage/page/PreBalWindow.h"

LRESULT CPreBalWindow::OnModuleState(WPARAM /*wParam*/, LPARAM /*lParam*/) { return 1; }
LRESULT CPreBalWindow::OnModuleSet(WPARAM /*wParam*/, LPARAM /*lParam*/) { return 1; }
LRESULT CPreBalWindow::OnModuleData(WPARAM /*wParam*/, LPARAM /*lParam*/) { return 1; }
LRESULT CPreBalWindow::OnModuleOther(WPARAM /*wParam*/, LPARAM /*lParam*/) { return 1; }
void CPreBalWindow::HandleStateTelegram(const BYTE* /*telegram*/, int /*length*/) {}
void CPreBalWindow::HandleSpeedTelegram(const BYTE* /*telegram*/, int /*length*/) {}
void CPreBalWindow::HandleVectorTelegram(const BYTE* /*telegram*/, int /*length*/) {}
void CPreBalWindow::HandleConfigTelegram(const BYTE* /*telegram*/, int /*length*/) {}
void CPreBalWindow::HandleSetTelegram(const BYTE* /*telegram*/, int /*length*/) {}
void CPreBalWindow::RegisterAndRequest() {}
void CPreBalWindow::RepeatRequestsOnce() {}
void CPreBalWindow::SendRestoreTelegram() {}
void CPreBalWindow::UpdateWarning(bool /*overLimit*/) {}
void CPreBalWindow::CheckMeasuringProgress() {}
void CPreBalWindow::CheckSets() {}
