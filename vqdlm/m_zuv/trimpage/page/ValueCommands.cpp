// CPreBalWindow's cell, value and spin commands, the repeating value command and the arrow
// cursor's navigation.
#include "vqdlm/m_zuv/trimpage/page/PreBalWindow.h"

LRESULT CPreBalWindow::OnCellNext(WPARAM /*wParam*/, LPARAM /*lParam*/) { return 0; }
LRESULT CPreBalWindow::OnCellPrevious(WPARAM /*wParam*/, LPARAM /*lParam*/) { return 0; }
LRESULT CPreBalWindow::OnSpinStop(WPARAM /*wParam*/, LPARAM /*lParam*/) { return 0; }
LRESULT CPreBalWindow::OnSpinReleased(WPARAM /*wParam*/, LPARAM /*lParam*/) { return 0; }
LRESULT CPreBalWindow::OnSpinPressed(WPARAM /*wParam*/, LPARAM /*lParam*/) { return 0; }
LRESULT CPreBalWindow::OnValueUp(WPARAM /*wParam*/, LPARAM /*lParam*/) { return 0; }
LRESULT CPreBalWindow::OnValueDown(WPARAM /*wParam*/, LPARAM /*lParam*/) { return 0; }
void CPreBalWindow::ValueCommand(int /*direction*/, int /*index*/, int /*step*/) {}
void CPreBalWindow::CellCommand(int /*direction*/, int /*index*/, CWnd* /*grid*/) {}
void CPreBalWindow::StartAutoRepeat(int /*direction*/) {}
void CPreBalWindow::StopAutoRepeat() {}
void CPreBalWindow::RepeatTick() {}
void CPreBalWindow::MoveArrowCursor(int /*direction*/) {}
