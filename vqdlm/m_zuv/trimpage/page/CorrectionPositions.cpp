// The measured-value memo of the pre-balancing procedure and the test and correction positions
// of masses and screws.
#include "vqdlm/m_zuv/trimpage/page/PreBalWindow.h"

void CPreBalWindow::MemoUnbalanceValues(int /*n*/) {}
void CPreBalWindow::TwoPlaneSaveRValue() {}
void CPreBalWindow::TwoPlaneSaveKRValue(int /*n*/) {}
void CPreBalWindow::TwoPlaneCalculateTransformationMatrixFromDrawAngles(int /*a1*/, int /*a2*/, int /*b1*/, int /*b2*/) {}
void CPreBalWindow::SetTwoPlaneCurrentAngles(int /*a1*/, int /*a2*/, int /*b1*/, int /*b2*/) {}

int CPreBalWindow::TwoPlaneCalculateWeights()
{
    return 0;
}

void CPreBalWindow::SetupMoveWeightsToIndicatedPosition(int /*n*/) {}
void CPreBalWindow::SetupMoveScrewsToIndicatedPosition(int /*n*/) {}
void CPreBalWindow::ShowScrewPositions(CDisplayOnlyGridCtrl* /*grid*/, int /*n*/, const math::matrix<double>& /*angles*/,
                                       const math::matrix<double>& /*weights*/)
{
}
void CPreBalWindow::MoveWeights(int /*event*/, int /*plane*/) {}
void CPreBalWindow::ShowScrewCorrection() {}
void CPreBalWindow::ShowCompensationGrid() {}
