// CPreBalancing: the base of the guided pre-balancing runs (one plane, two planes). It takes
// speed, unbalance values, key actions and the commit from the guide page, dispatches them as
// events to the handler of the current state, and shares the mechanics of both runs: entering a
// state, the phase, warnings, the speed check, measured samples, the verdict against the target
// unbalance, the weight-change keys, the stored weight positions, the compensation methods and
// the re-balancing branch. The guide page creates the run, feeds it and deletes it.
//
// Threads: the guide page's user-interface thread only (the sampling timer arrives through the
// thread's message loop). Owner: the guide page; the run owns its methods and mathematics.
// A fault of the matrix kit never leaves an event: it is logged and ends the run in state 1.
#pragma once

#include "vqdlm/m_zaz/trimguide/prebalancing/InstructionView.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/MeasurementSubState.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/PlaneBalancingMethod.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/PreBalKeyActions.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/PreBalMainWndInterface.h"
#include "vqdll/plantdata/prebaldb/PreBalBaseTableEntry.h"

#include <memory>
#include <string>
#include <vector>

namespace Trimguide {

class CPreBalancing : public CMeasurementSubState, public CInstructionView, public CStatusView {
public:
    // The events of both runs, by kind (each run numbers its own events for the log).
    enum EventKind : int {
        kNewState,
        kStart,
        kStartReBal,
        kKeyPressed,
        kRPMChanged,
        kSamplePlane1,
        kSamplePlane2,
        kInvalidRPMChanged,
        kOutOfLockChanged,
        kCommitChanges,
    };
    // Paint areas.
    enum PaintArea : int { eAreaInstruction = 1, eAreaMethods = 2, eAreaStatus = 4, eAreaMeasurement = 8 };

    CPreBalancing(CPreBalMainWndInterface& page, PreBalDB::CPreBalBaseTableEntry& rBaseTableEntry,
                  const std::string& setName);
    ~CPreBalancing() override;

    // Slots of the measurement sub-state.
    void RestartMeasurement() override = 0;
    void RequestXYValues() override;
    void RepaintMeasurement() override;
    void MeasurementRestarted() override;
    void ClearWarning() override;
    void ShowOutOfLockWarning(WORD currentRPM, UINT lowerRPM, UINT upperRPM) override;
    void ShowRPMWarning(WORD currentRPM, UINT lowerRPM, UINT upperRPM) override;
    void ShowRPMAndLockWarning(WORD currentRPM, UINT lowerRPM, UINT upperRPM) override;

    virtual int StartPreBalancing(WORD wRPM, int NotLocked, int InvalidRPM) = 0;
    virtual int StartReBalancing(WORD wRPM, int NotLocked, int InvalidRPM);
    virtual void AbortBalancing(int reason);
    virtual int KeyPressed(int keyAction);
    virtual int CommitChanges();
    virtual int IsTerminated() { return m_State == 1; }
    virtual void Paint(CDC* pDC, const CRect& rect, int areaBits);
    virtual void StoreWeightPositions();
    virtual void CurrentRPM(WORD wRPM);
    virtual void CurrentXYValuePlane1(short xValue, short yValue) = 0;
    virtual void CurrentXYValuePlane2(short xValue, short yValue) = 0;
    virtual void InvalidRPM(int invalidRPM);
    virtual void OutOfLock(int notLocked);

    void OnWarningModeChanged(unsigned warningMode) override;
    static const char* KeyActionToString(int keyAction) { return PreBal::KeyActionToString(keyAction); }

