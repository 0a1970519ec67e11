// The calibration steps (4 to 21) and the re-balancing steps (100 to 108) of the pre-balancing
// procedure, with the checks of the test runs. The results of a calibration's test run stay in
// memory until its check has passed; only then is the configuration written. A failed check
// reads the stored configuration back, so the page shows and keeps what the database holds.
#include "vqdlm/m_zuv/trimpage/page/PreBalWindow.h"

#include "vqdlm/m_zuv/trimpage/procedure/ProcedureRules.h"
#include "vqdll/lexicon/Lexicon.h"

using namespace PreBalProcedure;

namespace {

bool IsStore(int event)
{
    return event == kEventNext || event == kEventSave;
}

}  // namespace

void CPreBalWindow::ShowCorrectionScreen(int n)
{
    if (IsWeightCompensation())
        SetupMoveWeightsToIndicatedPosition(n);
    else
        SetupMoveScrewsToIndicatedPosition(n);
}

int CPreBalWindow::FirstTestRun() const
{
    return IsTwoPlaneSet() ? 21 : 2;
}

void CPreBalWindow::SetDisplaysActive(BOOL active)
{
    m_pViews->m_pAngleDisplay1->SetActive(active);
    m_pViews->m_pAngleDisplay2->SetActive(active);
}

void CPreBalWindow::PassTestAnglesAgain()
{
    if (!IsTwoPlaneSet())
        return;
    if (IsWeightCompensation())
        TwoPlaneCalculateTransformationMatrixFromDrawAngles(
            m_pViews->m_pAngleDisplay1->GetAngle1(), m_pViews->m_pAngleDisplay1->GetAngle2(),
            m_pViews->m_pAngleDisplay2->GetAngle1(), m_pViews->m_pAngleDisplay2->GetAngle2());
    else
        m_pCorrection->m_pCalculations->ResetTransformations();
}

void CPreBalWindow::StartMeasuring(int step, int n, int menu)
{
    SetupMeasureUnbalance(n);
    m_nStep = step;
    SetPrebalMenu(menu, kKeysAll);
}

