/*
 * Each call from the guide page first stores its values in members and then raises an event, which
 * SetEvent hands to the handler of the current state. The handlers move the run on through
 * EnterState and ChangeState, and Notify reports step, action and weights to the page. Samples go
 * to the plane's compensation method and, outside the final measurement, to the run's mathematics
 * as well; in the final measurement they are judged against the target unbalance. States 1 and 2
 * are the failure states: nothing leads out of them, and a commit there is refused.
 */
#include "vqdlm/m_zaz/trimguide/prebalancing/PreBalancing.h"

#include "vqdlm/m_zaz/trimguide/prebalancing/PrebalancingLog.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/ScrewBalancingMethod.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/WeightBalancingMethod.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/WeightPositionStore.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"

#include <algorithm>

namespace Trimguide {

using Matrix = math::matrix<double>;
using PreBalDB::CCompensationTableEntry;

namespace PreBal {

const char* KeyActionToString(int keyAction)
{
    // The key action is the index into this table, so the order must stay that of the enumeration;
    // an entry inserted in one place alone shifts the names after it.
    static const char* const names[] = {"eNext",
                                        "eRebalance",
                                        "eIncrement",
                                        "eDecrement",
                                        "eUp",
                                        "eDown",
                                        "eExtras",
                                        "eIncPosWeight1Down",
                                        "eIncPosWeight1Up",
                                        "eDecPosWeight1Down",
                                        "eDecPosWeight1Up",
                                        "eIncPosWeight2Down",
                                        "eIncPosWeight2Up",
                                        "eDecPosWeight2Down",
                                        "eDecPosWeight2Up",
                                        "eCheckWeightPositions",
                                        "eTogglePlane",
                                        "eNeutralPosition",
                                        "eChangeWeightPositions",
                                        "eNeutralPositionAdjusted",
                                        "ePositionAdoption",
                                        "eWeightSelection",
                                        "eStepSelection",
                                        "eDecPosActiveWeightDown",
                                        "eDecPosActiveWeightUp",
                                        "eIncPosActiveWeightDown",
                                        "eIncPosActiveWeightUp"};
    if (keyAction >= 0 && keyAction < eKeyActionCount)
        return names[keyAction];
    PB_CHECK_FALSE("impossible");
    return "unknown action";
}

}  // namespace PreBal

CPreBalancing::CPreBalancing(CPreBalMainWndInterface& page, PreBalDB::CPreBalBaseTableEntry& rBaseTableEntry,
                             const std::string& setName)
    : CMeasurementSubState(rBaseTableEntry.GetCalibratedRPM(), rBaseTableEntry.GetRPMTolerance()),
      CInstructionView(setName), m_rPage(page), m_rBaseTableEntry(rBaseTableEntry)
{
    // If the settings cannot be opened, both options keep the zero and false set in the class, and
    // the run is still usable.
    CVQXMLConfig config;
    if (config.Open()) {
        m_IgnoreRebalWeights = config.GetInt("system_4700", "IgnoreRebalWeights", 0);
        m_UseOldPrebalancingWeightChangeMenu =
            config.GetInt("system_4700", "UseOldPrebalancingWeightChangeMenu", 0) != 0;
        if (m_IgnoreRebalWeights)
            PB_LOG(LOGLEVEL_WARNING, "Ignoring RebalWeights (UA-Compensation not possible) REGISTRY!!!!");
        if (m_UseOldPrebalancingWeightChangeMenu)
            PB_LOG(LOGLEVEL_DEBUG, "old menu to change weight positions is used");
    } else {
        PB_LOG(LOGLEVEL_ERROR, "can't open settings file (%s)", config.GetFilePath().GetString());
    }
}

CPreBalancing::~CPreBalancing()
{
    // The methods go first: weight methods hold the page by reference and a pointer to
    // m_WeightChangeSelection, so they must not outlive the run.
    m_Methods.clear();
    StopMeasurement();
    // ChangeState leaves the block of the latest state open, so the last one has to be closed
    // here.
    if (m_LogBlockOpen && g_pLogTrimguide)
        g_pLogTrimguide->LogEndBlock();
}

void CPreBalancing::SetMachineNameTail()
{
    const std::string& machine = m_rBaseTableEntry.GetMachineName();
    // The label is what follows the last dash: "AB-12-X" gives "X". A name with no dash, with its
    // last dash in front or with nothing behind it asserts and leaves the label as it was.
    const std::size_t dash = machine.rfind('-');
    if (dash == std::string::npos || dash == 0 || dash + 1 >= machine.size())
        PB_CHECK_FALSE("impossible");
    else
        m_SetLabel = machine.substr(dash + 1);
    m_ProcessName = m_rBaseTableEntry.GetProcessName();
}

std::string CPreBalancing::GetWeightPositionKey()
{
    // The key contains the label that SetMachineNameTail takes from the machine name, so that must
    // have run before a stored record is looked up.
    return MakeWeightPositionKey(m_rPage.GetConfigurationNumber(), m_SetLabel);
}

// ---- the guide page's slots of the sub-state ------------------------------------------------

void CPreBalancing::RequestXYValues()
{
    m_rPage.PleaseQueryXYValuesNOW();
}

void CPreBalancing::RepaintMeasurement()
{
    m_rPage.RepaintMeasurement();
}

void CPreBalancing::MeasurementRestarted()
{
    SetMenu(4);
    // The step stays as last notified; the action alone changes.
    Notify(m_Notification.m_Step, CtrimpageNotification::eMeasure);
}

void CPreBalancing::ClearWarning()
{
    SetWarning(0);
}

void CPreBalancing::ShowOutOfLockWarning(WORD, UINT, UINT)
{
    SetWarning(3);
}

void CPreBalancing::ShowRPMWarning(WORD, UINT, UINT)
{
    SetWarning(2);
}

void CPreBalancing::ShowRPMAndLockWarning(WORD, UINT, UINT)
{
    SetWarning(4);
}

void CPreBalancing::OnWarningModeChanged(unsigned warningMode)
{
    m_rPage.WarningModeChanged(static_cast<int>(warningMode));
}

void CPreBalancing::SetWarning(unsigned mode)
{
    // Set before the early return, so that a new percentage in mode 6 arrives even when the mode
    // itself stays the same. Other modes show no percentage.
    m_FailurePercent = mode == 6 ? m_FailurePercentage : 0.0;
    if (mode == m_WarningMode)
        return;
    m_WarningMode = mode;
    OnWarningModeChanged(mode);
}

// ---- events ---------------------------------------------------------------------------------

int CPreBalancing::StartReBalancing(WORD wRPM, int NotLocked, int InvalidRPM)
{
    PB_LOG(PB_LEVEL_FLOW, "StartReBalancing(wRPM=%d, NotLocked=%d, InvalidRPM=%d) called", wRPM, NotLocked, InvalidRPM);
    // The values must be stored before the event is raised, because the event carries just its
    // kind and SetEvent chooses the first re-balancing state from m_bInvalidRPM.
    m_wRPM = wRPM;
    m_bNotLocked = NotLocked;
    m_bInvalidRPM = InvalidRPM;
    m_FailurePercentage = 0.0;
    CStatusView::m_CurrentRPM = wRPM;
    return SetEvent(kStartReBal);
}

void CPreBalancing::AbortBalancing(int reason)
{
    PB_LOG(PB_LEVEL_FLOW, "AbortBalancing()");
    // An abort bypasses SetEvent and so works the same from any state handler; the reason becomes
    // the warning mode shown with state 1.
    EnterFailure(1, static_cast<unsigned>(reason));
}

int CPreBalancing::KeyPressed(int keyAction)
{
    PB_LOG(PB_LEVEL_FLOW, "KeyPressed(keyAction=%s)", KeyActionToString(keyAction));
    if (keyAction < 0 || keyAction >= PreBal::eKeyActionCount)
        return 1;  // logged as "unknown action" above; no state changes
    // Handlers read the key from this member, since SetEvent passes on the kind alone.
    m_KeyAction = keyAction;
    return SetEvent(kKeyPressed);
}

void CPreBalancing::CurrentRPM(WORD wRPM)
{
    PB_LOG(PB_LEVEL_DATA, "CurrentRPM(wRPM=%d)", wRPM);
    // The speed is kept even when the current state ignores the event, so a later start or
    // tolerance check works with the latest value.
    m_wRPM = wRPM;
    CStatusView::m_CurrentRPM = wRPM;
    SetEvent(kRPMChanged);
}

void CPreBalancing::InvalidRPM(int invalidRPM)
{
    PB_LOG(PB_LEVEL_FLOW, "InvalidRPM(InvalidRPM=%d)", invalidRPM);
    m_bInvalidRPM = invalidRPM;
    SetEvent(kInvalidRPMChanged);
}

void CPreBalancing::OutOfLock(int notLocked)
{
    PB_LOG(PB_LEVEL_FLOW, "OutOfLock(NotLocked=%d)", notLocked);
    m_bNotLocked = notLocked;
    SetEvent(kOutOfLockChanged);
}

int CPreBalancing::CommitChanges()
{
    // The table entry is marked as calibrated only after the state's handler has accepted the
    // commit; a refused commit changes neither the entry nor the stored positions.
    const int result = SetEvent(kCommitChanges);
    if (result) {
        m_rBaseTableEntry.SetIsCalibrated(1);
        m_rBaseTableEntry.SetCalibrationDateTime(CTime::GetCurrentTime());
        if (IsWeightRun())
            StoreWeightPositions();
    }
    PB_LOG(PB_LEVEL_FLOW, "CommitChanges() returns: %d", result);
    return result;
}

int CPreBalancing::SetEvent(int kind)
{
    int result = 0;
    try {
        // State 0 is the run before its start. Speed, lock and key events are accepted here
        // without effect, as their values are already in the members; a commit is refused.
        if (m_State == 0) {
            switch (kind) {
            case kNewState:
                // Handlers are given kNewState directly when a state is entered, so it must not
                // arrive here as an event.
                PB_CHECK_FALSE("impossible");
                result = 1;
                break;
            case kStart:
                // The stored positions are loaded before the first state is entered, so that its
                // handler can already look them up.
                if (IsWeightRun())
                    m_rPage.GetWeightPositionStore().Load();
                // A turning spindle starts in state 3, a standing one (speed 0) in state 4. Once
                // the start succeeds the entry counts as uncalibrated, and it stays so until a
                // commit, even if the run is broken off.
                result = HandlePreBalancingState(m_wRPM != 0 ? 3 : 4, kNewState);
                if (result)
                    m_rBaseTableEntry.SetIsCalibrated(0);
                break;
            case kStartReBal:
                // Re-balancing builds on an earlier calibration, so an uncalibrated entry gives 0.
                // Otherwise the branch starts at its state 0 when the speed is invalid and at its
                // state 2 when it is valid.
                result =
                    m_rBaseTableEntry.IsCalibrated() ? HandleReBalancingState(m_bInvalidRPM ? 0 : 2, kNewState) : 0;
                break;
            case kCommitChanges:
                result = 0;
                break;
            default:
                result = 1;
                break;
            }
        } else if (m_State == 1 || m_State == 2) {
            // After a failure, late samples and speed values are swallowed without a log entry.
            result = kind == kCommitChanges ? 0 : 1;
        } else if (m_State <= LastPreBalancingState()) {
            result = HandlePreBalancingState(m_State, kind);
        } else if (m_State < FirstReBalancingState() + 9) {
            // The branch has nine states, handed on as 0 to 8. With one plane it starts at 15, so
            // state 17 becomes branch state 2 and 24 is already invalid.
            result = HandleReBalancingState(m_State - FirstReBalancingState(), kind);
        } else {
            PB_CHECK_FALSE("invalid state: %d", m_State);
            result = 0;
        }
    } catch (const math::matrix_error& error) {
        // A wrongly sized or singular matrix (from the configuration or the measurement) ends
        // the run; the page keeps running.
        PB_LOG(LOGLEVEL_ERROR, "matrix error in state %s: %s", StateName(m_State), error.what());
        // The failure is entered here rather than in the handler, so a handler may be left at any
        // point by a matrix error without cleaning up first.
        EnterFailure(1, 5);
        return 0;
    }
    // A refused commit is a normal answer to the page and is not logged as an invalid event.
    if (result == 0 && kind != kCommitChanges)
        PB_LOG(LOGLEVEL_WARNING, "Invalid Event %s in state %s received", EventName(kind), StateName(m_State));
    return result;
}

// ---- entering states ------------------------------------------------------------------------

int CPreBalancing::EnterState(int state, unsigned advance, unsigned instruction)
{
    // The step must be advanced first, because ChangeState writes it to the log with the state's
    // name.
    SetCurrentStep(m_CurrentStep + advance);
    const int result = ChangeState(state);
    m_InstructionMode = instruction;
    m_WarningMode = 0;
    m_FailurePercent = 0.0;
    // Reported without comparing with the old mode, unlike SetWarning, so the page hears a 0 on
    // each state entered this way.
    OnWarningModeChanged(0);
    return result;
}

void CPreBalancing::SetPhase(int phase)
{
    // The page hears of a phase only when it changes, although ChangeState calls this for each
    // state.
    if (phase == m_Phase)
        return;
    m_Phase = phase;
    m_rPage.SetPhase(phase);
}

int CPreBalancing::ChangeState(int newState)
{
    // Each state has its own log block. The previous one is closed first, so the line with the new
    // state's name stands between the two blocks and heads the new one.
    if (m_LogBlockOpen && g_pLogTrimguide)
        g_pLogTrimguide->LogEndBlock();
    PB_LOG(PB_LEVEL_FLOW, "%s Step(%d/%d)", StateName(newState), static_cast<int>(m_CurrentStep),
           static_cast<int>(m_NumberOfSteps));
    if (g_pLogTrimguide)
        g_pLogTrimguide->LogStartBlock();
    m_LogBlockOpen = g_pLogTrimguide != nullptr;

    // Failure states belong to no phase; otherwise the state's number decides, with all states
    // above the last pre-balancing state counting as re-balancing.
    if (newState == 1 || newState == 2)
        SetPhase(0);
    else
        SetPhase(newState > LastPreBalancingState() ? 2 : 1);

    bool defined = true;
    if (m_State == 1 || m_State == 2) {
        PB_CHECK_FALSE("impossible");
        defined = false;
    } else if (newState != 1 && newState != 2 && !IsTransitionDefined(m_State, newState)) {
        PB_CHECK_FALSE("State transition not defined");
        defined = false;
    }
    // The new state is taken even when the transition is not defined; the return value 0 is the
    // caller's sign of it.
    m_State = newState;
    return defined ? 1 : 0;
}

void CPreBalancing::EnterFailure(int state, unsigned warning)
{
    // Sampling stops before anything else, so the measurement is no longer running when the
    // failure state is entered. The counters are cleared before ChangeState, which therefore logs
    // Step(0/0).
    StopMeasurement();
    m_NumberOfSteps = 0;
    m_CurrentStep = 0;
    ChangeState(state);
    m_InstructionMode = 0;
    if (state == 1) {
        m_FailurePercent = 0.0;
        m_WarningMode = warning;
        // In state 1 the mode is written directly and the page is told of it before the failure
        // notification; a warning of 0 is not reported.
        if (warning != 0)
            OnWarningModeChanged(warning);
    } else {
        m_WarningMode = 0;
        m_FailurePercent = 0.0;
        OnWarningModeChanged(0);
    }
    SetDisplayAll(CPlaneBalancingMethod::eEmpty);
    SetMenu(state == 1 ? 7 : 4);
    Notify(CtrimpageNotification::eFailure, CtrimpageNotification::eNone);
    // State 2 shows its warning last, after the page has been told of the failure. The mode was
    // set to 0 above, so SetWarning sees a change and passes on any warning other than 0.
    if (state == 2)
        SetWarning(warning);
}

void CPreBalancing::FillNotificationWeights()
{
    // The methods all write into the one notification, each filling in its own weights.
    for (auto& method : m_Methods)
        method->GetNotificationWeights(m_Notification);
}

void CPreBalancing::Notify(int step, int action)
{
    // The weights are fetched anew each time, so whoever moves a weight must do so before
    // notifying. Step and action remain in m_Notification afterwards, where the weight keys and
    // the target verdict read the step as the current one.
    FillNotificationWeights();
    m_Notification.m_Step = step;
    m_Notification.m_Action = action;
    m_rPage.trimpageNotification(m_Notification);
}

bool CPreBalancing::RPMInTolerance() const
{
    const UINT target = m_rBaseTableEntry.GetCalibratedRPM();
    const UINT tolerance = m_rBaseTableEntry.GetRPMTolerance();
    // The values are unsigned, so target minus tolerance would wrap to a huge number when the
    // tolerance is larger. Target 300 with tolerance 500 gives 0 to 800; target 6000 with 100
    // gives 5900 to 6100, both ends included.
    const UINT lower = target > tolerance ? target - tolerance : 0;
    return m_wRPM >= lower && m_wRPM <= target + tolerance;
}

void CPreBalancing::SetDisplayAll(int mode)
{
    for (auto& method : m_Methods)
        method->SetDisplayMode(mode);
}

void CPreBalancing::StartMeasuring(int notify)
{
    StartMeasurement(m_wRPM, m_bNotLocked, notify);
}

void CPreBalancing::AddCurrentCoordinates()
{
    for (std::size_t i = 0; i < m_Methods.size(); ++i) {
        // The point is handed over but marked for a restart, so the next sample that
        // MeasuredSample can measure with begins a new average without it.
        m_Methods[i]->m_AveragingState = CPlaneBalancingMethod::eRestartAverage;
        m_Methods[i]->AddMeasurementValue(m_X[i], m_Y[i]);
    }
}

// ---- measured samples -----------------------------------------------------------------------

void CPreBalancing::MeasuredSample(int plane, int x, int y, bool final, int completionMenu, int step)
{
    CPlaneBalancingMethod& method = GetMethod(plane);
    method.AddMeasurementValue(x, y);
    // While measuring is not possible the value still reaches the method, but the average is
    // marked to begin again and neither the mathematics nor the verdict sees the sample.
    if (!CanMeasure()) {
        method.m_AveragingState = CPlaneBalancingMethod::eRestartAverage;
        return;
    }
    if (method.m_AveragingState == CPlaneBalancingMethod::eRestartAverage) {
        // The samples before the settle time are dropped; this one is the first that counts
        // (judging an empty average would report a result of 0 before any measured value).
        method.RestartAverage();
        method.AddMeasurementValue(x, y);
        method.m_AveragingState = CPlaneBalancingMethod::eNormal;
    }
    // The final measurement has no window to complete: each sample renews the verdict on the
    // averages so far.
    if (final) {
        TestTargetUnbalanceAndDisplayWarning(step == CtrimpageNotification::eReBalActive);
        return;
    }
    // The order matters: the mathematics must get each sample, even after its window is complete.
    // The menu comparison then keeps the page from being notified again with each further sample.
    if (MathAddSample(plane, x, y) && GetMenu() != completionMenu) {
        SetMenu(completionMenu);
        Notify(step, CtrimpageNotification::eMeasurementValuesOK);
    }
}

void CPreBalancing::TestTargetUnbalanceAndDisplayWarning(bool rebalancing)
{
    if (!PB_CHECK(CanMeasure(), "invalid state"))
        return;
    const double target = m_rBaseTableEntry.GetTargetUnbalance();
    std::vector<bool> within;
    for (auto& method : m_Methods) {
        double amplitude = 0.0;
        method->GetMovingAverage().GetValues(&amplitude, nullptr, nullptr, nullptr, nullptr);
        // An amplitude exactly on the target still counts as within it.
        within.push_back(amplitude <= target);
    }
    const bool all = std::all_of(within.begin(), within.end(), [](bool w) { return w; });
    int step = 0;
    // One plane over the target is enough to fail the run. With a target of 10 and amplitudes 8
    // and 12, plane 1 is marked within and plane 2 over the target, and the step becomes the
    // over-target one.
    if (all) {
        SetWarning(0);
        for (auto& method : m_Methods)
            method->m_AveragingState = CPlaneBalancingMethod::eWithinTarget;
        step = rebalancing ? CtrimpageNotification::eRebalSuccess : CtrimpageNotification::eSetupSuccess;
    } else {
        SetWarning(8);
        for (std::size_t i = 0; i < m_Methods.size(); ++i)
            m_Methods[i]->m_AveragingState =
                within[i] ? CPlaneBalancingMethod::eWithinTarget : CPlaneBalancingMethod::eOverTarget;
        step = rebalancing ? CtrimpageNotification::eRebalOverTarget : CtrimpageNotification::eSetupOverTarget;
    }
    // This runs for each final sample, so the page is notified only when the verdict differs from
    // the last one sent. It may switch back and forth as the average moves.
    if (step != m_Notification.m_Step)
        Notify(step, m_Notification.m_Action);
}

// ---- weight keys and stored positions -------------------------------------------------------

void CPreBalancing::HandleChangeWeightKeys(int keyAction)
{
    CPlaneBalancingMethod& method = ActiveMethod();
    switch (keyAction) {
    case PreBal::eIncrement:
    case PreBal::eDecrement:
    case PreBal::eNeutralPosition:
    case PreBal::eWeightSelection:
    case PreBal::eStepSelection:
        // These keys go to the method with no increment, and the page gets no notification.
        method.KeyPressed(keyAction, 0);
        return;
    default:
        break;
    }
    // Both range checks rely on the order of the enumeration: a key action inserted between the
    // bounds would be taken for a weight movement.
    if (keyAction >= PreBal::eIncPosWeight1Down && keyAction <= PreBal::eDecPosWeight2Up) {
        int increment = 1;
        // Positions move in steps of 5 during setup and of 1 while re-balancing. Any other step
        // asserts, and the key then moves by 1.
        if (m_Notification.m_Step == CtrimpageNotification::eSetup)
            increment = 5;
        else if (m_Notification.m_Step != CtrimpageNotification::eReBalActive)
            PB_CHECK_FALSE("impossible");
        method.KeyPressed(keyAction, increment);
        // Sent after the method has moved the weight, so that the notification holds the new
        // position.
        Notify(m_Notification.m_Step, CtrimpageNotification::eSetWeights);
    } else if (keyAction >= PreBal::eDecPosActiveWeightDown && keyAction <= PreBal::eIncPosActiveWeightUp) {
        method.KeyPressed(keyAction, 0);
        Notify(m_Notification.m_Step, CtrimpageNotification::eSetWeights);
    }
}

bool CPreBalancing::HasStoredRecordOfThisKind()
{
    CWeightPositionStore& store = m_rPage.GetWeightPositionStore();
    const std::string key = GetWeightPositionKey();
    // A record made with one plane does not serve a two-plane run, nor the reverse, so the
    // record's kind must match the number of methods.
    return store.GetTestPositionsStored(key) && store.GetSinglePlaneRecord(key) == (GetNumberOfPlanes() == 1);
}

void CPreBalancing::TakeNeutralPosition()
{
    if (!IsWeightRun())
        return;
    std::vector<Matrix> angles;
    for (auto& method : m_Methods) {
        int a1 = 0, a2 = 0;
        method->GetWeightAngles(a1, a2);
        // One 2 x 1 column per plane, in the order of the methods: angles 90 and 270 become (90,
        // 270).
        Matrix v(2, 1);
        v(0, 0) = a1;
        v(1, 0) = a2;
        angles.push_back(v);
    }
    SetFirstWeightsOfMath(angles);
}

bool CPreBalancing::AdoptStoredPositions()
{
    CWeightPositionStore& store = m_rPage.GetWeightPositionStore();
    const std::string key = GetWeightPositionKey();
    // Without a record nothing is changed. The record's kind is not compared here;
    // HasStoredRecordOfThisKind does that.
    if (!store.Contains(key))
        return false;
    const WeightPos2Plane& record = store.Get(key);
    std::vector<Matrix> angles = {record.m_Plane1Positions};
    if (GetNumberOfPlanes() == 2)
        angles.push_back(record.m_Plane2Positions);
    // The mathematics and the methods must get the same angles, or the computed correction would
    // refer to other positions than those displayed.
    SetFirstWeightsOfMath(angles);
    for (std::size_t i = 0; i < m_Methods.size(); ++i)
        m_Methods[i]->SetWeightAngles(angles[i]);
    return true;
}

void CPreBalancing::RecordCalibrationSpeed()
{
    CWeightPositionStore& store = m_rPage.GetWeightPositionStore();
    const std::string key = GetWeightPositionKey();
    // An existing record is taken as the base, so that the positions already in it survive when
    // just speed and kind are written.
    WeightPos2Plane record = store.Contains(key) ? store.Get(key) : WeightPos2Plane();
    record.m_RPM = m_wRPM;
    record.m_SinglePlaneRecord = GetNumberOfPlanes() == 1;
    // The qualification is needed: the member function of the same name would otherwise hide the
    // free one that takes a key and a record. The store is then loaded again, as the record was
    // not written through it.
    Trimguide::StoreWeightPositions(key, record);
    store.Load();
}

void CPreBalancing::StoreWeightPositions()
{
    CWeightPositionStore& store = m_rPage.GetWeightPositionStore();
    const std::string key = GetWeightPositionKey();
    // Starting from the existing record keeps the speed that RecordCalibrationSpeed put there. A
    // one-plane run leaves the positions of plane 2 as they were.
    WeightPos2Plane record = store.Contains(key) ? store.Get(key) : WeightPos2Plane();
    record.m_Plane1Positions = m_Methods[0]->GetTestUnbalanceVectorInDeg();
    if (GetNumberOfPlanes() == 2)
        record.m_Plane2Positions = m_Methods[1]->GetTestUnbalanceVectorInDeg();
    record.m_PositionsStored = true;
    record.m_SinglePlaneRecord = GetNumberOfPlanes() == 1;
    Trimguide::StoreWeightPositions(key, record);
}

// ---- compensation methods -------------------------------------------------------------------

std::unique_ptr<CPlaneBalancingMethod> CPreBalancing::MakeMethod(int kind,
                                                                 PreBalDB::CWeightCompensationTableEntry* weightRow,
                                                                 PreBalDB::CScrewCompensationTableEntry* screwRow,
                                                                 int plane)
{
    const UINT samples = m_rBaseTableEntry.GetNumberOfSamples();
    // A screw entry without a screw row falls through to the weight method, which dereferences
    // weightRow; the caller must therefore supply at least the row that ends up being used.
    if (kind == CCompensationTableEntry::eScrewCompensation && screwRow != nullptr)
        return std::make_unique<CScrewBalancingMethod>(*screwRow, plane, samples);
    // The weight methods of both planes get a pointer to the same m_WeightChangeSelection, so a
    // selection made through one is seen by the other.
    return std::make_unique<CWeightBalancingMethod>(*weightRow, m_rPage, plane, samples, m_IgnoreRebalWeights,
                                                    &m_WeightChangeSelection, m_UseOldPrebalancingWeightChangeMenu);
}

int CPreBalancing::StatesMenuForWeightsOrScrews() const
{
    // A single plane with screws is enough for menu 33: kinds (0, 1) give 33, kinds (0, 0) give
    // 32.
    for (int kind : m_MethodKinds)
        if (kind == CCompensationTableEntry::eScrewCompensation)
            return 33;
    return 32;
}

void CPreBalancing::Paint(CDC* pDC, const CRect& rect, int areaBits)
{
    const int h = rect.Height();
    // The status line takes 1/28 of the height but at least 17 pixels. A height of 560 gives 20
    // for it, 93 for the instruction on top and 447 for the methods between them.
    const int e = h < 504 ? 17 : h / 28;
    const CRect instruction(rect.left, rect.top, rect.right, rect.top + h / 6);
    const CRect middle(rect.left, rect.top + h / 6, rect.right, rect.bottom - e);
    const CRect status(rect.left, rect.bottom - e, rect.right, rect.bottom);
    // The instruction is drawn on each call, whatever areaBits asks for.
    CInstructionView::Draw(pDC, instruction);
    if (areaBits & (eAreaMethods | eAreaMeasurement)) {
        // Just the measurement bit alone (8) allows a partial repaint; 10, methods and measurement
        // together, redraws everything.
        const bool redrawAll = areaBits != eAreaMeasurement;
        const int planes = GetNumberOfPlanes();
        for (int i = 0; i < planes; ++i) {
            // Dividing inside the loop keeps a run without methods from dividing by zero.
            const int width = middle.Width() / planes;
            const CRect part(middle.left + i * width, middle.top, middle.left + (i + 1) * width, middle.bottom);
            m_Methods[static_cast<std::size_t>(i)]->Paint(pDC, part, redrawAll);
            if (planes == 2)
                m_Methods[static_cast<std::size_t>(i)]->DrawPlaneCaption(pDC, part, i + 1);
        }
    }
    if (areaBits & eAreaStatus)
        CStatusView::Draw(pDC, status);
}

}  // namespace Trimguide
