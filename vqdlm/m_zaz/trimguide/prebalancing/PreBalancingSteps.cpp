// The pre-balancing steps the one-plane and the two-plane run take alike: the neutral position,
// the spindle stops, the test weights, the speed starts, the correction weights and the final
// measurement (see PreBalancing.h). Each run maps its own state numbers onto them.
#include "vqdlm/m_zaz/trimguide/prebalancing/PreBalancing.h"

#include "vqdlm/m_zaz/trimguide/prebalancing/PrebalancingLog.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/internal/EngineShared.h"

namespace Trimguide {

using Method = CPlaneBalancingMethod;
using Note = CtrimpageNotification;

// Seeds the speed and lock values before the first event and clears the failure percentage; a
// value left from an earlier run would raise warning 6 in HandleCorrectionSetWeights.
void CPreBalancing::TakeStartValues(WORD wRPM, int NotLocked, int InvalidRPM)
{
    m_wRPM = wRPM;
    m_bNotLocked = NotLocked;
    m_bInvalidRPM = InvalidRPM;
    m_FailurePercentage = 0.0;
    CStatusView::m_CurrentRPM = wRPM;
}

// Derives warning, menu and notification from the lock state and the validity of the speed, so it
// is called again whenever one of them changes. A locked but invalid speed, for example, gives
// warning 0 with menu 4; menu 0 needs both a lock and a valid speed.
void CPreBalancing::NotifySpeedStart()
{
    SetWarning(m_bNotLocked ? 3 : 0);
    if (m_bNotLocked || m_bInvalidRPM) {
        SetMenu(4);
        Notify(kSetup, Note::eNone);
    } else {
        SetMenu(0);
        Notify(kSetup, Note::eSetSpindleSpeed);
    }
}

// Takes the events common to the measuring states and returns false for others, which the caller
// then passes to Unnamed. final goes on to MeasuredSample unchanged.
bool CPreBalancing::TakeMeasuringEvent(int kind, bool final)
{
    if (kind == kRPMChanged || kind == kOutOfLockChanged) {
        FeedSubState();
        return true;
    }
    for (int plane = 0; plane < GetNumberOfPlanes(); ++plane) {
        if (kind == SampleEventOfPlane(plane)) {
            MeasuredSample(plane, m_X[plane], m_Y[plane], final, 0, kSetup);
            return true;
        }
    }
    return false;
}

// Returns true when a failure state was entered, so the caller must not go on with its own
// transition. Status 0 is success, 1 a failure of its own, and any other value is reported as
// impossible and still ends in a failure.
bool CPreBalancing::EnterFailureOfStatus(int status)
{
    if (status == 1) {
        EnterFailure(2, 5);
        return true;
    }
    if (status != 0) {
        PB_CHECK_FALSE("impossible");
        EnterFailure(1, 1);
        return true;
    }
    return false;
}

// Zero leaves an earlier percentage as it is. A stored value above zero later raises warning 6 in
// HandleCorrectionSetWeights.
void CPreBalancing::SetMissingCapacity(double percent)
{
    if (percent != 0.0) {
        m_FailurePercentage = percent;
        PB_LOG(LOGLEVEL_WARNING, "Compensation SetUA failed %.2lf%% failure (not enough capacity)", percent);
    }
}

// Begins the run while the spindle may still turn. Standstill leads to the remove-weights state;
// taking or adopting the neutral position leads straight to the speed start.
int CPreBalancing::HandleNeutralSpindleStop(int state, int kind, const NeutralPositionStates& states)
{
    const bool weights = IsWeightRun();
    const int key = m_KeyAction;
    if (kind == kNewState) {
        m_NumberOfSteps = states.stepsFromSpindleStop;
        m_CurrentStep = 0;
        const int result = EnterState(state, 1, 1);
        SetDisplayAll(Method::eNeutralPosition);
        // The inactive mode has to come second, as it is the one the planes are to be left in.
        SetDisplayAll(Method::eInactive);
        // Without weights the menu is 14; with weights it depends on whether a stored record can
        // be adopted (29) or not (28).
        SetMenu(!weights ? 14 : (HasStoredRecordOfThisKind() ? 29 : 28));
        Notify(kSetup, Note::eSpindleStop);
        return result;
    }
    if (kind == kKeyPressed) {
        if (key == PreBal::eNeutralPositionAdjusted || (weights && key == PreBal::eNext)) {
            TakeNeutralPosition();
            // The remove-weights state is skipped, so its step is counted here.
            SetCurrentStep(m_CurrentStep + 1);
            return HandlePreBalancingState(states.speedStart, kNewState);
        }
        if (!weights)
            return 1;
        // The extras get the key first, then position adoption is tested; only what is left is
        // treated as a change of weights.
        if (HandleNeutralExtrasKey(key))
            return 1;
        if (key != PreBal::ePositionAdoption) {
            HandleChangeWeightKeys(key);
            return 1;
        }
        // Adopted positions replace TakeNeutralPosition on this way. If adoption does not succeed,
        // the state stays and waits for another key.
        if (AdoptStoredPositions()) {
            SetCurrentStep(m_CurrentStep + 1);
            return HandlePreBalancingState(states.speedStart, kNewState);
        }
        return 1;
    }
    if (kind == kRPMChanged && m_wRPM == 0)
        return HandlePreBalancingState(states.removeWeights, kNewState);
    return Unnamed(kind);
}

int CPreBalancing::HandleNeutralRemoveWeights(int state, int kind, const NeutralPositionStates& states)
{
    const bool weights = IsWeightRun();
    const int key = m_KeyAction;
    if (kind == kNewState) {
        // Must be read before the count is reset or EnterState is called. Step 1 is taken as
        // arrival from the spindle stop, whose count goes on; with any other step the run begins
        // here with its own number of steps.
        const bool fromSpindleStop = m_CurrentStep == 1;
        if (!fromSpindleStop) {
            m_NumberOfSteps = states.stepsFromRemoveWeights;
            m_CurrentStep = 0;
        }
        const int result = EnterState(state, 1, 3);
        for (auto& method : m_Methods) {
            if (weights && fromSpindleStop)
                method->SetPlainDisplayMode(Method::eNeutralPosition);
            else
                method->SetDisplayMode(Method::eNeutralPosition);
        }
        SetMenu(!weights ? 0 : (HasStoredRecordOfThisKind() ? 19 : 30));
        Notify(kSetup, Note::eSetWeights);
        return result;
    }
    if (kind == kKeyPressed) {
        if (key == PreBal::eNext) {
            TakeNeutralPosition();
            return HandlePreBalancingState(states.speedStart, kNewState);
        }
        if (!weights)
            return 1;
        if (HandleNeutralExtrasKey(key))
            return 1;
        // Unlike in the spindle stop, adopting positions does not leave this state; Next or a
        // valid speed is still needed.
        if (key == PreBal::ePositionAdoption)
            AdoptStoredPositions();
        else
            HandleChangeWeightKeys(key);
        return 1;
    }
    // Starting the spindle counts as Next. No step is added by hand, because the speed start that
    // follows is not skipped.
    if (kind == kInvalidRPMChanged && !m_bInvalidRPM) {
        TakeNeutralPosition();
        return HandlePreBalancingState(states.speedStart, kNewState);
    }
    return Unnamed(kind);
}

// The run does not move on by itself when a speed is reached: the user confirms with Next, since
// the following measurement makes the current speed the calibrated one.
int CPreBalancing::HandleNeutralSpeedStart(int state, int kind, const NeutralPositionStates& states)
{
    if (kind == kNewState) {
        const int result = EnterState(state, 1, 5);
        SetDisplayAll(Method::eInactive);
        NotifySpeedStart();
        return result;
    }
    if (kind == kKeyPressed) {
        // The speed must be valid in any case; a missing lock is accepted only if
        // IgnoresOutOfLock() says so.
        if (m_KeyAction == PreBal::eNext && !m_bInvalidRPM && (!m_bNotLocked || IgnoresOutOfLock()))
            return HandlePreBalancingState(states.measurement, kNewState);
        return 1;
    }
    if (kind == kInvalidRPMChanged || kind == kOutOfLockChanged) {
        NotifySpeedStart();
        return 1;
    }
    return Unnamed(kind);
}

int CPreBalancing::HandleNeutralMeasurement(int state, int kind, int nextState)
{
    if (kind == kNewState) {
        const int result = EnterState(state, 1, 6);
        SetDisplayAll(Method::eMeasurementValues);
        AddCurrentCoordinates();
        // The speed at entry becomes the calibrated speed of the table entry, the display and the
        // target alike. This happens before measuring starts, so that samples are not taken
        // against an older speed.
        m_rBaseTableEntry.SetCalibratedRPM(m_wRPM);
        SetCalibratedRPM(m_wRPM);
        m_TargetRPM = m_wRPM;
        StartMeasuring(1);
        if (IsWeightRun())
            RecordCalibrationSpeed();
        SetMenu(4);
        Notify(kSetup, Note::eMeasure);
        return result;
    }
    if (kind == kKeyPressed) {
        // Entry sets menu 4, so Next has no effect until the menu has become 0. The neutral
        // position is applied to the math before the next state is entered.
        if (GetMenu() == 0 && m_KeyAction == PreBal::eNext) {
            MathApplyNeutralPosition();
            StopMeasurement();
            return HandlePreBalancingState(nextState, kNewState);
        }
        return 1;
    }
    return TakeMeasuringEvent(kind, false) ? 1 : Unnamed(kind);
}

// Used for test runs and for the closing stop, where tested is null and all planes simply become
// inactive. The weight state must carry the number directly after this one, since standstill leads
// to state + 1.
int CPreBalancing::HandleSpindleStop(int state, int kind, CPlaneBalancingMethod* tested)
{
    if (kind == kNewState) {
        const int result = EnterState(state, 1, 2);
        if (tested != nullptr) {
            tested->SetDisplayMode(Method::eTestUnbalance);
            // The tested plane passes through the test unbalance mode but has to end inactive like
            // the others, so the order of the two calls counts.
            tested->SetDisplayMode(Method::eInactive);
        }
        for (auto& method : m_Methods) {
            if (method.get() != tested)
                method->SetDisplayMode(Method::eInactive);
        }
        SetMenu(4);
        Notify(kSetup, Note::eSpindleStop);
        return result;
    }
    if (kind == kRPMChanged && m_wRPM == 0)
        return HandlePreBalancingState(state + 1, kNewState);
    return Unnamed(kind);
}

// Relies on consecutive state numbers: state + 1 is the speed start and state + 2 the measurement.
// On both ways out the test unbalance is given to the math first, as the measurement that follows
// depends on it.
int CPreBalancing::HandleTestSetWeights(int state, int kind, int plane)
{
    Method& tested = GetMethod(plane);
    if (kind == kNewState) {
        const int result = EnterState(state, 1, 7);
        tested.SetPlainDisplayMode(Method::eTestUnbalance);
        for (auto& method : m_Methods) {
            if (method.get() != &tested)
                method->SetDisplayMode(Method::eInactive);
        }
        SetMenu(ActiveMethod().GetSetWeightsMenu());
        Notify(kSetup, Note::eSetWeights);
        return result;
    }
    if (kind == kKeyPressed) {
        const int key = m_KeyAction;
        if (key == PreBal::eNext) {
            SetTestUnbalanceOfMath(plane);
            return HandlePreBalancingState(state + 1, kNewState);
        }
        if (key == PreBal::eExtras) {
            SetMenu(tested.GetTestWeightsExtrasMenu());
            return 1;
        }
        // These checks only log; the key is passed on even if another plane is active.
        if (plane == 0)
            PB_CHECK(&ActiveMethod() == &GetMethod(0), "active plane should be plane 1");
        else
            PB_CHECK(&ActiveMethod() == &GetMethod(1), "active plane should be plane 2");
        HandleChangeWeightKeys(key);
        return 1;
    }
    if (kind == kInvalidRPMChanged && !m_bInvalidRPM) {
        SetTestUnbalanceOfMath(plane);
        // The speed start is skipped because the spindle already turns, so its step is added here:
        // from state 6, for instance, the run goes to 8 instead of 7.
        SetCurrentStep(m_CurrentStep + 1);
        return HandlePreBalancingState(state + 2, kNewState);
    }
    return Unnamed(kind);
}

int CPreBalancing::HandleSpeedStart(int state, int kind)
{
    if (kind == kNewState) {
        const int result = EnterState(state, 1, 4);
        SetDisplayAll(Method::eInactive);
        SetMenu(4);
        Notify(kSetup, Note::eSpindleStart);
        // Moves on at once if the speed already fits, since no further speed event need follow.
        if (RPMInTolerance())
            return HandlePreBalancingState(state + 1, kNewState);
        return result;
    }
    if ((kind == kRPMChanged && RPMInTolerance()) || (kind == kInvalidRPMChanged && !m_bInvalidRPM))
        return HandlePreBalancingState(state + 1, kNewState);
    return Unnamed(kind);
}

// Shows the computed correction for mounting. Keys other than Next change nothing, and a spindle
// started early skips the speed start at state + 1.
int CPreBalancing::HandleCorrectionSetWeights(int state, int kind)
{
    if (kind == kNewState) {
        const int result = EnterState(state, 1, 8);
        // The percentage was left by an earlier computation through SetMissingCapacity; the run
        // continues in spite of the warning.
        if (m_FailurePercentage > 0.0)
            SetWarning(6);
        SetDisplayAll(Method::eUACompensation);
        SetMenu(0);
        Notify(kSetup, Note::eSetWeights);
        return result;
    }
    if (kind == kKeyPressed)
        return m_KeyAction == PreBal::eNext ? HandlePreBalancingState(state + 1, kNewState) : 1;
    if (kind == kInvalidRPMChanged && !m_bInvalidRPM) {
        SetCurrentStep(m_CurrentStep + 1);
        return HandlePreBalancingState(state + 2, kNewState);
    }
    return Unnamed(kind);
}

// Compares against the numbers each run supplies, which is why this is no switch. Test weights and
// the speed start of HandleSpeedStart are not matched here, so a run has to route those itself; an
// unmatched number is reported and yields 0.
int CPreBalancing::HandleSharedState(int state, int kind, const SharedStates& states)
{
    const NeutralPositionStates& neutral = states.neutral;
    if (state == neutral.spindleStop)
        return HandleNeutralSpindleStop(state, kind, neutral);
    if (state == neutral.removeWeights)
        return HandleNeutralRemoveWeights(state, kind, neutral);
    if (state == neutral.speedStart)
        return HandleNeutralSpeedStart(state, kind, neutral);
    if (state == neutral.measurement)
        return HandleNeutralMeasurement(state, kind, states.afterNeutral);
    if (state == states.closing.spindleStop)
        return HandleSpindleStop(state, kind, nullptr);
    if (state == states.closing.setWeights)
        return HandleCorrectionSetWeights(state, kind);
    if (state == states.closing.measurement)
        return HandleFinalMeasurement(state, kind);
    PB_CHECK_FALSE("invalid state: %d", state);
    return 0;
}

int CPreBalancing::HandleFinalMeasurement(int state, int kind)
{
    if (kind == kNewState) {
        const int result = EnterState(state, 1, 6);
        SetDisplayAll(Method::eMeasurementValues);
        AddCurrentCoordinates();
        SetMenu(5);
        StartMeasuring(0);
        FillNotificationWeights();
        m_Notification.m_Action = Note::eMeasure;
        return result;
    }
    if (kind == kKeyPressed) {
        if (m_KeyAction == PreBal::eRebalance) {
            StopMeasurement();
            SetCurrentStep(0);
            // State 2 of the branch is its first measurement. The step was reset to 0 before,
            // which makes that state count 5 steps.
            return HandleReBalancingState(2, kNewState);
        }
        return 1;
    }
    // Changes may be committed here, so this is answered before the general handling in Unnamed.
    if (kind == kCommitChanges)
        return 1;
    return TakeMeasuringEvent(kind, true) ? 1 : Unnamed(kind);
}

}  // namespace Trimguide
