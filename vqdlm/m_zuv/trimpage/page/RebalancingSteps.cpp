// The re-balancing steps (100 to 108) of the pre-balancing procedure: the correction of the
// stored UA (with one plane and weights fine-tuned degree by degree), one measuring run that
// gives the new UA with the stored InvA, its correction and the check run that stores it.
#include "vqdlm/m_zuv/trimpage/page/PreBalProcedure.h"

#include "vqdll/lexicon/Lexicon.h"
#include "vqdlm/m_zuv/trimpage/data/PreBalSet.h"
#include "vqdlm/m_zuv/trimpage/page/Correction.h"
#include "vqdlm/m_zuv/trimpage/page/Detection.h"
#include "vqdlm/m_zuv/trimpage/page/ProcedureHost.h"
#include "vqdlm/m_zuv/trimpage/page/SoftKeys.h"
#include "vqdlm/m_zuv/trimpage/procedure/ProcedureRules.h"

namespace Trimpage {

// Shows the correction and goes to step 101. Only one plane with weights gets the arrow cursor and
// all keys, for the fine-tuning by StepMassByOneDegree; the other cases hide the cursor and get
// the smaller key set.
void CPreBalProcedure::EnterRebalancingCorrection(int n)
{
    if (m_Host.IsWeightCompensation())
        SetupMoveWeightsToIndicatedPosition(n);
    else
        SetupMoveScrewsToIndicatedPosition(n);
    m_nStep = 101;
    if (!IsTwoPlaneSet() && m_Host.IsWeightCompensation()) {
        m_SoftKeys.SetPrebalMenu(PreBalProcedure::kMenuCorrection, PreBalProcedure::kKeysAll);
        m_Screen.Show(ProcedureView::kArrowCursor, true);
    } else {
        m_SoftKeys.SetPrebalMenu(PreBalProcedure::kMenuCorrection, PreBalProcedure::kKeysJumpStore);
        m_Screen.Show(ProcedureView::kArrowCursor, false);
    }
}

// Copies the calculated weight angles into one column: rows 0 and 1 hold the masses of the first
// plane, rows 2 and 3 those of the second. TwoPlaneCalculateWeights has to run first, and
// MassAngles needs four rows.
void CPreBalProcedure::TakeTwoPlaneMassAngles()
{
    int angles[2] = {0, 0};
    for (int plane = 0; plane < 2; ++plane) {
        m_Correction.Calculations().GetWeightAngles(plane, angles);
        m_Correction.MassAngles()(2 * plane, 0) = angles[0];
        m_Correction.MassAngles()(2 * plane + 1, 0) = angles[1];
    }
}

// Puts the corrected UA into the set and marks the set calibrated. It does not save; both callers
// in step 108 call Save afterwards.
void CPreBalProcedure::StoreRebalancedUA()
{
    if (IsTwoPlaneSet()) {
        m_Set.SetUA(m_Correction.Calculations().GetUA());
    } else {
        // The single-plane math corrected UA in the re-balancing run; the working UA follows it.
        m_Correction.SinglePlaneMath().GetUA(m_Correction.WorkUA());
        m_Set.SetUA(m_Correction.WorkUA());
    }
    m_Set.MarkCalibrated();
    m_Set.MarkCalibratedNow();
}

void CPreBalProcedure::StepMassByOneDegree(int event)
{
    // The degree keys act only while the arrow cursor is of kind 5; at any other place the event
    // is dropped without a change.
    if (m_Screen.ArrowCursorKind() != 5)
        return;
    // Cursor row 1 picks the second mass, and any other row the first.
    const int mass = m_Screen.ArrowCursorRow() == 1 ? 1 : 0;
    math::matrix<int> stored;
    m_Set.GetWeightPositions(stored);
    math::matrix<int> angles(2, 1);
    // Without two stored positions the step starts from the fresh matrix, which then replaces the
    // stored one below. Otherwise only rows 0 and 1 are written back, so any further rows keep
    // their values.
    if (stored.RowNo() >= 2) {
        angles(0, 0) = stored(0, 0);
        angles(1, 0) = stored(1, 0);
    }
    const int scaling = static_cast<int>(m_Set.Data().m_ScalingDir1.GetValue());
    angles(mass, 0) = PreBalProcedure::StepMassDegree(angles(mass, 0), event, scaling);
    if (stored.RowNo() >= 2) {
        stored(0, 0) = angles(0, 0);
        stored(1, 0) = angles(1, 0);
    } else {
        stored = angles;
    }
    m_Set.SetWeightPositions(stored);
    ShowAngles(1, angles);
    m_Screen.Invalidate(ProcedureView::kAngleDisplay1);
    ShowPlane1Positions(angles);
    m_Screen.Invalidate(ProcedureView::kPositionGrid1);
    // The single-plane math must learn the new angles too; otherwise it would go on with those
    // from before the step while the set and the screen show the moved mass.
    m_Correction.SinglePlaneMath().SetCurrentWeightAngles(angles);
}

// Goes back to the correction. With the spindle turning it asks for a stop and waits in step 100;
// with the spindle stopped it passes through step 100 at once.
void CPreBalProcedure::CheckWeightsAgain()
{
    if (!IsSpindleStopped()) {
        // The keys depend on the step being left, so they are chosen before m_nStep becomes 100.
        // They are applied after SetupStopSpindle, which sets a menu of its own.
        const uint64_t keys = m_nStep == 107 ? PreBalProcedure::kKeysAll : PreBalProcedure::kKeysNoStore;
        SetupStopSpindle(4);
        m_nStep = 100;
        m_SoftKeys.SetPrebalMenu(PreBalProcedure::kMenuSave, keys);
    } else {
        m_nStep = 100;
        // No further speed event is sure to come from a spindle that already stands, so one is
        // replayed. Step 100 then calculates the weights and moves on to 101.
        HandleRebalancingStep(PreBalProcedure::kEventSpeed);
    }
}

void CPreBalProcedure::HandleRebalancingStep(int event)
{
    // Both answers are taken once per event. A nested call of this method asks again for itself.
    const bool stopped = IsSpindleStopped();
    const bool twoPlanes = IsTwoPlaneSet();
    switch (m_nStep) {
    case 100:
        if (event == PreBalProcedure::kEventSpeed && stopped) {
            if (twoPlanes) {
                TwoPlaneCalculateWeights();
                TakeTwoPlaneMassAngles();
            } else {
                math::matrix<double> ua;
                m_Set.GetUA(ua);
                m_Correction.WeightCompensation().Calculate(ua);
            }
            EnterRebalancingCorrection(4);
        } else if (event == PreBalProcedure::kEventVector) {
            ShowUnbalanceValues();
        }
        break;
    case 101:
        // Reaching the speed starts the measuring run directly, without the OK key; OK takes the
        // way through step 103 instead. Both lead to step 104.
        if (event == PreBalProcedure::kEventSpeed && IsSpeedInTolerance()) {
            StartMeasuring(104, 4, PreBalProcedure::kMenuCheckWeights);
            m_Screen.Show(ProcedureView::kArrowCursor, false);
        } else if (event == PreBalProcedure::kEventUp) {
            m_Host.MoveArrowCursor(1);
        } else if (event == PreBalProcedure::kEventDown) {
            m_Host.MoveArrowCursor(0);
        } else if (event == PreBalProcedure::kEventOK) {
            m_Screen.Show(ProcedureView::kArrowCursor, false);
            m_nStep = 103;
            if (IsSpeedInTolerance()) {
                // If the spindle is already at speed, the speed event is replayed so that step 103
                // starts measuring now and does not wait for a change of speed.
                HandleRebalancingStep(PreBalProcedure::kEventSpeed);
            } else {
                SetupRunAtSelectedRPM(4);
                m_SoftKeys.SetPrebalMenu(PreBalProcedure::kMenuCheckWeights, PreBalProcedure::kKeysNoStore);
            }
        } else if (event == PreBalProcedure::kEventIncPressed || event == PreBalProcedure::kEventDecPressed) {
            StepMassByOneDegree(event);
        }
        break;
    case 103:
        if (event == PreBalProcedure::kEventSpeed) {
            if (IsSpeedInTolerance())
                StartMeasuring(104, 4, PreBalProcedure::kMenuCheckWeights);
            else
                m_SoftKeys.EnableKeys(PreBalProcedure::kKeysNoStore);
        } else if (event == PreBalProcedure::kEventCheckWeights) {
            CheckWeightsAgain();
        }
        break;
    case 104:
        if (event == PreBalProcedure::kEventSpeed) {
            if (IsSpeedInTolerance())
                m_SoftKeys.SetPrebalMenu(PreBalProcedure::kMenuCheckWeights, PreBalProcedure::kKeysAll);
            else
                m_SoftKeys.EnableKeys(PreBalProcedure::kKeysNoStore);
        } else if (event == PreBalProcedure::kEventVector) {
            ShowUnbalanceValues();
            // Only a magnitude above the limit asks for repositioning; one exactly at the limit is
            // accepted. Keys are released only if the speed is in tolerance too.
            if (m_Detection.MasterMagnitude() > PreBalProcedure::kRepositionMagnitude) {
                m_SoftKeys.EnableKeys(PreBalProcedure::kKeysNoStore);
                m_Screen.SetWarning(::GetText("PB_REPOSITION_WEIGHTS"));
            } else if (IsSpeedInTolerance()) {
                m_SoftKeys.EnableKeys(PreBalProcedure::kKeysAll);
            }
        } else if (event == PreBalProcedure::kEventNext || event == PreBalProcedure::kEventSave) {
            // The reading is kept before the weights are calculated, on the two-plane path and the
            // single-plane path alike.
            MemoUnbalanceValues(4);
            if (twoPlanes) {
                TwoPlaneCalculateWeights();
                TakeTwoPlaneMassAngles();
                m_Set.SetUA(m_Correction.Calculations().GetUA());
                m_nStep = 105;
                SetupStopSpindle(4);
                // SetupStopSpindle has just set its own menu, so the menu of this step must follow
                // it.
                m_SoftKeys.SetPrebalMenu(PreBalProcedure::kMenuSave, PreBalProcedure::kKeysNoStore);
                // Leaves the switch, so the single-plane calculation below never runs for a
                // two-plane set.
                break;
            }
            math::matrix<double> ua;
            m_Set.GetUA(ua);
            // If the calculation fails, the procedure returns to the parameter tab before the UA
            // in the set is touched by this step.
            if (!m_Correction.WeightCompensation().Calculate(ua)) {
                ReturnToParameterTab();
                break;
            }
            // The single-plane math holds the corrected UA only after the calculation above, so it
            // is fetched here and not earlier.
            m_Correction.SinglePlaneMath().GetUA(m_Correction.WorkUA());
            m_Set.SetUA(m_Correction.WorkUA());
            m_nStep = 105;
            SetupStopSpindle(4);
            m_SoftKeys.SetPrebalMenu(PreBalProcedure::kMenuCheckWeights, PreBalProcedure::kKeysNoStore);
        } else if (event == PreBalProcedure::kEventCheckWeights) {
            CheckWeightsAgain();
        }
        break;
    case 105:
        if (event != PreBalProcedure::kEventSpeed)
            break;
        if (!stopped) {
            // While the spindle still turns, the step stays at 105 and waits for the next speed
            // event.
            m_SoftKeys.EnableKeys(PreBalProcedure::kKeysNoStore);
        } else {
            if (m_Host.IsWeightCompensation())
                SetupMoveWeightsToIndicatedPosition(5);
            else
                SetupMoveScrewsToIndicatedPosition(5);
            m_nStep = 106;
            m_SoftKeys.SetPrebalMenu(PreBalProcedure::kMenuNext, PreBalProcedure::kKeysAll);
        }
        break;
    case 106:
    case 107:
        // Steps 106 and 107 share the start of the check run. The Next key counts only in 106 and
        // Check Weights only in 107.
        if (event == PreBalProcedure::kEventSpeed && IsSpeedInTolerance()) {
            StartMeasuring(108, 5, PreBalProcedure::kMenuRebalance);
        } else if (event == PreBalProcedure::kEventNext && m_nStep == 106) {
            m_nStep = 107;
            if (IsSpeedInTolerance()) {
                HandleRebalancingStep(PreBalProcedure::kEventSpeed);
            } else {
                SetupRunAtSelectedRPM(5);
                m_SoftKeys.SetPrebalMenu(PreBalProcedure::kMenuSave, PreBalProcedure::kKeysNoStore);
            }
        } else if (event == PreBalProcedure::kEventCheckWeights && m_nStep == 107) {
            CheckWeightsAgain();
        }
        break;
    case 108:
        if (event == PreBalProcedure::kEventVector) {
            ShowCheckRunValues();
        } else if (event == PreBalProcedure::kEventOK || event == PreBalProcedure::kEventSave) {
            // The end of the procedure. UA is stored before Save, and the tabs are told that the
            // set is calibrated, which StoreRebalancedUA has just marked.
            m_nStep = 1;
            StoreRebalancedUA();
            m_Screen.SetTabs(static_cast<int>(m_Set.Data().m_nMode), true);
            m_Set.Save();
            ReturnToParameterTab();
            m_Host.UpdateValues(-1);
        } else if (event == PreBalProcedure::kEventRebalance) {
            // UA is saved before another round begins, so this round's result is kept even if the
            // next one is abandoned.
            StoreRebalancedUA();
            m_Set.Save();
            ContinueRebalancing(6, 3);
        }
        break;
    // Steps without a case here, 102 among them, ignore the event.
    default:
        break;
    }
}

}  // namespace Trimpage
