// The calibration steps (4 to 21) of the pre-balancing procedure, one handler for each stage, with
// the checks of the test runs. The results of a calibration's test run stay in memory until its
// check has passed; only then is the configuration written. A failed check reads the stored
// configuration back, so the page shows and keeps what the database holds.
#include "vqdlm/m_zuv/trimpage/page/PreBalProcedure.h"

#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/m_zuv/trimpage/data/PreBalSet.h"
#include "vqdlm/m_zuv/trimpage/page/Correction.h"
#include "vqdlm/m_zuv/trimpage/page/Detection.h"
#include "vqdlm/m_zuv/trimpage/page/ProcedureHost.h"
#include "vqdlm/m_zuv/trimpage/page/SoftKeys.h"
#include "vqdlm/m_zuv/trimpage/procedure/ProcedureRules.h"

namespace Trimpage {

namespace {

// Next and Save count alike as the store key in the handlers that ask this.
bool IsStore(int event)
{
    return event == PreBalProcedure::kEventNext || event == PreBalProcedure::kEventSave;
}

}  // namespace

// `n` is the run whose positions are shown: FirstTestRun() or 22 for the test masses, 3 for the
// correction, and 0 once the operator has saved masses moved at step 10 or 15.
void CPreBalProcedure::ShowCorrectionScreen(int n)
{
    if (m_Host.IsWeightCompensation())
        SetupMoveWeightsToIndicatedPosition(n);
    else
        SetupMoveScrewsToIndicatedPosition(n);
}

// The screens number the first test run 21 with two planes and 2 with one. Its vectors are stored
// as run 2 in both cases, the number SaveTestRun takes for plane 1.
int CPreBalProcedure::FirstTestRun() const
{
    return IsTwoPlaneSet() ? 21 : 2;
}

void CPreBalProcedure::SetDisplaysActive(bool active)
{
    m_Screen.SetDisplayActive(1, active);
    m_Screen.SetDisplayActive(2, active);
}

// Matches the calculations to the test masses on display. With weight compensation the drawn
// angles of both planes are passed on; with screws the transformations are reset, so the runs are
// used untransformed. One plane needs neither and returns at once.
void CPreBalProcedure::PassTestAnglesAgain()
{
    if (!IsTwoPlaneSet())
        return;
    if (m_Host.IsWeightCompensation())
        TwoPlaneCalculateTransformationMatrixFromDrawAngles(ShownAngles(1)(0, 0), ShownAngles(1)(1, 0),
                                                            ShownAngles(2)(0, 0), ShownAngles(2)(1, 0));
    else
        m_Correction.Calculations().ResetTransformations();
}

// The measuring screen is set up while m_nStep still holds the old step; the new step is in place
// before the menu is set.
void CPreBalProcedure::StartMeasuring(int step, int n, int menu)
{
    SetupMeasureUnbalance(n);
    m_nStep = step;
    m_SoftKeys.SetPrebalMenu(menu, PreBalProcedure::kKeysAll);
}

// Steps 8 to 12 are the first test run and 13 to 17 the second, stage for stage, so a shared
// handler reads m_nStep to know which run it serves. Handlers also call this again with a speed
// event after changing m_nStep, which skips the run-up screen when the speed already fits. Other
// step numbers have no effect here.
void CPreBalProcedure::HandleCalibrationStep(int event)
{
    switch (m_nStep) {
    case 4:
        HandleStopBeforeCalibration(event);
        break;
    case 5:
        HandleNeutralPositions(event);
        break;
    case 6:
        HandleCalibrationSpeed(event);
        break;
    case 7:
        HandleInitialRun(event);
        break;
    case 8:
    case 13:
        HandleStopForTestMasses(event);
        break;
    case 9:
    case 14:
        HandleTestMasses(event);
        break;
    case 10:
    case 15:
        HandleMovingTestMasses(event);
        break;
    case 11:
    case 16:
        HandleTestRunSpeed(event);
        break;
    case 12:
    case 17:
        HandleTestRun(event);
        break;
    case 18:
        HandleStopForCorrection(event);
        break;
    case 19:
    case 20:
        HandleCheckRunSpeed(event);
        break;
    case 21:
        HandleCheckRun(event);
        break;
    default:
        break;
    }
}

bool CPreBalProcedure::IsSpindleStopped() const
{
    return m_Detection.GetCurrentRpm() == 0;
}

void CPreBalProcedure::HandleStopBeforeCalibration(int event)
{
    if (event != PreBalProcedure::kEventSpeed)
        return;
    if (IsSpindleStopped()) {
        m_nStep = 5;
        if (m_Host.IsWeightCompensation())
            SetupMoveWeightsToNeutral();
        else
            SetupScrewsToNeutral();
        m_SoftKeys.SetPrebalMenu(PreBalProcedure::kMenuNext, 0);
    }
    // Runs on each speed event of this step, also while the spindle still turns and the step stays
    // 4.
    m_Host.StartTab();
}

// Either the spindle starting up or the Next key leads on. After Next the spindle may still stand,
// so the store key is held back until a speed event at step 6 finds it fast enough.
void CPreBalProcedure::HandleNeutralPositions(int event)
{
    const bool started =
        event == PreBalProcedure::kEventSpeed && m_Detection.GetCurrentRpm() > PreBalProcedure::kStartRpm;
    if (!started && event != PreBalProcedure::kEventNext)
        return;
    SetupRunAtDesiredRPM(1);
    m_nStep = 6;
    m_SoftKeys.SetPrebalMenu(PreBalProcedure::kMenuSave, event == PreBalProcedure::kEventNext
                                                             ? PreBalProcedure::kKeysNoExtrasNoStore
                                                             : PreBalProcedure::kKeysAll);
}

void CPreBalProcedure::HandleCalibrationSpeed(int event)
{
    if (event == PreBalProcedure::kEventSpeed) {
        // The limit is exclusive: at exactly kStoreRpm the store key stays off.
        m_SoftKeys.EnableKeys(m_Detection.GetCurrentRpm() > PreBalProcedure::kStoreRpm ? PreBalProcedure::kKeysAll
                                                                                       : PreBalProcedure::kKeysNoStore);
    } else if (IsStore(event)) {
        StoreCalibratedRPM();
        StartMeasuring(7, 1, PreBalProcedure::kMenuSave);
    }
}

void CPreBalProcedure::HandleInitialRun(int event)
{
    if (event == PreBalProcedure::kEventSpeed) {
        // A spindle that is too slow withdraws the store key, so a vector taken while it runs down
        // is not offered for storing.
        if (m_Detection.GetCurrentRpm() <= PreBalProcedure::kStoreRpm)
            m_SoftKeys.EnableKeys(PreBalProcedure::kKeysNoStore);
    } else if (event == PreBalProcedure::kEventVector) {
        ShowUnbalanceValues();
    } else if (IsStore(event)) {
        MemoUnbalanceValues(1);
        // With the spindle already at rest there is no stop to wait for, so step 8 is skipped and
        // the test positions appear at once.
        if (IsSpindleStopped()) {
            ShowCorrectionScreen(FirstTestRun());
            m_nStep = 9;
        } else {
            m_nStep = 8;
            SetupStopSpindle(FirstTestRun());
        }
        m_SoftKeys.SetPrebalMenu(PreBalProcedure::kMenuSave, PreBalProcedure::kKeysNoStore);
    }
}

// A store key passes this step as well as a detected standstill, so the operator can go on without
// one. Step 8 leads to the first run's masses at step 9, step 13 to those of run 22 at step 14.
void CPreBalProcedure::HandleStopForTestMasses(int event)
{
    if (!(event == PreBalProcedure::kEventSpeed && IsSpindleStopped()) && !IsStore(event))
        return;
    if (m_nStep == 8) {
        ShowCorrectionScreen(FirstTestRun());
        m_nStep = 9;
    } else {
        ShowCorrectionScreen(22);
        m_nStep = 14;
    }
    m_SoftKeys.SetPrebalMenu(PreBalProcedure::kMenuExtras, PreBalProcedure::kKeysAll);
}

// A speed in tolerance goes straight to measuring (9 to 12, 14 to 17), Next goes by way of the
// run-up step 11 or 16, and Extras opens the moving of masses, with weight compensation only.
// `first` is read before m_nStep changes, because the run is chosen from it afterwards.
void CPreBalProcedure::HandleTestMasses(int event)
{
    const bool first = m_nStep == 9;
    if (event == PreBalProcedure::kEventSpeed) {
        if (!IsSpeedInTolerance())
            return;
        SetupMeasureUnbalance(first ? FirstTestRun() : 22);
        m_nStep = first ? 12 : 17;
        PassTestAnglesAgain();
        m_SoftKeys.SetPrebalMenu(PreBalProcedure::kMenuSave, PreBalProcedure::kKeysAll);
    } else if (event == PreBalProcedure::kEventNext) {
        SetDisplaysActive(false);
        m_nStep = first ? 11 : 16;
        if (IsSpeedInTolerance()) {
            // m_nStep is already 11 or 16, so this lands in HandleTestRunSpeed, which starts
            // measuring at step 12 or 17.
            HandleCalibrationStep(PreBalProcedure::kEventSpeed);
        } else {
            SetupRunAtSelectedRPM(first ? FirstTestRun() : 22);
            m_SoftKeys.SetPrebalMenu(PreBalProcedure::kMenuSave, PreBalProcedure::kKeysNoStore);
        }
        // The step is now 11 or 12 for the first run, 16 or 17 for the second. TakeDrawnTestAngles
        // counts 11 and 12 as plane 1 and the others as plane 2, so the plane is the same whether
        // or not measuring has begun.
        PassTestAnglesAgain();
    } else if (event == PreBalProcedure::kEventExtras && m_Host.IsWeightCompensation()) {
        SetupAdjustWeights();
        m_nStep = first ? 10 : 15;
        m_SoftKeys.SetPrebalMenu(PreBalProcedure::kMenuMoveMasses, PreBalProcedure::kKeysAll);
    }
}

void CPreBalProcedure::HandleMovingTestMasses(int event)
{
    const bool first = m_nStep == 10;
    const bool twoPlanes = IsTwoPlaneSet();
    // The range test relies on the move events being numbered in one block from kEventMoveBothUp
    // to kEventMoveBothDown. Plane 2 is moved only at step 15 of a two-plane set.
    if (event >= PreBalProcedure::kEventMoveBothUp && event <= PreBalProcedure::kEventMoveBothDown) {
        MoveWeights(event, !first && twoPlanes ? 2 : 1);
    } else if (event == PreBalProcedure::kEventSave) {
        if (twoPlanes)
            SetDisplaysActive(false);
        if (first)
            TakeFirstTestMassAngles(twoPlanes);
        ShowCorrectionScreen(0);
        m_nStep = first ? 9 : 14;
        m_SoftKeys.SetPrebalMenu(PreBalProcedure::kMenuExtras, PreBalProcedure::kKeysAll);
    } else if (event == PreBalProcedure::kEventBack) {
        // Back to the test positions of this step's own test run (plane 2's are those of
        // run 22; the first test run's would put plane 2's masses opposite each other).
        ShowCorrectionScreen(first ? FirstTestRun() : 22);
        if (twoPlanes)
            SetDisplaysActive(false);
        m_nStep = first ? 9 : 14;
        m_SoftKeys.SendMenu(PreBalProcedure::kMenuSave, 0);
    } else if (event == PreBalProcedure::kEventSpeed && m_Detection.GetCurrentRpm() > PreBalProcedure::kStartRpm) {
        // Starting the spindle while masses are being moved falls back to the stop step; a
        // standstill there brings up the test positions again.
        m_nStep = first ? 8 : 13;
        if (twoPlanes)
            SetDisplaysActive(false);
        SetupStopSpindle(2);
        m_SoftKeys.SetPrebalMenu(PreBalProcedure::kMenuSave, PreBalProcedure::kKeysNoStore);
    }
}

// Only entries 0 and 1 change. Entries 2 and 3 keep plane 2's angles, which are passed along
// because the calculations take all four at once.
void CPreBalProcedure::TakeFirstTestMassAngles(bool twoPlanes)
{
    math::matrix<int>& angles = m_Correction.MassAngles();
    angles(0, 0) = ShownAngles(1)(0, 0);
    angles(1, 0) = ShownAngles(1)(1, 0);
    if (twoPlanes)
        SetTwoPlaneCurrentAngles(angles(0, 0), angles(1, 0), angles(2, 0), angles(3, 0));
}

// Next starts the measurement even when the speed is out of tolerance; a speed event has to be
// within it.
void CPreBalProcedure::HandleTestRunSpeed(int event)
{
    if (!(event == PreBalProcedure::kEventSpeed && IsSpeedInTolerance()) && event != PreBalProcedure::kEventNext)
        return;
    const bool first = m_nStep == 11;
    StartMeasuring(first ? 12 : 17, first ? FirstTestRun() : 22, PreBalProcedure::kMenuSave);
}

void CPreBalProcedure::HandleTestRun(int event)
{
    if (event == PreBalProcedure::kEventVector) {
        ShowUnbalanceValues();
    } else if (IsStore(event)) {
        // These handlers reach step 17 only by way of step 13, which the two-plane branch below
        // enters, so no plane check is needed here.
        if (m_nStep == 17) {
            CheckTwoPlaneTestRun();
        } else if (!IsTwoPlaneSet()) {
            CheckSinglePlaneTestRun();
        } else {
            MemoUnbalanceValues(2);
            m_nStep = 13;
            SetupStopSpindle(22);
        }
    }
}

void CPreBalProcedure::HandleStopForCorrection(int event)
{
    if (event != PreBalProcedure::kEventSpeed || !IsSpindleStopped())
        return;
    ShowCorrectionScreen(3);
    m_nStep = 19;
    m_SoftKeys.SetPrebalMenu(PreBalProcedure::kMenuNext, PreBalProcedure::kKeysAll);
}

void CPreBalProcedure::HandleCheckRunSpeed(int event)
{
    if (event == PreBalProcedure::kEventSpeed && IsSpeedInTolerance()) {
        StartMeasuring(21, 3, PreBalProcedure::kMenuRebalance);
    } else if (event == PreBalProcedure::kEventNext && m_nStep == 19) {
        m_nStep = 20;
        if (IsSpeedInTolerance()) {
            // Comes back into this handler at step 20 and takes the first branch, which starts the
            // check run's measurement.
            HandleCalibrationStep(PreBalProcedure::kEventSpeed);
        } else {
            SetupRunAtSelectedRPM(3);
            m_SoftKeys.SetPrebalMenu(PreBalProcedure::kMenuSave, PreBalProcedure::kKeysNoStore);
        }
    }
}

void CPreBalProcedure::HandleCheckRun(int event)
{
    if (event == PreBalProcedure::kEventVector) {
        ShowCheckRunValues();
    } else if (event == PreBalProcedure::kEventOK) {
        m_Set.MarkCalibratedNow();
        m_Screen.SetTabs(static_cast<int>(m_Set.Data().m_nMode), true);
        m_nStep = 1;
        ReturnToParameterTab();
        m_Host.UpdateValues(-1);
    } else if (event == PreBalProcedure::kEventRebalance) {
        // The accepted calibration is saved before the page changes to tab 2, where re-balancing
        // goes on as run 4.
        m_Set.MarkCalibratedNow();
        m_Set.Save();
        m_Screen.SetTabs(static_cast<int>(m_Set.Data().m_nMode), true);
        m_Host.SetCurrentTab(2);
        m_Screen.SelectTab(2);
        ContinueRebalancing(4, 4);
    }
}

void CPreBalProcedure::ShowCheckRunValues()
{
    ShowUnbalanceValues();
    // Only the master's magnitude is compared, and a value equal to the target gives no warning.
    m_Host.UpdateWarning(m_Detection.MasterMagnitude() > m_Set.GetTargetUnbalance());
}

// The spindle decides the entry point: at rest it goes to the correction for `correctionRun`, at
// working speed to measuring run 4 at step 104, and at another speed to step 100 to wait for a
// stop, shown for `stopRun`.
void CPreBalProcedure::ContinueRebalancing(int correctionRun, int stopRun)
{
    if (IsSpindleStopped()) {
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
    if (m_Correction.SinglePlaneMath().IsTestRunValid()) {
        m_Set.Save();
        m_nStep = 18;
        SetupStopSpindle(3);
        m_SoftKeys.SetPrebalMenu(PreBalProcedure::kMenuSave, PreBalProcedure::kKeysNoStore);
        return;
    }
    m_Host.ShowMessage(::GetText("PB_BAL_CAPACITY_TOO_SMALL"), MB_ICONWARNING);
    AbandonCalibration();
}

void CPreBalProcedure::AbandonCalibration()
{
    // Reloading first drops the test run's results from memory, so the parameter tab comes up with
    // the stored values.
    m_Set.ReloadSet();
    ReturnToParameterTab();
}

// The checks run from cause to consequence: runs that did not change, then a singular system, then
// a correction beyond the masses. Each failure reports and abandons; the set is written only after
// the last check.
void CPreBalProcedure::CheckTwoPlaneTestRun()
{
    MemoUnbalanceValues(22);
    if (!m_Correction.Calculations().RunsChanged()) {
        m_Host.ShowMessage(PlanesNotChangedText("PB_BAL_CAPACITY_TOO_SMALL", false), MB_ICONWARNING);
        AbandonCalibration();
        return;
    }
    // This reads the result kept by the last BuildTwoPlaneMatrices and builds nothing itself.
    // After a singular build InvA still holds an earlier system's inverse, which must not reach
    // the set below.
    if (m_Correction.IsSystemSingular()) {
        m_Host.ShowMessage("System matrix is singular! Cannot continue.", MB_OK);
        AbandonCalibration();
        return;
    }
    // A negative result means the masses cannot make up the correction. With an unbalance of 5 and
    // an influence of 1, UA has length 5, but two masses of a plane reach 2 at most, which gives
    // -2.
    if (m_Correction.Calculations().CalculateUAValues() >= 0) {
        m_Set.SetInvA(m_Correction.Calculations().GetInvA());
        m_Set.SetUA(m_Correction.Calculations().GetUA());
        math::matrix<int> positions(4, 1);
        m_Correction.Calculations().GetAllWeightAngles(positions);
        m_Set.SetWeightPositions(positions);
        m_Set.Save();
        m_nStep = 18;
        SetupStopSpindle(3);
        m_SoftKeys.SetPrebalMenu(PreBalProcedure::kMenuSave, PreBalProcedure::kKeysNoStore);
        return;
    }
    m_Host.ShowMessage(PlanesNotChangedText("PB_CANNOT_BALANCE1", true), MB_ICONWARNING);
    AbandonCalibration();
}

CString CPreBalProcedure::PlanesNotChangedText(const char* key, bool spaceBeforeNumber) const
{
    return PreBalProcedure::PlaneListMessage(::GetText(key), ::GetText("PB_PLANE_TEXT"),
                                             m_Correction.Calculations().RunChanged(0),
                                             m_Correction.Calculations().RunChanged(1), spaceBeforeNumber);
}

}  // namespace Trimpage