    int GetState() const { return m_State; }
    const CtrimpageNotification& GetNotification() const { return m_Notification; }
    double GetFailurePercentage() const { return m_FailurePercentage; }
    CPlaneBalancingMethod& GetMethod(int plane) { return *m_Methods[static_cast<std::size_t>(plane)]; }
    int GetNumberOfPlanes() const { return static_cast<int>(m_Methods.size()); }
    // The key of the configuration in the weight-position store.
    std::string GetWeightPositionKey();

protected:
    // ---- what each run gives the shared mechanics -------------------------------------------
    virtual const char* StateName(int state) const = 0;
    virtual const char* EventName(int kind) const = 0;
    virtual bool IsTransitionDefined(int from, int to) const = 0;
    virtual int LastPreBalancingState() const = 0;  // 14 one plane, 18 two planes
    virtual int FirstReBalancingState() const = 0;  // 15 one plane, 19 two planes
    // The handler of a pre-balancing state (3 up to LastPreBalancingState).
    virtual int HandlePreBalancingState(int state, int kind) = 0;
    virtual void MathRestartMeasurement() = 0;
    // Passes a sample of a plane to the mathematics; nonzero once its window is complete.
    virtual int MathAddSample(int plane, int x, int y) = 0;
    // The stored correction of a plane (2 x 1).
    virtual math::matrix<double> GetStoredUA(int plane) = 0;
    virtual void SetStoredUA(int plane, const math::matrix<double>& ua) = 0;
    // The mathematics' changed correction from the stored InvA and UA and the measurement.
    virtual std::vector<math::matrix<double>> MathRebalance() = 0;
    // The method whose weights the change keys move.
    virtual CPlaneBalancingMethod& ActiveMethod() = 0;
    virtual bool IsWeightRun() const = 0;  // every plane uses weights
    virtual void SetFirstWeightsOfMath(const std::vector<math::matrix<double>>& angles) = 0;
    virtual int SampleEventOfPlane(int plane) const = 0;
    // Two planes: plane 1 and plane 2 exchange the active display; false when not possible.
    virtual bool ToggleActivePlane() { return false; }
    // The neutral-position steps' keys for extras (and plane toggling); false for other keys.
    virtual bool HandleNeutralExtrasKey(int keyAction) = 0;
    // The mathematics takes the neutral-position measurement.
    virtual void MathApplyNeutralPosition() = 0;
    // The mathematics takes the test weights of `plane` as the test unbalance.
    virtual void SetTestUnbalanceOfMath(int plane) = 0;

    // ---- shared mechanics -------------------------------------------------------------------
    int SetEvent(int kind);
    // Advances the step by `advance`, changes the state, instruction `instruction`, warning 0.
    int EnterState(int state, unsigned advance, unsigned instruction);
    int ChangeState(int newState);
    void SetPhase(int phase);
    void SetWarning(unsigned mode);
    void SetMenu(int menu) { m_rPage.SetMenu(menu); }
    int GetMenu() const { return m_rPage.GetMenu(); }
    void FillNotificationWeights();
    void Notify(int step, int action);
    bool RPMInTolerance() const;
    void SetDisplayAll(int mode);
    void MeasuredSample(int plane, int x, int y, bool final, int completionMenu, int step);
    void TestTargetUnbalanceAndDisplayWarning(bool rebalancing);
    void HandleChangeWeightKeys(int keyAction);
    void StartMeasuring(int notify);
    void StopMeasuring() { StopMeasurement(); }
    void AddCurrentCoordinates();
    bool HasStoredRecordOfThisKind();
    void TakeNeutralPosition();
    bool AdoptStoredPositions();
    void RecordCalibrationSpeed();
    void EnterFailure(int state, unsigned warning);
    // The run's speed and lock flags to the measurement sub-state, then its handler.
    void FeedSubState();
    // A screw method on the screw row for kind 1 (screws), else a weight method on the weight row.
    std::unique_ptr<CPlaneBalancingMethod> MakeMethod(int kind, PreBalDB::CWeightCompensationTableEntry* weightRow,
                                                      PreBalDB::CScrewCompensationTableEntry* screwRow, int plane);
    void SetMachineNameTail();

