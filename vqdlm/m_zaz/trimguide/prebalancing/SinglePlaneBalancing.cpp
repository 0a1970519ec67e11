/*
 * Runs the balancing of a single plane as a sequence of states driven by events. The constructor
 * builds one compensation method and one math object from the database entry and gives both the
 * same rotation direction. Samples of the chosen plane arrive through TakeXY, and keys and other
 * events reach HandlePreBalancingState, which handles the test states itself and leaves the rest
 * to the shared handler. TakeTestResult ends the test measurement and stores the inverse matrix
 * and UA in the entry, from which MathRebalance later reads them, so a test result has to be
 * stored before rebalancing can use it.
 */
#include "vqdlm/m_zaz/trimguide/prebalancing/SinglePlaneBalancing.h"

#include "vqdlm/m_zaz/trimguide/prebalancing/PrebalancingLog.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/internal/EngineShared.h"

#include <algorithm>
#include <utility>

namespace Trimguide {

using Matrix = math::matrix<double>;
using Method = CPlaneBalancingMethod;
using Note = CtrimpageNotification;

CSinglePlaneBalancing::CSinglePlaneBalancing(CPreBalMainWndInterface& page, int planeIndex,
                                             PreBalDB::CPreBalBaseTableEntry& rBaseTableEntry,
                                             const std::string& setName)
    : CPreBalancing(page, rBaseTableEntry, setName), m_PlaneIndex(planeIndex)
{
    PreBalDB::CSinglePlaneBalancingTableEntry* entry = rBaseTableEntry.GetSinglePlane();
    // A missing entry counts as unknown compensation, which leads to the branch below that creates
    // one.
    const int kind =
        entry ? entry->GetUsedCompensationMethod() : PreBalDB::CCompensationTableEntry::eUnknownCompensation;
    if (kind == PreBalDB::CCompensationTableEntry::eScrewCompensation) {
        m_Methods.push_back(MakeMethod(kind, nullptr, &entry->CreateScrewCompensationTableEntry(), planeIndex));
    } else {
        if (kind != PreBalDB::CCompensationTableEntry::eWeightCompensation) {
            PB_CHECK_FALSE("inconsistent database");
            // Replaces a null or unsuitable entry, so the code below can use the pointer without
            // testing it. The plane then continues with weight compensation.
            entry = &rBaseTableEntry.CreateSinglePlane();
        }
        m_Methods.push_back(MakeMethod(0, &entry->CreateWeightCompensationTableEntry(), nullptr, planeIndex));
    }
    m_MethodKinds.push_back(kind);
    m_pMath = std::make_unique<CSinglePlaneBalancingMath>(rBaseTableEntry.GetNumberOfSamples());
    PB_CHECK(rBaseTableEntry.GetSinglePlane(), "invalid database");
    const int direction = entry->GetRotationDirection();
    GetMethod(0).SetRotationDirection(direction);
    m_pMath->SetRotationDirection(static_cast<unsigned>(direction));
    // The scaling direction is asked of the method, not read from the entry, so the method must
    // exist by now. A screw method answers 0.
    m_pMath->SetScalingDirection(static_cast<unsigned>(GetMethod(0).GetScalingDirection()));
    SetMachineNameTail();
}

CSinglePlaneBalancing::~CSinglePlaneBalancing()
{
    m_Methods.clear();
    m_pMath.reset();
}

const char* CSinglePlaneBalancing::STATESToString(int state)
{
    // The position in this list is the state's number, so the order has to follow the state
    // enumeration. The number pairs in IsTransitionDefined use the same numbering: 12 is
    // ePreBalanceSetWeights and 14 is ePreBalanceMeasurement.
    static const char* const names[] = {"eIdle",
                                        "eFailureWithNoReturn",
                                        "eFailureWithReset",
                                        "eNeutralPosSpindleStop",
                                        "eNeutralPosRemoveWeights",
                                        "eNeutralPosRPMStart",
                                        "eNeutralPosMeasurement",
                                        "eTestUnbalanceSpindleStop",
                                        "eTestUnbalanceSetWeights",
                                        "eTestUnbalanceRPMStart",
                                        "eTestUnbalanceMeasurement",
                                        "ePreBalanceSpindleStop",
                                        "ePreBalanceSetWeights",
                                        "ePreBalanceRPMStart",
                                        "ePreBalanceMeasurement",
                                        "eReBalanceCommitWeights",
                                        "eReBalanceRPMStart1",
                                        "eReBalanceMeasurement1",
                                        "eReBalanceSpindleStop",
                                        "eReBalanceSpindleStopCheckWeights",
                                        "eReBalanceSetWeights",
                                        "eReBalanceCheckWeights",
                                        "eReBalanceRPMStart2",
                                        "eReBalanceMeasurement2"};
    if (state >= 0 && state < static_cast<int>(std::size(names)))
        return names[state];
    PB_CHECK_FALSE("impossible");
    return "Invalid state";
}

const char* CSinglePlaneBalancing::EVENTSToString(int event)
{
    // Indexed by this run's own event numbers, which EventName derives from the shared kinds. A
    // new event has to be inserted at its number, or the names after it shift.
    static const char* const names[] = {"eNewState",          "eStarttrimpage",    "eStartReBal",
                                        "eKeyPressed",        "eRPMChanged",       "eXYValueChanged",
                                        "eInvalidRPMChanged", "eOutOfLockChanged", "eCommitChanges"};
    if (event >= 0 && event < static_cast<int>(std::size(names)))
        return names[event];
    PB_CHECK_FALSE("impossible");
    return "Invalid event";
}

const char* CSinglePlaneBalancing::EventName(int kind) const
{
    // The kinds after the one sample event are numbered one lower in this run.
    return EVENTSToString(kind <= kSamplePlane1 ? kind : kind - 1);
}

bool CSinglePlaneBalancing::IsTransitionDefined(int from, int to) const
{
    // Pairs of from and to. Some steps may be left out: 12 goes to 13 to start the spindle or
    // straight to 14 to measure. The pair 23 to 17 closes the loop, so rebalancing can be repeated
    // as often as needed. States 1 and 2, the failures, appear in no pair.
    static const std::pair<int, int> allowed[] = {{0, 3},   {0, 4},   {0, 15},  {0, 16},  {0, 17},  {3, 4},   {3, 5},
                                                  {4, 5},   {5, 6},   {6, 7},   {7, 8},   {8, 9},   {8, 10},  {9, 10},
                                                  {10, 11}, {11, 12}, {12, 13}, {12, 14}, {13, 14}, {14, 17}, {15, 16},
                                                  {15, 17}, {16, 17}, {17, 18}, {17, 19}, {18, 20}, {19, 21}, {20, 21},
                                                  {20, 22}, {20, 23}, {21, 20}, {21, 15}, {22, 23}, {23, 17}};
    // A pair that is not listed is undefined, and that includes a state followed by itself.
    return std::find(std::begin(allowed), std::end(allowed), std::make_pair(from, to)) != std::end(allowed);
}

int CSinglePlaneBalancing::StartPreBalancing(WORD wRPM, int NotLocked, int InvalidRPM)
{
    PB_LOG(PB_LEVEL_FLOW, "CSinglePlaneBalancing::StartPreBalancing(wRPM=%d, NotLocked=%d, InvalidRPM=%d) called", wRPM,
           NotLocked, InvalidRPM);
    // The start values have to be in place before the event, because the states entered by kStart
    // may already depend on speed and lock.
    TakeStartValues(wRPM, NotLocked, InvalidRPM);
    return SetEvent(kStart);
}

void CSinglePlaneBalancing::TakeXY(short xValue, short yValue)
{
    PB_LOG(PB_LEVEL_DATA, "CSinglePlaneBalancing::CurrentXYValue(xValue=%d, yValue=%d)", xValue, yValue);
    // The single plane uses index 0 even when it is the machine's second plane; m_PlaneIndex
    // matters just for choosing which samples are accepted.
    m_X[0] = xValue;
    m_Y[0] = yValue;
    // While CanMeasure() holds, the sample is merely stored here and raises no event from this
    // method. OnXYValue raises the same event.
    if (!CanMeasure())
        SetEvent(kSamplePlane1);
}

void CSinglePlaneBalancing::CurrentXYValuePlane1(short xValue, short yValue)
{
    // Samples of the other plane are dropped, so they cannot overwrite the stored coordinates.
    if (m_PlaneIndex == 0)
        TakeXY(xValue, yValue);
}

void CSinglePlaneBalancing::CurrentXYValuePlane2(short xValue, short yValue)
{
    if (m_PlaneIndex == 1)
        TakeXY(xValue, yValue);
}

void CSinglePlaneBalancing::RestartMeasurement()
{
    m_pMath->RestartMeasurement();
}

void CSinglePlaneBalancing::OnXYValue()
{
    SetEvent(kSamplePlane1);
}

int CSinglePlaneBalancing::MathAddSample(int, int x, int y)
{
    return m_pMath->AddXYValue(x, y);
}

Matrix CSinglePlaneBalancing::GetStoredUA(int)
{
    // CreateSinglePlane serves as the accessor throughout the run. Reading UA back here relies on
    // it returning the entry that was written earlier.
    return m_rBaseTableEntry.CreateSinglePlane().GetUA();
}

void CSinglePlaneBalancing::SetStoredUA(int, const Matrix& ua)
{
    m_rBaseTableEntry.CreateSinglePlane().SetUA(ua);
}

std::vector<Matrix> CSinglePlaneBalancing::MathRebalance()
{
    PreBalDB::CSinglePlaneBalancingTableEntry& entry = m_rBaseTableEntry.CreateSinglePlane();
    // The math object gets the stored matrices before it is asked for a result, so the rebalance
    // builds on the UA kept in the entry. The returned list has one element because there is one
    // plane.
    m_pMath->SetMathMatrices(entry.GetInvA(), entry.GetUA());
    Matrix ua(2, 1);
    m_pMath->GetRebalanceResult(ua);
    return {ua};
}

void CSinglePlaneBalancing::SetFirstWeightsOfMath(const std::vector<Matrix>& angles)
{
    // Reads the first element without a test, so the caller has to pass at least one matrix.
    m_pMath->SetRawUnbalanceVector(angles[0], static_cast<unsigned>(GetMethod(0).GetScalingDirection()));
}

bool CSinglePlaneBalancing::HandleNeutralExtrasKey(int keyAction)
{
    // False tells the caller that the key was not used here.
    if (keyAction != PreBal::eExtras)
        return false;
    Method& method = GetMethod(0);
    method.SetPlainDisplayMode(Method::eNeutralPosition);
    SetMenu(method.GetNeutralPositionMenu(1));
    return true;
}

void CSinglePlaneBalancing::MathApplyNeutralPosition()
{
    m_pMath->ApplyNeutralPositionXYValues();
}

void CSinglePlaneBalancing::SetTestUnbalanceOfMath(int)
{
    const Matrix test = GetMethod(0).GetTestUnbalanceVectorInDeg();
    // The vector and the scaling direction come from the same method, so the math object reads the
    // angles in the sense in which that method counts them.
    m_pMath->SetTestUnbalanceVector(&test, static_cast<unsigned>(GetMethod(0).GetScalingDirection()));
}

int CSinglePlaneBalancing::TakeTestResult()
{
    StopMeasurement();
    Matrix invA(2, 2), ua(2, 1);
    int status = -1;
    m_pMath->GetPrebalanceResult(invA, ua, status);
    // A failed calculation leaves before anything is stored, so the entry keeps its previous
    // matrix and UA.
    if (EnterFailureOfStatus(status))
        return 1;
    m_FailurePercentage = 0.0;
    PreBalDB::CSinglePlaneBalancingTableEntry& entry = m_rBaseTableEntry.CreateSinglePlane();
    entry.SetInvA(invA);
    double percent = 0.0;
    Method& method = GetMethod(0);
    // Stores what the method can really mount, not the ideal vector, which is kept just when SetUA
    // returns false. With one 5 g screw in the table, 5 g per unit, four holes and two screws, a
    // UA of (2, 0) is stored as (1, 1).
    entry.SetUA(method.SetUA(ua, &percent, 1) ? method.GetUA() : ua);
    // For screws, percent tells how far the target exceeds the capacity. In the example above 10 g
    // stand against 7.07 g, which gives about 41 percent. It stays 0 if the method does not write
    // it.
    SetMissingCapacity(percent);
    // Enters the next state directly; the switch has no case for it, so it goes on to the shared
    // handler.
    return HandlePreBalancingState(ePreBalanceSpindleStop, kNewState);
}

int CSinglePlaneBalancing::HandlePreBalancingState(int state, int kind)
{
    // Tells the shared handler which of this run's states play the neutral and prebalancing parts,
    // and that the test's spindle stop follows the neutral part.
    static const SharedStates shared = {
        {eNeutralPosSpindleStop, eNeutralPosRemoveWeights, eNeutralPosRPMStart, eNeutralPosMeasurement, 12, 11},
        eTestUnbalanceSpindleStop,
        {ePreBalanceSpindleStop, ePreBalanceSetWeights, ePreBalanceMeasurement}};
    Method& method = GetMethod(0);
    switch (state) {
    case eTestUnbalanceSpindleStop:
        return HandleSpindleStop(state, kind, &method);
    case eTestUnbalanceSetWeights:
        return HandleTestSetWeights(state, kind, 0);
    case eTestUnbalanceRPMStart:
    case ePreBalanceRPMStart:
        return HandleSpeedStart(state, kind);

    case eTestUnbalanceMeasurement:
        if (kind == kNewState) {
            const int result = EnterState(state, 1, 6);
            // Comes before AddCurrentCoordinates because a screw method empties its moving average
            // on a mode change; anything added to that average earlier would be lost.
            method.SetDisplayMode(Method::eMeasurementValues);
            AddCurrentCoordinates();
            SetMenu(4);
            StartMeasuring(1);
            Notify(kSetup, Note::eMeasure);
            return result;
        }
        if (kind == kKeyPressed) {
            // The state is entered with menu 4, so eNext has no effect until the menu has become
            // 0. Other keys are swallowed by the return of 1 below.
            if (GetMenu() == 0 && m_KeyAction == PreBal::eNext)
                return TakeTestResult();
            return 1;
        }
        // Events that the measuring handler does not take are passed to Unnamed.
        return TakeMeasuringEvent(kind, false) ? 1 : Unnamed(kind);

    default:
        return HandleSharedState(state, kind, shared);
    }
}

}  // namespace Trimguide
