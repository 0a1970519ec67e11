// The re-balancing branch of both runs: commit, speed start, first measurement, spindle stops,
// set weights, weight check, speed start, second measurement (branch states 0 to 8).
#include "vqdlm/m_zaz/trimguide/prebalancing/PreBalancing.h"

#include "vqdlm/m_zaz/trimguide/prebalancing/PrebalancingLog.h"

#include <algorithm>

namespace Trimguide {

namespace {

// These numbers are relative to the branch: EnterState gets them with FirstReBalancingState()
// added, HandleReBalancingState takes them as they are. HandleFinalMeasurement enters the branch
// with a plain 2, so bMeasurement1 must keep that value.
enum BranchState : int {
    bCommitWeights = 0,
    bRPMStart1 = 1,
    bMeasurement1 = 2,
    bSpindleStop = 3,
    bSpindleStopCheckWeights = 4,
    bSetWeights = 5,
    bCheckWeights = 6,
    bRPMStart2 = 7,
    bMeasurement2 = 8,
};

constexpr int kReBal = CtrimpageNotification::eReBalActive;

}  // namespace

// Copies the speed and lock state of the latest event first, so that the sub-state handler does
// not work with those of an earlier one.
void CPreBalancing::FeedSubState()
{
    m_CurrentSpeed = m_wRPM;
    m_SpeedNotLocked = m_bNotLocked;
    MeasurementSubStateHandler();
}

// Keeps what each plane's method now holds as the mounted weights. It has to run before a weight
// state is left, because CapacityCheck and the entry of bCheckWeights load the methods back from
// this store.
void CPreBalancing::StoreUAs()
{
    for (int i = 0; i < GetNumberOfPlanes(); ++i)
        SetStoredUA(i, GetMethod(i).GetUA());
}

// Loads the stored weights into each plane's method and tells whether the run may go on. The loop
// does not stop at a failing plane, so all planes are loaded and the largest percentage is kept:
// failures of 12 and 30 percent give 30. commitState only selects the log wording.
bool CPreBalancing::CapacityCheck(bool commitState)
{
    bool failed = false;
    double worst = 0.0;
    for (int i = 0; i < GetNumberOfPlanes(); ++i) {
        double percent = 0.0;
        if (!GetMethod(i).SetUA(GetStoredUA(i), &percent, 0)) {
            failed = true;
            worst = std::max(worst, percent);
        }
    }
    if (!failed)
        return true;
    m_FailurePercentage = worst;
    SetWarning(6);
    if (commitState)
        PB_LOG(LOGLEVEL_WARNING, "Commit Weights: Compensation SetUA failed %.2lf%% failure (not enough capacity)",
               worst);
    else
        PB_LOG(LOGLEVEL_WARNING, "Compensation SetUA failed %.2lf%% failure (not enough capacity)", worst);
    // Even when the failure is ignored, warning 6 and m_FailurePercentage have been set by now;
    // only the return value changes.
    if (m_IgnoreRebalWeights) {
        PB_LOG(LOGLEVEL_WARNING, "IGNORING: Compensation SetUA failed not enough capacity !!!!!!!!");
        return true;
    }
    if (commitState)
        PB_LOG(LOGLEVEL_WARNING, "Compensation SetUA failed not enough capacity");
    else
        PB_LOG(LOGLEVEL_WARNING, "Compensation SetUA failed (not enough capacity)");
    return false;
}

// Hands each plane the correction that MathRebalance computed for it, so the vector needs an entry
// per plane. A correction that does not fit never stops the branch: with withWarning it sets the
// percentage and warning 6, without it the failure is dropped silently.
void CPreBalancing::ReBalanceComputation(bool withWarning)
{
    const std::vector<math::matrix<double>> corrections = MathRebalance();
    bool failed = false;
    double worst = 0.0;
    for (int i = 0; i < GetNumberOfPlanes(); ++i) {
        double percent = 0.0;
        if (!GetMethod(i).SetUA(corrections[static_cast<std::size_t>(i)], &percent, 1)) {
            failed = true;
            worst = std::max(worst, percent);
        }
    }
    if (withWarning && failed) {
        m_FailurePercentage = worst;
        PB_LOG(LOGLEVEL_WARNING, "Compensation SetUA failed %.2lf%% failure (not enough capacity)", worst);
        SetWarning(6);
    }
}

// Handles one event for one branch state. kNewState runs the entry actions, other kinds are tested
// against what the state waits for. kCommitChanges yields 0 in each state but bMeasurement2, and
// events a state has no use for yield 1.
int CPreBalancing::HandleReBalancingState(int branchState, int kind)
{
    const int first = FirstReBalancingState();
    const int planes = GetNumberOfPlanes();
    // Changing state is a nested call, so the entry of the next state has finished before the old
    // one returns, and its result is passed on. Whatever the next state reads must be stored
    // before this call.
    auto enter = [&](int next) { return HandleReBalancingState(next, kNewState); };
    auto showCalibrated = [&] { SetCalibratedRPM(static_cast<int>(m_rBaseTableEntry.GetCalibratedRPM())); };
    // One plane: the method shows the correction; two planes: plane 1 does, plane 2 is inactive.
    auto showCorrectionOfFirstPlane = [&] {
        GetMethod(0).SetDisplayMode(CPlaneBalancingMethod::eUACompensation);
        if (planes == 2)
            GetMethod(1).SetDisplayMode(CPlaneBalancingMethod::eInactive);
    };
    const bool isSample = kind == kSamplePlane1 || kind == kSamplePlane2;
    // Plane 0 also results for events that are no samples, so use this only where isSample holds.
    const int samplePlane = kind == kSamplePlane2 ? 1 : 0;

    switch (branchState) {
    case bCommitWeights:
        if (kind == kNewState) {
            // Seven states lie on the straight path: commit, speed start, measurement, spindle
            // stop, set weights, speed start, measurement. The weight check is a detour and is not
            // counted.
            m_NumberOfSteps = 7;
            m_CurrentStep = 0;
            const int result = EnterState(first + bCommitWeights, 1, 8);
            showCalibrated();
            const bool enough = CapacityCheck(true);
            SetDisplayAll(CPlaneBalancingMethod::eUACompensation);
            SetMenu(StatesMenuForWeightsOrScrews());
            Notify(kReBal, CtrimpageNotification::eSetWeights);
            // The failure is entered last, so that the menu and notification of this state cannot
            // replace what it sets.
            if (!enough)
                EnterFailure(2, 7);
            return result;
        }
        if (kind == kKeyPressed) {
            if (m_KeyAction == PreBal::eNext) {
                StoreUAs();
                return enter(bRPMStart1);
            }
            // The extras do not leave the state; only display, menu and instruction change, and
            // Next still commits the weights.
            if (m_KeyAction == PreBal::eExtras) {
                showCorrectionOfFirstPlane();
                SetMenu(GetMethod(0).GetCommitWeightsExtrasMenu(planes));
                m_InstructionMode = 9;
                return 1;
            }
            if (planes == 2 && m_KeyAction == PreBal::eTogglePlane) {
                // Toggling comes first so that the menu is taken from the plane that has just
                // become active.
                ToggleActivePlane();
                SetMenu(ActiveMethod().GetCommitWeightsExtrasMenu(2));
                return 1;
            }
            HandleChangeWeightKeys(m_KeyAction);
            return 1;
        }
        // A valid speed means the spindle was started without pressing Next. The weights are
        // stored just as Next would do, and the step is advanced by hand because bRPMStart1 is
        // skipped.
        if (kind == kInvalidRPMChanged && !m_bInvalidRPM) {
            SetCurrentStep(m_CurrentStep + 1);
            StoreUAs();
            return enter(bMeasurement1);
        }
        return kind == kCommitChanges ? 0 : 1;

    case bRPMStart1:
        if (kind == kNewState) {
            const int result = EnterState(first + bRPMStart1, 1, 4);
            showCalibrated();
            SetDisplayAll(CPlaneBalancingMethod::eInactive);
            SetMenu(4);
            Notify(kReBal, CtrimpageNotification::eSpindleStart);
            // The speed may already fit on entry, and then no further speed change need arrive to
            // move the run on.
            if (RPMInTolerance())
                return enter(bMeasurement1);
            return result;
        }
        if ((kind == kRPMChanged && RPMInTolerance()) || (kind == kInvalidRPMChanged && !m_bInvalidRPM))
            return enter(bMeasurement1);
        return kind == kCommitChanges ? 0 : 1;

    case bMeasurement1:
        if (kind == kNewState) {
            // Step 0 means the measurement was entered directly, as after the rebalance key.
            // Commit and first speed start are then left out, so 7 steps become 5.
            if (m_CurrentStep == 0)
                m_NumberOfSteps = 5;
            const int result = EnterState(first + bMeasurement1, 1, 6);
            showCalibrated();
            const bool enough = CapacityCheck(false);
            SetDisplayAll(CPlaneBalancingMethod::eMeasurementValues);
            AddCurrentCoordinates();
            SetMenu(4);
            Notify(kReBal, CtrimpageNotification::eMeasure);
            // Measuring starts only when the stored weights could be set or the failure is
            // ignored; otherwise the failure state takes over.
            if (!enough)
                EnterFailure(2, 7);
            else
                StartMeasuring(1);
            return result;
        }
        if (kind == kKeyPressed) {
            // Entry sets menu 4, so both keys are without effect until the menu has become 8, the
            // number also handed to MeasuredSample below.
            if (GetMenu() == 8 && m_KeyAction == PreBal::eNext) {
                StopMeasurement();
                return enter(bSpindleStop);
            }
            if (GetMenu() == 8 && m_KeyAction == PreBal::eCheckWeightPositions) {
                StopMeasurement();
                return enter(bSpindleStopCheckWeights);
            }
            return 1;
        }
        if (kind == kRPMChanged || kind == kOutOfLockChanged) {
            FeedSubState();
            return 1;
        }
        if (isSample) {
            MeasuredSample(samplePlane, m_X[samplePlane], m_Y[samplePlane], false, 8, kReBal);
            return 1;
        }
        return kind == kCommitChanges ? 0 : 1;

    case bSpindleStop:
    case bSpindleStopCheckWeights:
        if (kind == kNewState) {
            const int result = EnterState(first + branchState, 1, 2);
            // Only the direct way to bSetWeights computes here. The way through the weight check
            // may still change the stored weights, so its computation waits until bSetWeights.
            if (branchState == bSpindleStop)
                ReBalanceComputation(false);
            SetDisplayAll(CPlaneBalancingMethod::eInactive);
            SetMenu(4);
            Notify(kReBal, CtrimpageNotification::eSpindleStop);
            return result;
        }
        if (kind == kRPMChanged && m_wRPM == 0) {
            SetCurrentStep(m_CurrentStep + 1);
            return enter(branchState == bSpindleStop ? bSetWeights : bCheckWeights);
        }
        return kind == kCommitChanges ? 0 : 1;

    case bSetWeights:
        if (kind == kNewState) {
            const int result = EnterState(first + bSetWeights, 0, 8);
            // Computed again even after bSpindleStop: this call reports missing capacity, and
            // after a weight check it is the first one to use the changed weights.
            ReBalanceComputation(true);
            SetDisplayAll(CPlaneBalancingMethod::eUACompensation);
            SetMenu(8);
            Notify(kReBal, CtrimpageNotification::eSetWeights);
            return result;
        }
        if (kind == kKeyPressed) {
            if (m_KeyAction == PreBal::eNext) {
                StoreUAs();
                return enter(bRPMStart2);
            }
            // Left without StoreUAs on purpose of the data flow: the methods hold the new
            // correction here, while the weight check must show the weights stored as mounted.
            if (m_KeyAction == PreBal::eCheckWeightPositions)
                return enter(bCheckWeights);
            return 1;
        }
        // The spindle was started without Next, so bRPMStart2 is skipped and its step is counted
        // by hand.
        if (kind == kInvalidRPMChanged && !m_bInvalidRPM) {
            SetCurrentStep(m_CurrentStep + 1);
            StoreUAs();
            return enter(bMeasurement2);
        }
        return kind == kCommitChanges ? 0 : 1;

    case bCheckWeights: {
        auto showMounted = [&] {
            showCorrectionOfFirstPlane();
            SetMenu(GetMethod(0).GetCheckWeightsMenu(planes));
        };
        if (kind == kNewState) {
            const int result = EnterState(first + bCheckWeights, 0, 9);
            // Replaces the correction in the methods by the stored weights. The result and
            // percentage are not used, so missing capacity is not reported in this state.
            for (int i = 0; i < planes; ++i)
                GetMethod(i).SetUA(GetStoredUA(i), nullptr, 0);
            showMounted();
            return result;
        }
        if (kind == kKeyPressed) {
            // The edited weights must be stored before bSetWeights is entered, since its entry
            // overwrites the methods with a new correction.
            if (m_KeyAction == PreBal::eNext) {
                StoreUAs();
                return enter(bSetWeights);
            }
            if (planes == 2 && m_KeyAction == PreBal::eTogglePlane) {
                ToggleActivePlane();
                SetMenu(ActiveMethod().GetCheckWeightsMenu(2));
                return 1;
            }
            HandleChangeWeightKeys(m_KeyAction);
            return 1;
        }
        // Unlike the other weight states, a valid speed does not move the run on. The weights are
        // hidden under warning 10 until the speed is invalid again, then display and menu return
        // and the warning is reset to 0.
        if (kind == kInvalidRPMChanged) {
            if (m_bInvalidRPM) {
                showMounted();
                SetWarning(0);
            } else {
                SetDisplayAll(CPlaneBalancingMethod::eInactive);
                SetWarning(10);
                SetMenu(4);
            }
            return 1;
        }
        return kind == kCommitChanges ? 0 : 1;
    }

    case bRPMStart2:
        if (kind == kNewState) {
            const int result = EnterState(first + bRPMStart2, 1, 4);
            SetDisplayAll(CPlaneBalancingMethod::eInactive);
            SetMenu(4);
            Notify(kReBal, CtrimpageNotification::eSpindleStart);
            if (RPMInTolerance())
                return enter(bMeasurement2);
            return result;
        }
        // Stricter than bRPMStart1: a speed that merely becomes valid is not enough, it has to be
        // within tolerance.
        if (kind == kRPMChanged && RPMInTolerance())
            return enter(bMeasurement2);
        return kind == kCommitChanges ? 0 : 1;

    case bMeasurement2:
        if (kind == kNewState) {
            const int result = EnterState(first + bMeasurement2, 1, 6);
            SetDisplayAll(CPlaneBalancingMethod::eMeasurementValues);
            AddCurrentCoordinates();
            SetMenu(5);
            StartMeasuring(0);
            FillNotificationWeights();
            // Written after the weights are filled in, so that filling them cannot replace the
            // action.
            m_Notification.m_Action = CtrimpageNotification::eMeasure;
            return result;
        }
        if (kind == kKeyPressed) {
            if (m_KeyAction == PreBal::eRebalance) {
                // The step must be 0 before bMeasurement1 is entered, as its entry then sets the
                // count to 5. The branch can be repeated this way any number of times.
                SetCurrentStep(0);
                StopMeasurement();
                return enter(bMeasurement1);
            }
            return 1;
        }
        if (kind == kRPMChanged || kind == kOutOfLockChanged) {
            FeedSubState();
            return 1;
        }
        if (isSample) {
            MeasuredSample(samplePlane, m_X[samplePlane], m_Y[samplePlane], true, 0, kReBal);
            return 1;
        }
        return 1;  // eCommitChanges is accepted here

    default:
        PB_CHECK_FALSE("invalid state: %d", first + branchState);
        return 0;
    }
}

}  // namespace Trimguide