    // ---- the pre-balancing steps both runs take (PreBalancingSteps.cpp) -----------------------
    // The states of the neutral-position steps and the number of steps of a run entered at the
    // spindle stop or at the removal of the weights.
    struct NeutralPositionStates {
        int spindleStop;
        int removeWeights;
        int speedStart;
        int measurement;
        unsigned stepsFromSpindleStop;
        unsigned stepsFromRemoveWeights;
    };
    // The speed, lock and speed-validity flags a run starts with.
    void TakeStartValues(WORD wRPM, int NotLocked, int InvalidRPM);
    // What a state answers an event it does not name: 0 for the commit, else 1.
    static int Unnamed(int kind) { return kind == kCommitChanges ? 0 : 1; }
    // The warning, menu and notification of a speed start after the speed or the lock changed.
    void NotifySpeedStart();
    // A measuring state's speed, lock and sample events (samples of the run's planes); false for
    // the other events.
    bool TakeMeasuringEvent(int kind, bool final);
    // The failure a test result's status names (1: no result, any other nonzero: a fault); false
    // for 0, the result to take.
    bool EnterFailureOfStatus(int status);
    // The capacity the correction lacks (percent, 0 none), logged when there is some.
    void SetMissingCapacity(double percent);
    int HandleNeutralSpindleStop(int state, int kind, const NeutralPositionStates& states);
    int HandleNeutralRemoveWeights(int state, int kind, const NeutralPositionStates& states);
    int HandleNeutralSpeedStart(int state, int kind, const NeutralPositionStates& states);
    // The neutral-position measurement; the next key takes it and enters `nextState`.
    int HandleNeutralMeasurement(int state, int kind, int nextState);
    // The spindle stop before the test weights of `tested` (null: before the correction); the
    // stopped spindle enters the next state.
    int HandleSpindleStop(int state, int kind, CPlaneBalancingMethod* tested);
    // The test weights of `plane`; then the speed start (state + 1) and the measurement (+ 2).
    int HandleTestSetWeights(int state, int kind, int plane);
    // A speed start; the speed in tolerance enters the measurement (state + 1).
    int HandleSpeedStart(int state, int kind);
    // The correction weights; then the speed start (state + 1) and the final measurement (+ 2).
    int HandleCorrectionSetWeights(int state, int kind);
    // The final measurement, from which the rebalance key enters the re-balancing branch.
    int HandleFinalMeasurement(int state, int kind);
    // The states both runs take the same way, numbered by the run: the neutral position, the state
    // its measurement enters, and the closing states (the correction's spindle stop, its weights
    // and the final measurement). Any other state is invalid (checked, 0).
    struct ClosingStates {
        int spindleStop;
        int setWeights;
        int measurement;
    };
    struct SharedStates {
        NeutralPositionStates neutral;
        int afterNeutral;
        ClosingStates closing;
    };
    int HandleSharedState(int state, int kind, const SharedStates& states);

    // ---- the re-balancing branch (state - FirstReBalancingState(): 0 to 8) ------------------
    int HandleReBalancingState(int branchState, int kind);
    bool CapacityCheck(bool commitState);
    void ReBalanceComputation(bool withWarning);
    void StoreUAs();
    int StatesMenuForWeightsOrScrews() const;

    CtrimpageNotification m_Notification;
    CPreBalMainWndInterface& m_rPage;
    PreBalDB::CPreBalBaseTableEntry& m_rBaseTableEntry;
    int m_Phase = 0;  // 0 none, 1 pre-balancing, 2 re-balancing
    int m_IgnoreRebalWeights = 0;
    bool m_UseOldPrebalancingWeightChangeMenu = false;

    int m_LogBlockOpen = 0;
    std::vector<std::unique_ptr<CPlaneBalancingMethod>> m_Methods;  // plane 1 (and plane 2)
    std::vector<int> m_MethodKinds;                                 // what the plane entries name: 0 weights, 1 screws
    int m_State = 0;
    int m_KeyAction = 0;
    WORD m_wRPM = 0;        // rpm
    short m_X[2] = {0, 0};  // last unbalance coordinates per plane
    short m_Y[2] = {0, 0};
    int m_bInvalidRPM = 1;
    int m_bNotLocked = 1;
    int m_WeightChangeSelection = 0;
    double m_FailurePercentage = 0.0;  // missing capacity of the last compensation, percent
};

}  // namespace Trimguide
