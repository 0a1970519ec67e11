// The calibration steps (4 to 21) and the re-balancing steps (100 to 108) of the pre-balancing
// procedure, with the checks of the test runs. The results of a calibration's test run stay in
// memory until its check has passed; only then is the configuration written. A failed check
// reads the stored configuration back, so the page shows and keeps what the database holds.
#include "vqdlm/m_zuv/trimpage/page/PreBalProcedure.h"

#include "vqdlm/m_zuv/trimpage/page/PreBalWindow.h"
#include "vqdlm/m_zuv/trimpage/procedure/ProcedureRules.h"
#include "vqdll/lexicon/Lexicon.h"

namespace Trimpage {

namespace {

bool IsStore(int event)
{
    return event == PreBalProcedure::kEventNext || event == PreBalProcedure::kEventSave;
}

}  // namespace

void CPreBalProcedure::ShowCorrectionScreen(int n)
{
    if (m_Window.IsWeightCompensation())
        SetupMoveWeightsToIndicatedPosition(n);
    else
        SetupMoveScrewsToIndicatedPosition(n);
}

int CPreBalProcedure::FirstTestRun() const
{
    return IsTwoPlaneSet() ? 21 : 2;
}

void CPreBalProcedure::SetDisplaysActive(BOOL active)
{
    m_Views.m_pAngleDisplay1->SetActive(active);
    m_Views.m_pAngleDisplay2->SetActive(active);
}

void CPreBalProcedure::PassTestAnglesAgain()
{
    if (!IsTwoPlaneSet())
        return;
    if (m_Window.IsWeightCompensation())
        TwoPlaneCalculateTransformationMatrixFromDrawAngles(
            m_Views.m_pAngleDisplay1->GetAngle1(), m_Views.m_pAngleDisplay1->GetAngle2(),
            m_Views.m_pAngleDisplay2->GetAngle1(), m_Views.m_pAngleDisplay2->GetAngle2());
    else
        m_Correction.m_pCalculations->ResetTransformations();
}

void CPreBalProcedure::StartMeasuring(int step, int n, int menu)
{
    SetupMeasureUnbalance(n);
    m_nStep = step;
    m_SoftKeys.SetPrebalMenu(menu, PreBalProcedure::kKeysAll);
}

void CPreBalProcedure::HandleCalibrationStep(int event)
{
    const bool stopped = m_Detection.m_nCurrentRPM == 0;
    const bool twoPlanes = IsTwoPlaneSet();
    switch (m_nStep) {
    case 4:
        if (event != PreBalProcedure::kEventSpeed)
            break;
        if (stopped) {
            m_nStep = 5;
            if (m_Window.IsWeightCompensation())
                SetupMoveWeightsToNeutral();
            else
                SetupScrewsToNeutral();
            m_SoftKeys.SetPrebalMenu(PreBalProcedure::kMenuNext, 0);
        }
        m_Window.StartTab();
        break;
    case 5:
        if ((event == PreBalProcedure::kEventSpeed && m_Detection.m_nCurrentRPM > PreBalProcedure::kStartRpm) ||
            event == PreBalProcedure::kEventNext) {
            SetupRunAtDesiredRPM(1);
            m_nStep = 6;
            m_SoftKeys.SetPrebalMenu(PreBalProcedure::kMenuSave, event == PreBalProcedure::kEventNext
                                                                     ? PreBalProcedure::kKeysNoExtrasNoStore
                                                                     : PreBalProcedure::kKeysAll);
        }
        break;
    case 6:
        if (event == PreBalProcedure::kEventSpeed) {
            m_SoftKeys.EnableKeys(m_Detection.m_nCurrentRPM > PreBalProcedure::kStoreRpm
                                      ? PreBalProcedure::kKeysAll
                                      : PreBalProcedure::kKeysNoStore);
        } else if (IsStore(event)) {
            StoreCalibratedRPM();
            StartMeasuring(7, 1, PreBalProcedure::kMenuSave);
        }
        break;
    case 7:
        if (event == PreBalProcedure::kEventSpeed) {
            if (m_Detection.m_nCurrentRPM <= PreBalProcedure::kStoreRpm)
                m_SoftKeys.EnableKeys(PreBalProcedure::kKeysNoStore);
        } else if (event == PreBalProcedure::kEventVector) {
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
            m_SoftKeys.SetPrebalMenu(PreBalProcedure::kMenuSave, PreBalProcedure::kKeysNoStore);
        }
        break;
    case 8:
    case 13:
        if ((event == PreBalProcedure::kEventSpeed && stopped) || IsStore(event)) {
            if (m_nStep == 8) {
                ShowCorrectionScreen(FirstTestRun());
                m_nStep = 9;
            } else {
                ShowCorrectionScreen(22);
                m_nStep = 14;
            }
            m_SoftKeys.SetPrebalMenu(PreBalProcedure::kMenuExtras, PreBalProcedure::kKeysAll);
        }
        break;
    case 9:
    case 14: {
        const bool first = m_nStep == 9;
        if (event == PreBalProcedure::kEventSpeed) {
            if (!IsSpeedInTolerance())
                break;
            SetupMeasureUnbalance(first ? FirstTestRun() : 22);
            m_nStep = first ? 12 : 17;
            PassTestAnglesAgain();
            m_SoftKeys.SetPrebalMenu(PreBalProcedure::kMenuSave, PreBalProcedure::kKeysAll);
        } else if (event == PreBalProcedure::kEventNext) {
            SetDisplaysActive(FALSE);
            m_nStep = first ? 11 : 16;
            if (IsSpeedInTolerance()) {
                HandleCalibrationStep(PreBalProcedure::kEventSpeed);
            } else {
                SetupRunAtSelectedRPM(first ? FirstTestRun() : 22);
                m_SoftKeys.SetPrebalMenu(PreBalProcedure::kMenuSave, PreBalProcedure::kKeysNoStore);
            }
            PassTestAnglesAgain();
        } else if (event == PreBalProcedure::kEventExtras && m_Window.IsWeightCompensation()) {
            SetupAdjustWeights();
            m_nStep = first ? 10 : 15;
            m_SoftKeys.SetPrebalMenu(PreBalProcedure::kMenuMoveMasses, PreBalProcedure::kKeysAll);
        }
        break;
    }
    case 10:
    case 15: {
        const bool first = m_nStep == 10;
        if (event >= PreBalProcedure::kEventMoveBothUp && event <= PreBalProcedure::kEventMoveBothDown) {
            MoveWeights(event, !first && twoPlanes ? 2 : 1);
        } else if (event == PreBalProcedure::kEventSave) {
            if (twoPlanes)
                SetDisplaysActive(FALSE);
            if (first) {
                m_Correction.m_MassAngles(0, 0) = m_Views.m_pAngleDisplay1->GetAngle1();
                m_Correction.m_MassAngles(1, 0) = m_Views.m_pAngleDisplay1->GetAngle2();
                if (twoPlanes)
                    SetTwoPlaneCurrentAngles(m_Correction.m_MassAngles(0, 0), m_Correction.m_MassAngles(1, 0),
                                             m_Correction.m_MassAngles(2, 0), m_Correction.m_MassAngles(3, 0));
            }
            ShowCorrectionScreen(0);
            m_nStep = first ? 9 : 14;
            m_SoftKeys.SetPrebalMenu(PreBalProcedure::kMenuExtras, PreBalProcedure::kKeysAll);
        } else if (event == PreBalProcedure::kEventBack) {
            // Back to the test positions of this step's own test run (plane 2's are those of
            // run 22; the first test run's would put plane 2's masses opposite each other).
            ShowCorrectionScreen(first ? FirstTestRun() : 22);
            if (twoPlanes)
                SetDisplaysActive(FALSE);
            m_nStep = first ? 9 : 14;
            m_SoftKeys.SendMenu(PreBalProcedure::kMenuSave, 0);
        } else if (event == PreBalProcedure::kEventSpeed && m_Detection.m_nCurrentRPM > PreBalProcedure::kStartRpm) {
            m_nStep = first ? 8 : 13;
            if (twoPlanes)
                SetDisplaysActive(FALSE);
            SetupStopSpindle(2);
            m_SoftKeys.SetPrebalMenu(PreBalProcedure::kMenuSave, PreBalProcedure::kKeysNoStore);
        }
        break;
    }
    case 11:
    case 16:
        if ((event == PreBalProcedure::kEventSpeed && IsSpeedInTolerance()) || event == PreBalProcedure::kEventNext) {
            const bool first = m_nStep == 11;
            StartMeasuring(first ? 12 : 17, first ? FirstTestRun() : 22, PreBalProcedure::kMenuSave);
        }
        break;
    case 12:
    case 17:
        if (event == PreBalProcedure::kEventVector) {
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
        if (event == PreBalProcedure::kEventSpeed && stopped) {
            ShowCorrectionScreen(3);
            m_nStep = 19;
            m_SoftKeys.SetPrebalMenu(PreBalProcedure::kMenuNext, PreBalProcedure::kKeysAll);
        }
        break;
    case 19:
    case 20:
        if (event == PreBalProcedure::kEventSpeed && IsSpeedInTolerance()) {
            StartMeasuring(21, 3, PreBalProcedure::kMenuRebalance);
        } else if (event == PreBalProcedure::kEventNext && m_nStep == 19) {
            m_nStep = 20;
            if (IsSpeedInTolerance()) {
                HandleCalibrationStep(PreBalProcedure::kEventSpeed);
            } else {
                SetupRunAtSelectedRPM(3);
                m_SoftKeys.SetPrebalMenu(PreBalProcedure::kMenuSave, PreBalProcedure::kKeysNoStore);
            }
        }
        break;
    case 21:
        if (event == PreBalProcedure::kEventVector) {
            ShowCheckRunValues();
        } else if (event == PreBalProcedure::kEventOK) {
            m_Set.MarkCalibratedNow();
            m_Views.m_pTabCtrl->SetTabs(static_cast<int>(m_Set.Data().m_nMode), TRUE);
            m_nStep = 1;
            ReturnToParameterTab();
            m_Window.UpdateValues(-1);
        } else if (event == PreBalProcedure::kEventRebalance) {
            m_Set.MarkCalibratedNow();
            m_Set.Save();
            m_Views.m_pTabCtrl->SetTabs(static_cast<int>(m_Set.Data().m_nMode), TRUE);
            m_Window.SetCurrentTab(2);
            m_Views.m_pTabCtrl->SetCurSel(2);
            ContinueRebalancing(4, 4);
        }
        break;
    default:
        break;
    }
}

void CPreBalProcedure::ShowCheckRunValues()
{
    ShowUnbalanceValues();
    m_Window.UpdateWarning(m_Detection.m_MasterMagnitude > m_Set.GetTargetUnbalance());
}

void CPreBalProcedure::ContinueRebalancing(int correctionRun, int stopRun)
{
    if (m_Detection.m_nCurrentRPM == 0) {
        EnterRebalancingCorrection(correctionRun);
    } else if (IsSpeedInTolerance()) {
        StartMeasuring(104, 4, PreBalProcedure::kMenuCheckWeights);
    } else {
        SetupStopSpindle(stopRun);
        m_nStep = 100;
        m_SoftKeys.SetPrebalMenu(PreBalProcedure::kMenuSave, PreBalProcedure::kKeysAll);
    }
}

void CPreBalProcedure::CheckSinglePlaneTestRun()
{
    MemoUnbalanceValues(2);
    if (m_Correction.m_pSinglePlaneMath->IsTestRunValid()) {
        m_Set.Save();
        m_nStep = 18;
        SetupStopSpindle(3);
        m_SoftKeys.SetPrebalMenu(PreBalProcedure::kMenuSave, PreBalProcedure::kKeysNoStore);
        return;
    }
    m_Window.MessageBox(::GetText("PB_BAL_CAPACITY_TOO_SMALL").GetString(), trimpage::kCaption, MB_ICONWARNING);
    AbandonCalibration();
}

void CPreBalProcedure::AbandonCalibration()
{
    m_Set.ReloadSet();
    ReturnToParameterTab();
}

void CPreBalProcedure::CheckTwoPlaneTestRun()
{
    MemoUnbalanceValues(22);
    if (!m_Correction.m_pCalculations->RunsChanged()) {
        m_Window.MessageBox(PlanesNotChangedText("PB_BAL_CAPACITY_TOO_SMALL", false).GetString(), trimpage::kCaption,
                            MB_ICONWARNING);
        AbandonCalibration();
        return;
    }
    if (m_Correction.m_nBuildMatricesResult == -1) {
        m_Window.MessageBox("System matrix is singular! Cannot continue.", trimpage::kCaption, MB_OK);
        AbandonCalibration();
        return;
    }
    if (m_Correction.m_pCalculations->CalculateUAValues() >= 0) {
        m_Set.SetInvA(m_Correction.m_pCalculations->GetInvA());
        m_Set.SetUA(m_Correction.m_pCalculations->GetUA());
        math::matrix<int> positions(4, 1);
        m_Correction.m_pCalculations->GetAllWeightAngles(positions);
        m_Set.SetWeightPositions(positions);
        m_Set.Save();
        m_nStep = 18;
        SetupStopSpindle(3);
        m_SoftKeys.SetPrebalMenu(PreBalProcedure::kMenuSave, PreBalProcedure::kKeysNoStore);
        return;
    }
    m_Window.MessageBox(PlanesNotChangedText("PB_CANNOT_BALANCE1", true).GetString(), trimpage::kCaption,
                        MB_ICONWARNING);
    AbandonCalibration();
}

CString CPreBalProcedure::PlanesNotChangedText(const char* key, bool spaceBeforeNumber) const
{
    return PreBalProcedure::PlaneListMessage(::GetText(key), ::GetText("PB_PLANE_TEXT"),
                                             m_Correction.m_pCalculations->RunChanged(0),
                                             m_Correction.m_pCalculations->RunChanged(1), spaceBeforeNumber);
}

}  // namespace Trimpage
