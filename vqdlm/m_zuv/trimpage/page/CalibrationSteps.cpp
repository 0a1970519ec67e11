// The calibration steps (4 to 21) and the re-balancing steps (100 to 108) of the pre-balancing
// procedure, with the checks of the test runs.
#include "vqdlm/m_zuv/trimpage/page/PreBalWindow.h"

void CPreBalWindow::HandleCalibrationStep(int /*event*/) {}
void CPreBalWindow::HandleRebalancingStep(int /*event*/) {}
void CPreBalWindow::CheckSinglePlaneTestRun() {}
void CPreBalWindow::CheckTwoPlaneTestRun() {}

CString CPreBalWindow::PlanesNotChangedText(const char* key, bool /*spaceBeforeNumber*/) const
{
    return CString(key);
}
