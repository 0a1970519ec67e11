#include "vqdlm/m_zaz/trimguide/prebalancing/SinglePlaneBalancing.h"

#include "vqdlm/m_zaz/trimguide/prebalancing/PrebalancingLog.h"

#include <algorithm>
#include <utility>

using Matrix = math::matrix<double>;
using Method = CPlaneBalancingMethod;
using Note = CtrimpageNotification;

namespace {

constexpr int kSetup = Note::eSetup;

}  // namespace

CSinglePlaneBalancing::CSinglePlaneBalancing(CPreBalMainWndInterface& page, int planeIndex,
                                             PreBalDB::CPreBalBaseTableEntry& rBaseTableEntry, const std::string& setName)
    : CPreBalancing(page, rBaseTableEntry, setName), m_PlaneIndex(planeIndex)
{
    PreBalDB::CSinglePlaneBalancingTableEntry* entry = rBaseTableEntry.GetSinglePlane();
    const int kind = entry ? entry->GetUsedCompensationMethod() : PreBalDB::CCompensationTableEntry::eUnknownCompensation;
    if (kind == PreBalDB::CCompensationTableEntry::eScrewCompensation) {
        m_Methods.push_back(MakeMethod(kind, nullptr, &entry->CreateScrewCompensationTableEntry(), planeIndex));
    } else {
        if (kind != PreBalDB::CCompensationTableEntry::eWeightCompensation) {
            PB_CHECK_FALSE("inconsistent database");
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
    static const char* const names[] = {"eNewState",       "eStarttrimpage",     "eStartReBal",
                                        "eKeyPressed",     "eRPMChanged",        "eXYValueChanged",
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
    static const std::pair<int, int> allowed[] = {
        {0, 3},   {0, 4},   {0, 15},  {0, 16},  {0, 17},  {3, 4},   {3, 5},   {4, 5},   {5, 6},   {6, 7},
        {7, 8},   {8, 9},   {8, 10},  {9, 10},  {10, 11}, {11, 12}, {12, 13}, {12, 14}, {13, 14}, {14, 17},
        {15, 16}, {15, 17}, {16, 17}, {17, 18}, {17, 19}, {18, 20}, {19, 21}, {20, 21}, {20, 22}, {20, 23},
        {21, 20}, {21, 15}, {22, 23}, {23, 17}};
    return std::find(std::begin(allowed), std::end(allowed), std::make_pair(from, to)) != std::end(allowed);
}

int CSinglePlaneBalancing::StartPreBalancing(WORD wRPM, int NotLocked, int InvalidRPM)
{
    PB_LOG(PB_LEVEL_FLOW, "CSinglePlaneBalancing::StartPreBalancing(wRPM=%d, NotLocked=%d, InvalidRPM=%d) called", wRPM,
           NotLocked, InvalidRPM);
    m_wRPM = wRPM;
    m_bNotLocked = NotLocked;
    m_bInvalidRPM = InvalidRPM;
    m_FailurePercentage = 0.0;
    CStatusView::m_CurrentRPM = wRPM;
    return SetEvent(kStart);
}

void CSinglePlaneBalancing::TakeXY(short xValue, short yValue)
{
    PB_LOG(PB_LEVEL_DATA, "CSinglePlaneBalancing::CurrentXYValue(xValue=%d, yValue=%d)", xValue, yValue);
    m_X[0] = xValue;
    m_Y[0] = yValue;
    if (!CanMeasure())
        SetEvent(kSamplePlane1);
}

void CSinglePlaneBalancing::CurrentXYValuePlane1(short xValue, short yValue)
{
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
    return m_rBaseTableEntry.CreateSinglePlane().GetUA();
}

void CSinglePlaneBalancing::SetStoredUA(int, const Matrix& ua)
{
    m_rBaseTableEntry.CreateSinglePlane().SetUA(ua);
}

std::vector<Matrix> CSinglePlaneBalancing::MathRebalance()
{
    PreBalDB::CSinglePlaneBalancingTableEntry& entry = m_rBaseTableEntry.CreateSinglePlane();
    m_pMath->SetMathMatrices(entry.GetInvA(), entry.GetUA());
    Matrix ua(2, 1);
    m_pMath->GetRebalanceResult(ua);
    return {ua};
}

void CSinglePlaneBalancing::SetFirstWeightsOfMath(const std::vector<Matrix>& angles)
{
    m_pMath->SetRawUnbalanceVector(angles[0], static_cast<unsigned>(GetMethod(0).GetScalingDirection()));
}

void CSinglePlaneBalancing::SetTestUnbalanceVector()
{
    const Matrix test = GetMethod(0).GetTestUnbalanceVectorInDeg();
    m_pMath->SetTestUnbalanceVector(&test, static_cast<unsigned>(GetMethod(0).GetScalingDirection()));
}

int CSinglePlaneBalancing::TakeTestResult()
{
    StopMeasurement();
    Matrix invA(2, 2), ua(2, 1);
    int status = -1;
    m_pMath->GetPrebalanceResult(invA, ua, status);
    if (status == 1) {
        EnterFailure(2, 5);
        return 1;
    }
    if (status != 0) {
        PB_CHECK_FALSE("impossible");
        EnterFailure(1, 1);
        return 1;
    }
    m_FailurePercentage = 0.0;
    PreBalDB::CSinglePlaneBalancingTableEntry& entry = m_rBaseTableEntry.CreateSinglePlane();
    entry.SetInvA(invA);
    double percent = 0.0;
    Method& method = GetMethod(0);
    entry.SetUA(method.SetUA(ua, &percent, 1) ? method.GetUA() : ua);
    if (percent != 0.0) {
        m_FailurePercentage = percent;
        PB_LOG(LOGLEVEL_WARNING, "Compensation SetUA failed %.2lf%% failure (not enough capacity)", percent);
    }
    return HandlePreBalancingState(ePreBalanceSpindleStop, kNewState);
}

int CSinglePlaneBalancing::HandlePreBalancingState(int state, int kind)
{
    Method& method = GetMethod(0);
    const bool weights = IsWeightRun();
    const int key = m_KeyAction;
    auto enter = [&](int next) { return HandlePreBalancingState(next, kNewState); };
    auto skipTo = [&](int next) {
        SetCurrentStep(m_CurrentStep + 1);
        return enter(next);
    };
    auto rpmStartNotification = [&] {
        SetWarning(m_bNotLocked ? 3 : 0);
        if (m_bNotLocked || m_bInvalidRPM) {
            SetMenu(4);
            Notify(kSetup, Note::eNone);
        } else {
            SetMenu(0);
            Notify(kSetup, Note::eSetSpindleSpeed);
        }
    };
    auto measuring = [&](bool final) {
        if (kind == kRPMChanged || kind == kOutOfLockChanged) {
            FeedSubState();
            return true;
        }
        if (kind == kSamplePlane1) {
            MeasuredSample(0, m_X[0], m_Y[0], final, 0, kSetup);
            return true;
        }
        return false;
    };
    const int unnamed = kind == kCommitChanges ? 0 : 1;

    switch (state) {
    case eNeutralPosSpindleStop:
        if (kind == kNewState) {
            m_NumberOfSteps = 12;
            m_CurrentStep = 0;
            const int result = EnterState(state, 1, 1);
            method.SetDisplayMode(Method::eNeutralPosition);
            method.SetDisplayMode(Method::eInactive);
            SetMenu(!weights ? 14 : (HasStoredRecordOfThisKind() ? 29 : 28));
            Notify(kSetup, Note::eSpindleStop);
            return result;
        }
        if (kind == kKeyPressed) {
            if (key == PreBal::eNeutralPositionAdjusted || (weights && key == PreBal::eNext)) {
                TakeNeutralPosition();
                return skipTo(eNeutralPosRPMStart);
            }
            if (!weights)
                return 1;
            if (key == PreBal::eExtras) {
                method.SetPlainDisplayMode(Method::eNeutralPosition);
                SetMenu(method.GetNeutralPositionMenu(1));
            } else if (key == PreBal::ePositionAdoption) {
                if (AdoptStoredPositions())
                    return skipTo(eNeutralPosRPMStart);
            } else {
                HandleChangeWeightKeys(key);
            }
            return 1;
        }
        if (kind == kRPMChanged && m_wRPM == 0)
            return enter(eNeutralPosRemoveWeights);
        return unnamed;

    case eNeutralPosRemoveWeights:
        if (kind == kNewState) {
            const bool fromSpindleStop = m_CurrentStep == 1;
            if (!fromSpindleStop) {
                m_NumberOfSteps = 11;
                m_CurrentStep = 0;
            }
            const int result = EnterState(state, 1, 3);
            if (weights && fromSpindleStop)
                method.SetPlainDisplayMode(Method::eNeutralPosition);
            else
                method.SetDisplayMode(Method::eNeutralPosition);
            SetMenu(!weights ? 0 : (HasStoredRecordOfThisKind() ? 19 : 30));
            Notify(kSetup, Note::eSetWeights);
            return result;
        }
        if (kind == kKeyPressed) {
            if (key == PreBal::eNext) {
                TakeNeutralPosition();
                return enter(eNeutralPosRPMStart);
            }
            if (!weights)
                return 1;
            if (key == PreBal::eExtras) {
                method.SetPlainDisplayMode(Method::eNeutralPosition);
                SetMenu(method.GetNeutralPositionMenu(1));
            } else if (key == PreBal::ePositionAdoption) {
                AdoptStoredPositions();
            } else {
                HandleChangeWeightKeys(key);
            }
            return 1;
        }
        if (kind == kInvalidRPMChanged && !m_bInvalidRPM) {
            TakeNeutralPosition();
            return enter(eNeutralPosRPMStart);
        }
        return unnamed;

    case eNeutralPosRPMStart:
        if (kind == kNewState) {
            const int result = EnterState(state, 1, 5);
            method.SetDisplayMode(Method::eInactive);
            rpmStartNotification();
            return result;
        }
        if (kind == kKeyPressed) {
            if (key == PreBal::eNext && !m_bInvalidRPM && (!m_bNotLocked || IgnoresOutOfLock()))
                return enter(eNeutralPosMeasurement);
            return 1;
        }
        if (kind == kInvalidRPMChanged || kind == kOutOfLockChanged) {
            rpmStartNotification();
            return 1;
        }
        return unnamed;

    case eNeutralPosMeasurement:
        if (kind == kNewState) {
            const int result = EnterState(state, 1, 6);
            method.SetDisplayMode(Method::eMeasurementValues);
            AddCurrentCoordinates();
            m_rBaseTableEntry.SetCalibratedRPM(m_wRPM);
            SetCalibratedRPM(m_wRPM);
            m_TargetRPM = m_wRPM;
            StartMeasuring(1);
            if (weights)
                RecordCalibrationSpeed();
            SetMenu(4);
            Notify(kSetup, Note::eMeasure);
            return result;
        }
        if (kind == kKeyPressed) {
            if (GetMenu() == 0 && key == PreBal::eNext) {
                m_pMath->ApplyNeutralPositionXYValues();
                StopMeasurement();
                return enter(eTestUnbalanceSpindleStop);
            }
            return 1;
        }
        return measuring(false) ? 1 : unnamed;

    case eTestUnbalanceSpindleStop:
    case ePreBalanceSpindleStop:
        if (kind == kNewState) {
            const int result = EnterState(state, 1, 2);
            if (state == eTestUnbalanceSpindleStop)
                method.SetDisplayMode(Method::eTestUnbalance);
            method.SetDisplayMode(Method::eInactive);
            SetMenu(4);
            Notify(kSetup, Note::eSpindleStop);
            return result;
        }
        if (kind == kRPMChanged && m_wRPM == 0)
            return enter(state + 1);
        return unnamed;

    case eTestUnbalanceSetWeights:
        if (kind == kNewState) {
            const int result = EnterState(state, 1, 7);
            method.SetPlainDisplayMode(Method::eTestUnbalance);
            SetMenu(method.GetSetWeightsMenu());
            Notify(kSetup, Note::eSetWeights);
            return result;
        }
        if (kind == kKeyPressed) {
            if (key == PreBal::eNext) {
                SetTestUnbalanceVector();
                return enter(eTestUnbalanceRPMStart);
            }
            if (key == PreBal::eExtras)
                SetMenu(method.GetTestWeightsExtrasMenu());
            else
                HandleChangeWeightKeys(key);
            return 1;
        }
        if (kind == kInvalidRPMChanged && !m_bInvalidRPM) {
            SetTestUnbalanceVector();
            return skipTo(eTestUnbalanceMeasurement);
        }
        return unnamed;

    case eTestUnbalanceRPMStart:
    case ePreBalanceRPMStart:
        if (kind == kNewState) {
            const int result = EnterState(state, 1, 4);
            method.SetDisplayMode(Method::eInactive);
            SetMenu(4);
            Notify(kSetup, Note::eSpindleStart);
            if (RPMInTolerance())
                return enter(state + 1);
            return result;
        }
        if ((kind == kRPMChanged && RPMInTolerance()) || (kind == kInvalidRPMChanged && !m_bInvalidRPM))
            return enter(state + 1);
        return unnamed;

    case eTestUnbalanceMeasurement:
        if (kind == kNewState) {
            const int result = EnterState(state, 1, 6);
            method.SetDisplayMode(Method::eMeasurementValues);
            AddCurrentCoordinates();
            SetMenu(4);
            StartMeasuring(1);
            Notify(kSetup, Note::eMeasure);
            return result;
        }
        if (kind == kKeyPressed) {
            if (GetMenu() == 0 && key == PreBal::eNext)
                return TakeTestResult();
            return 1;
        }
        return measuring(false) ? 1 : unnamed;

    case ePreBalanceSetWeights:
        if (kind == kNewState) {
            const int result = EnterState(state, 1, 8);
            if (m_FailurePercentage > 0.0)
                SetWarning(6);
            method.SetDisplayMode(Method::eUACompensation);
            SetMenu(0);
            Notify(kSetup, Note::eSetWeights);
            return result;
        }
        if (kind == kKeyPressed)
            return key == PreBal::eNext ? enter(ePreBalanceRPMStart) : 1;
        if (kind == kInvalidRPMChanged && !m_bInvalidRPM)
            return skipTo(ePreBalanceMeasurement);
        return unnamed;

    case ePreBalanceMeasurement:
        if (kind == kNewState) {
            const int result = EnterState(state, 1, 6);
            method.SetDisplayMode(Method::eMeasurementValues);
            AddCurrentCoordinates();
            SetMenu(5);
            StartMeasuring(0);
            FillNotificationWeights();
            m_Notification.m_Action = Note::eMeasure;
            return result;
        }
        if (kind == kKeyPressed) {
            if (key == PreBal::eRebalance) {
                StopMeasurement();
                SetCurrentStep(0);
                return HandleReBalancingState(2, kNewState);
            }
            return 1;
        }
        if (kind == kCommitChanges)
            return 1;
        return measuring(true) ? 1 : unnamed;

    default:
        PB_CHECK_FALSE("invalid state: %d", state);
        return 0;
    }
}