void CPreBalWindow::HandleCalibrationStep(int event)
{
    const bool stopped = m_pDetection->m_nCurrentRPM == 0;
    const bool twoPlanes = IsTwoPlaneSet();
    switch (m_nStep) {
    case 4:
        if (event != kEventSpeed)
            break;
        if (stopped) {
            m_nStep = 5;
            if (IsWeightCompensation())
                SetupMoveWeightsToNeutral();
            else
                SetupScrewsToNeutral();
            SetPrebalMenu(kMenuNext, 0);
        }
        StartTab();
        break;
    case 5:
        if ((event == kEventSpeed && m_pDetection->m_nCurrentRPM > kStartRpm) || event == kEventNext) {
            SetupRunAtDesiredRPM(1);
            m_nStep = 6;
            SetPrebalMenu(kMenuSave, event == kEventNext ? kKeysNoExtrasNoStore : kKeysAll);
        }
        break;
    case 6:
        if (event == kEventSpeed) {
            EnableKeys(m_pDetection->m_nCurrentRPM > kStoreRpm ? kKeysAll : kKeysNoStore);
        } else if (IsStore(event)) {
            StoreCalibratedRPM();
            StartMeasuring(7, 1, kMenuSave);
        }
        break;
    case 7:
        if (event == kEventSpeed) {
            if (m_pDetection->m_nCurrentRPM <= kStoreRpm)
                EnableKeys(kKeysNoStore);
        } else if (event == kEventVector) {
            ShowUnbalanceValues();
        } else if (IsStore(event)) {
            MemoUnbalanceValues(1);
            if (stopped) {
                ShowCorrectionScreen(FirstTestRun());
                m_nStep = 9;
            } else {
                m_nStep = 8;
                SetupStopSpindle(FirstTestRun());
            }
            SetPrebalMenu(kMenuSave, kKeysNoStore);
        }
        break;
    case 8:
    case 13:
        if ((event == kEventSpeed && stopped) || IsStore(event)) {
            if (m_nStep == 8) {
                ShowCorrectionScreen(FirstTestRun());
                m_nStep = 9;
            } else {
                ShowCorrectionScreen(22);
                m_nStep = 14;
            }
            SetPrebalMenu(kMenuExtras, kKeysAll);
        }
        break;
    case 9:
    case 14: {
        const bool first = m_nStep == 9;
        if (event == kEventSpeed) {
            if (!IsSpeedInTolerance())
                break;
            SetupMeasureUnbalance(first ? FirstTestRun() : 22);
            m_nStep = first ? 12 : 17;
            PassTestAnglesAgain();
            SetPrebalMenu(kMenuSave, kKeysAll);
        } else if (event == kEventNext) {
            SetDisplaysActive(FALSE);
            m_nStep = first ? 11 : 16;
            if (IsSpeedInTolerance()) {
                HandleCalibrationStep(kEventSpeed);
            } else {
                SetupRunAtSelectedRPM(first ? FirstTestRun() : 22);
                SetPrebalMenu(kMenuSave, kKeysNoStore);
            }
            PassTestAnglesAgain();
        } else if (event == kEventExtras && IsWeightCompensation()) {
            SetupAdjustWeights();
            m_nStep = first ? 10 : 15;
            SetPrebalMenu(kMenuMoveMasses, kKeysAll);
        }
        break;
    }
    case 10:
    case 15: {
        const bool first = m_nStep == 10;
        if (event >= kEventMoveBothUp && event <= kEventMoveBothDown) {
            MoveWeights(event, !first && twoPlanes ? 2 : 1);
        } else if (event == kEventSave) {
            if (twoPlanes)
                SetDisplaysActive(FALSE);
            if (first) {
                m_pCorrection->m_MassAngles(0, 0) = m_pViews->m_pAngleDisplay1->GetAngle1();
                m_pCorrection->m_MassAngles(1, 0) = m_pViews->m_pAngleDisplay1->GetAngle2();
                if (twoPlanes)
                    SetTwoPlaneCurrentAngles(m_pCorrection->m_MassAngles(0, 0), m_pCorrection->m_MassAngles(1, 0),
                                             m_pCorrection->m_MassAngles(2, 0), m_pCorrection->m_MassAngles(3, 0));
            }
            ShowCorrectionScreen(0);
            m_nStep = first ? 9 : 14;
            SetPrebalMenu(kMenuExtras, kKeysAll);
        } else if (event == kEventBack) {
            // Back to the test positions of this step's own test run (plane 2's are those of
            // run 22; the first test run's would put plane 2's masses opposite each other).
            ShowCorrectionScreen(first ? FirstTestRun() : 22);
            if (twoPlanes)
                SetDisplaysActive(FALSE);
            m_nStep = first ? 9 : 14;
            m_pSoftKeys->SendMenu(kMenuSave, 0);
        } else if (event == kEventSpeed && m_pDetection->m_nCurrentRPM > kStartRpm) {
            m_nStep = first ? 8 : 13;
            if (twoPlanes)
                SetDisplaysActive(FALSE);
            SetupStopSpindle(2);
            SetPrebalMenu(kMenuSave, kKeysNoStore);
        }
        break;
    }
    case 11:
    case 16:
        if ((event == kEventSpeed && IsSpeedInTolerance()) || event == kEventNext) {
            const bool first = m_nStep == 11;
            StartMeasuring(first ? 12 : 17, first ? FirstTestRun() : 22, kMenuSave);
        }
        break;
    case 12:
    case 17:
        if (event == kEventVector) {
            ShowUnbalanceValues();
        } else if (IsStore(event)) {
            if (m_nStep == 17)
                CheckTwoPlaneTestRun();
            else if (!twoPlanes)
                CheckSinglePlaneTestRun();
            else {
                MemoUnbalanceValues(2);
                m_nStep = 13;
                SetupStopSpindle(22);
            }
        }
        break;
    case 18:
        if (event == kEventSpeed && stopped) {
            ShowCorrectionScreen(3);
            m_nStep = 19;
            SetPrebalMenu(kMenuNext, kKeysAll);
        }
        break;
    case 19:
    case 20:
        if (event == kEventSpeed && IsSpeedInTolerance()) {
            StartMeasuring(21, 3, kMenuRebalance);
        } else if (event == kEventNext && m_nStep == 19) {
            m_nStep = 20;
            if (IsSpeedInTolerance()) {
                HandleCalibrationStep(kEventSpeed);
            } else {
                SetupRunAtSelectedRPM(3);
                SetPrebalMenu(kMenuSave, kKeysNoStore);
            }
        }
        break;
    case 21:
        if (event == kEventVector) {
            ShowCheckRunValues();
        } else if (event == kEventOK) {
            m_pSet->MarkCalibratedNow();
            m_pViews->m_pTabCtrl->SetTabs(static_cast<int>(m_pSet->Data().m_nMode), TRUE);
            m_nStep = 1;
            ReturnToParameterTab();
            UpdateValues(-1);
        } else if (event == kEventRebalance) {
            m_pSet->MarkCalibratedNow();
            m_pSet->Save();
            m_pViews->m_pTabCtrl->SetTabs(static_cast<int>(m_pSet->Data().m_nMode), TRUE);
            m_nCurrentTab = 2;
            m_pViews->m_pTabCtrl->SetCurSel(2);
            ContinueRebalancing(4, 4);
        }
        break;
    default:
        break;
    }
}

