/*
 * Connects the two-plane balancing sequence with its mathematics, its database entry and one
 * compensation method per plane. Incoming XY values are stored per plane and raised as events;
 * samples then pass through MathAddSample(), which reports completion only when both planes have a
 * full window. After the last test run TakeTestResult() fetches the inverse matrix and both
 * corrections, stores them and moves on to state 15. A re-balancing reads these stored values back
 * through MathRebalance(). The two planes run with opposite rotation directions throughout.
 */
#include "vqdlm/m_zaz/trimguide/prebalancing/TwoPlaneBalancing.h"

#include "vqdlm/m_zaz/trimguide/prebalancing/PrebalancingLog.h"

#include <algorithm>
#include <utility>

namespace Trimguide {

using Matrix = math::matrix<double>;
using Method = CPlaneBalancingMethod;
using PreBalDB::CCompensationTableEntry;

CTwoPlaneBalancing::CTwoPlaneBalancing(CPreBalMainWndInterface& page, PreBalDB::CPreBalBaseTableEntry& rBaseTableEntry,
                                       const std::string& setName)
    : CPreBalancing(page, rBaseTableEntry, setName),
      m_pMath(std::make_unique<CTwoPlaneBalancingMath>(rBaseTableEntry.GetNumberOfSamples()))
{
    PreBalDB::CTwoPlaneBalancingTableEntry* entry = rBaseTableEntry.GetTwoPlane();
    // Plane 1 must be handled first, because the order of m_Methods and m_MethodKinds is the plane
    // index used by GetMethod() and IsWeightRun().
    for (int plane = 0; plane < 2; ++plane) {
        int kind = CCompensationTableEntry::eUnknownCompensation;
        if (entry)
            kind = plane == 0 ? entry->GetPlane1UsedCompensationMethod() : entry->GetPlane2UsedCompensationMethod();
        if (kind == CCompensationTableEntry::eScrewCompensation) {
            auto& row = plane == 0 ? entry->CreatePlane1ScrewCompensationTableEntry()
                                   : entry->CreatePlane2ScrewCompensationTableEntry();
            m_Methods.push_back(MakeMethod(kind, nullptr, &row, plane));
        } else {
            if (kind != CCompensationTableEntry::eWeightCompensation) {
                PB_CHECK_FALSE("inconsistent database");
                // Also covers a missing entry: its kind stays unknown, so plane 1 arrives here and
                // creates the entry that plane 2 and the rotation direction below are read from.
                entry = &rBaseTableEntry.CreateTwoPlane();
            }
            auto& row = plane == 0 ? entry->CreatePlane1WeightCompensationTableEntry()
                                   : entry->CreatePlane2WeightCompensationTableEntry();
            m_Methods.push_back(MakeMethod(0, &row, nullptr, plane));
        }
        m_MethodKinds.push_back(kind);
    }
    PB_CHECK(rBaseTableEntry.GetTwoPlane(), "invalid database");
    // The stored direction belongs to plane 1, and plane 2 takes the opposite. A stored 0 gives 0
    // and 1, any other value gives 1 and 0; the mathematics derives its own pair from the same
    // value.
    const int r = entry->GetRotationDirection();
    GetMethod(0).SetRotationDirection(r != 0 ? 1 : 0);
    GetMethod(1).SetRotationDirection(r != 0 ? 0 : 1);
    m_pMath->SetRotationDirectionPlane1(r);
    SetMachineNameTail();
}

CTwoPlaneBalancing::~CTwoPlaneBalancing()
{
    // Releases the mathematics before the methods. m_Methods is inherited, so without the explicit
    // clear the methods would live on until the base class is destroyed.
    m_pMath.reset();
    m_Methods.clear();
}

const char* CTwoPlaneBalancing::STATESToString(int state)
{
    // The index is the state number, so the order is binding: 3 to 18 are the pre-balancing, 19 to
    // 27 the re-balancing. A name inserted in the middle would shift all later ones.
    static const char* const names[] = {"Idle",
                                        "FailureWithNoReturn",
                                        "FailureWithReset",
                                        "NeutralPosSpindleStop",
                                        "NeutralPosRemoveWeights",
                                        "NeutralPosRPMStart",
                                        "NeutralPosMeasurement",
                                        "Plane1TestUnbalanceSpindleStop",
                                        "Plane1TestUnbalanceSetWeights",
                                        "Plane1TestUnbalanceRPMStart",
                                        "Plane1TestUnbalanceMeasurement",
                                        "Plane2TestUnbalanceSpindleStop",
                                        "Plane2TestUnbalanceSetWeights",
                                        "Plane2TestUnbalanceRPMStart",
                                        "Plane2TestUnbalanceMeasurement",
                                        "PreBalanceSpindleStop",
                                        "PreBalanceSetWeights",
                                        "PreBalanceRPMStart",
                                        "PreBalanceMeasurement",
                                        "ReBalanceCommitWeights",
                                        "ReBalanceRPMStart1",
                                        "ReBalanceMeasurement1",
                                        "ReBalanceSpindleStop",
                                        "eReBalanceSpindleStopCheckWeights",
                                        "ReBalanceSetWeights",
                                        "eReBalanceCheckWeights",
                                        "ReBalanceRPMStart2",
                                        "ReBalanceMeasurement2"};
    if (state >= 0 && state < static_cast<int>(std::size(names)))
        return names[state];
    PB_CHECK_FALSE("impossible");
    return "invalid state";
}

const char* CTwoPlaneBalancing::EVENTSToString(int event)
{
    // Indexed by the event number, so the order has to follow the event constants.
    static const char* const names[] = {
        "eNewState",         "eStarttrimpage",        "eStartReBal",           "eKeyPressed",
        "eRPMChanged",       "ePlane1XYValueChanged", "ePlane2XYValueChanged", "eInvalidRPMChanged",
        "eOutOfLockChanged", "eCommitChanges"};
    if (event >= 0 && event < static_cast<int>(std::size(names)))
        return names[event];
    PB_CHECK_FALSE("impossible");
    return "invalid event";
}

bool CTwoPlaneBalancing::IsTransitionDefined(int from, int to) const
{
    // Pairs of (from, to). Some steps may be skipped, such as 3 to 5 without removing weights or 8
    // to 10 without a separate spindle start. The pair 27 to 21 closes the loop for repeated
    // re-balancing, and 18 to 21 enters it straight from the final measurement. The failure states
    // 1 and 2 appear in no pair.
    static const std::pair<int, int> allowed[] = {
        {0, 3},   {0, 4},   {0, 19},  {0, 20},  {0, 21},  {3, 4},   {3, 5},   {4, 5},   {5, 6},   {6, 7},
        {7, 8},   {8, 9},   {8, 10},  {9, 10},  {10, 11}, {11, 12}, {12, 13}, {12, 14}, {13, 14}, {14, 15},
        {15, 16}, {16, 17}, {16, 18}, {17, 18}, {18, 21}, {19, 20}, {19, 21}, {20, 21}, {21, 22}, {21, 23},
        {22, 24}, {23, 25}, {24, 25}, {24, 26}, {24, 27}, {25, 24}, {25, 19}, {26, 27}, {27, 21}};
    return std::find(std::begin(allowed), std::end(allowed), std::make_pair(from, to)) != std::end(allowed);
}

int CTwoPlaneBalancing::StartPreBalancing(WORD wRPM, int NotLocked, int InvalidRPM)
{
    PB_LOG(PB_LEVEL_FLOW, "CTwoPlaneBalancing::StartPreBalancing(wRPM=%d, NotLocked=%d, InvalidRPM=%d) called", wRPM,
           NotLocked, InvalidRPM);
    // The start values have to be in place before the start event is raised at the end.
    TakeStartValues(wRPM, NotLocked, InvalidRPM);
    // Applies only if both planes use weights; with a screw plane in the run the mathematics gets
    // no neutral weight positions here.
    if (IsWeightRun())
        m_pMath->SetNeutralFirstMeasurementWeights(static_cast<unsigned>(GetMethod(0).GetScalingDirection()),
                                                   static_cast<unsigned>(GetMethod(1).GetScalingDirection()));
    return SetEvent(kStart);
}

void CTwoPlaneBalancing::TakeXY(int plane, short xValue, short yValue)
{
    PB_LOG(PB_LEVEL_DATA, "CTwoPlaneBalancing::CurrentXYValuePlane%d(xValue=%d, yValue=%d)", plane + 1, xValue, yValue);
    m_X[plane] = xValue;
    m_Y[plane] = yValue;
    // The values are stored in either case. While CanMeasure() holds, no event is raised here;
    // OnXYValue() raises the events for both planes.
    if (!CanMeasure())
        SetEvent(SampleEventOfPlane(plane));
}

void CTwoPlaneBalancing::CurrentXYValuePlane1(short xValue, short yValue)
{
    TakeXY(0, xValue, yValue);
}

void CTwoPlaneBalancing::CurrentXYValuePlane2(short xValue, short yValue)
{
    TakeXY(1, xValue, yValue);
}

void CTwoPlaneBalancing::RestartMeasurement()
{
    // The flags must fall together with the windows. A flag left set would let the next
    // measurement end as soon as the other plane is full.
    m_WindowComplete[0] = m_WindowComplete[1] = false;
    m_pMath->RestartMeasurement();
}

void CTwoPlaneBalancing::OnXYValue()
{
    SetEvent(kSamplePlane1);
    SetEvent(kSamplePlane2);
}

int CTwoPlaneBalancing::MathAddSample(int plane, int x, int y)
{
    const int complete = plane == 0 ? m_pMath->AddXYValuePlane1(x, y) : m_pMath->AddXYValuePlane2(x, y);
    // Example: with plane 1 full and plane 2 one sample short the result is 0; the next sample of
    // plane 2 makes it 1.
    m_WindowComplete[plane] = complete != 0;
    // The measurement is complete once the windows of both planes are.
    return m_WindowComplete[0] && m_WindowComplete[1] ? 1 : 0;
}

Matrix CTwoPlaneBalancing::GetStoredUA(int plane)
{
    PreBalDB::CTwoPlaneBalancingTableEntry& entry = m_rBaseTableEntry.CreateTwoPlane();
    return plane == 0 ? entry.GetUAPlane1() : entry.GetUAPlane2();
}

void CTwoPlaneBalancing::SetStoredUA(int plane, const Matrix& ua)
{
    // Relies on CreateTwoPlane() handing back the same entry each time, since the inverse matrix
    // and the two UA vectors are written through separate calls.
    PreBalDB::CTwoPlaneBalancingTableEntry& entry = m_rBaseTableEntry.CreateTwoPlane();
    if (plane == 0)
        entry.SetUAPlane1(ua);
    else
        entry.SetUAPlane2(ua);
}

std::vector<Matrix> CTwoPlaneBalancing::MathRebalance()
{
    PreBalDB::CTwoPlaneBalancingTableEntry& entry = m_rBaseTableEntry.CreateTwoPlane();
    // Loaded anew for every re-balancing, because GetRebalanceResult() changes the UA held by the
    // mathematics. Without this a second call would correct an already corrected vector.
    m_pMath->SetMathMatrices(entry.GetInvA(), entry.GetUAPlane1(), entry.GetUAPlane2());
    Matrix ua1(2, 1), ua2(2, 1);
    m_pMath->GetRebalanceResult(ua1, ua2);
    return {ua1, ua2};
}

// The vector must hold two entries, plane 1 first; the size is not checked here.
void CTwoPlaneBalancing::SetFirstWeightsOfMath(const std::vector<Matrix>& angles)
{
    m_pMath->SetFirstMeasurementWeights(angles[0], angles[1], static_cast<unsigned>(GetMethod(0).GetScalingDirection()),
                                        static_cast<unsigned>(GetMethod(1).GetScalingDirection()));
}

CPlaneBalancingMethod& CTwoPlaneBalancing::GetActivePlaneMethod()
{
    // Being not inactive is not enough: a plane counts only in one of these three modes, in which
    // weights are displayed for moving. In any other combination the fallback is plane 1, so
    // callers get a usable reference in every case.
    auto shows = [](Method& m) {
        const int mode = m.GetDisplayMode();
        return mode == Method::eNeutralPosition || mode == Method::eTestUnbalance || mode == Method::eUACompensation;
    };
    Method& plane1 = GetMethod(0);
    Method& plane2 = GetMethod(1);
    if (plane2.GetDisplayMode() == Method::eInactive && shows(plane1))
        return plane1;
    if (plane1.GetDisplayMode() == Method::eInactive && shows(plane2))
        return plane2;
    PB_CHECK_FALSE("no plane for UA compensation is active");
    return plane1;
}

bool CTwoPlaneBalancing::ToggleActivePlane()
{
    Method& plane1 = GetMethod(0);
    Method& plane2 = GetMethod(1);
    const bool inactive1 = plane1.GetDisplayMode() == Method::eInactive;
    const bool inactive2 = plane2.GetDisplayMode() == Method::eInactive;
    // Exactly one plane has to be inactive; otherwise nothing is changed and the caller gets
    // false.
    if (inactive1 == inactive2) {
        PB_CHECK_FALSE("inconsistency when toggling planes - no or both planes are currently active");
        return false;
    }
    if (inactive1) {
        // The mode must be copied before the other plane is switched off, or eInactive would be
        // copied. Example: plane 1 inactive and plane 2 in eUACompensation end up exchanged.
        plane1.SetPlainDisplayMode(plane2.GetDisplayMode());
        plane2.SetDisplayMode(Method::eInactive);
    } else {
        plane2.SetPlainDisplayMode(plane1.GetDisplayMode());
        plane1.SetDisplayMode(Method::eInactive);
    }
    return true;
}

// Ends the last test run: evaluates it, stores the result and enters the pre-balance states.
int CTwoPlaneBalancing::TakeTestResult()
{
    StopMeasurement();
    Matrix invA(4, 4), ua1(2, 1), ua2(2, 1);
    int status = -1;
    m_pMath->GetPrebalanceResult(invA, ua1, ua2, status);
    // On a failed run the method leaves before anything is stored, so the earlier inverse matrix
    // and UA vectors stay in the database entry.
    if (EnterFailureOfStatus(status))
        return 1;
    m_FailurePercentage = 0.0;
    PreBalDB::CTwoPlaneBalancingTableEntry& entry = m_rBaseTableEntry.CreateTwoPlane();
    entry.SetInvA(invA);
    double worst = 0.0;
    const Matrix* computed[2] = {&ua1, &ua2};
    for (int plane = 0; plane < 2; ++plane) {
        double percent = 0.0;
        Method& method = GetMethod(plane);
        // The condition is evaluated first, so GetUA() reads what SetUA() has just set. If the
        // method accepts the vector, its own version is stored, otherwise the computed one.
        SetStoredUA(plane, method.SetUA(*computed[plane], &percent, 1) ? method.GetUA() : *computed[plane]);
        // The plane with the larger shortfall decides: 0 and 12.5 percent are reported as 12.5.
        worst = std::max(worst, percent);
    }
    SetMissingCapacity(worst);
    return HandlePreBalancingState(15, kNewState);
}

}  // namespace Trimguide