void CPreBalWindow::ShowCheckRunValues()
{
    ShowUnbalanceValues();
    UpdateWarning(m_pDetection->m_MasterMagnitude > m_pSet->GetTargetUnbalance());
}

void CPreBalWindow::ContinueRebalancing(int correctionRun, int stopRun)
{
    if (m_pDetection->m_nCurrentRPM == 0) {
        EnterRebalancingCorrection(correctionRun);
    } else if (IsSpeedInTolerance()) {
        StartMeasuring(104, 4, kMenuCheckWeights);
    } else {
        SetupStopSpindle(stopRun);
        m_nStep = 100;
        SetPrebalMenu(kMenuSave, kKeysAll);
    }
}

void CPreBalWindow::CheckSinglePlaneTestRun()
{
    MemoUnbalanceValues(2);
    if (m_pCorrection->m_pSinglePlaneMath->IsTestRunValid()) {
        m_pSet->Save();
        m_nStep = 18;
        SetupStopSpindle(3);
        SetPrebalMenu(kMenuSave, kKeysNoStore);
        return;
    }
    MessageBox(::GetText("PB_BAL_CAPACITY_TOO_SMALL").GetString(), trimpage::kCaption, MB_ICONWARNING);
    AbandonCalibration();
}

void CPreBalWindow::AbandonCalibration()
{
    m_pSet->ReloadSet();
    ReturnToParameterTab();
}

void CPreBalWindow::CheckTwoPlaneTestRun()
{
    MemoUnbalanceValues(22);
    if (!m_pCorrection->m_pCalculations->RunsChanged()) {
        MessageBox(PlanesNotChangedText("PB_BAL_CAPACITY_TOO_SMALL", false).GetString(), trimpage::kCaption,
                   MB_ICONWARNING);
        AbandonCalibration();
        return;
    }
    if (m_pCorrection->m_nBuildMatricesResult == -1) {
        MessageBox("System matrix is singular! Cannot continue.", trimpage::kCaption, MB_OK);
        AbandonCalibration();
        return;
    }
    if (m_pCorrection->m_pCalculations->CalculateUAValues() >= 0) {
        m_pSet->SetInvA(m_pCorrection->m_pCalculations->GetInvA());
        m_pSet->SetUA(m_pCorrection->m_pCalculations->GetUA());
        math::matrix<int> positions(4, 1);
        m_pCorrection->m_pCalculations->GetAllWeightAngles(positions);
        m_pSet->SetWeightPositions(positions);
        m_pSet->Save();
        m_nStep = 18;
        SetupStopSpindle(3);
        SetPrebalMenu(kMenuSave, kKeysNoStore);
        return;
    }
    MessageBox(PlanesNotChangedText("PB_CANNOT_BALANCE1", true).GetString(), trimpage::kCaption, MB_ICONWARNING);
    AbandonCalibration();
}

CString CPreBalWindow::PlanesNotChangedText(const char* key, bool spaceBeforeNumber) const
{
    return PlaneListMessage(::GetText(key), ::GetText("PB_PLANE_TEXT"), m_pCorrection->m_pCalculations->RunChanged(0),
                            m_pCorrection->m_pCalculations->RunChanged(1), spaceBeforeNumber);
}
