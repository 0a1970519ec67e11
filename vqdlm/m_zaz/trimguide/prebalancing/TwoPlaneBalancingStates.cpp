// The pre-balancing states 3 to 18 of the two-plane run.
#include "vqdlm/m_zaz/trimguide/prebalancing/TwoPlaneBalancing.h"

#include "vqdlm/m_zaz/trimguide/prebalancing/PrebalancingLog.h"

using Matrix = math::matrix<double>;
using Method = CPlaneBalancingMethod;
using Note = CtrimpageNotification;

namespace {

constexpr int kSetup = Note::eSetup;

enum State : int {
    eNeutralPosSpindleStop = 3,
    eNeutralPosRemoveWeights = 4,
    eNeutralPosRPMStart = 5,
    eNeutralPosMeasurement = 6,
    ePlane1SpindleStop = 7,
    ePlane1SetWeights = 8,
    ePlane1RPMStart = 9,
    ePlane1Measurement = 10,
    ePlane2SpindleStop = 11,
    ePlane2SetWeights = 12,
    ePlane2RPMStart = 13,
    ePlane2Measurement = 14,
    ePreBalanceSpindleStop = 15,
    ePreBalanceSetWeights = 16,
    ePreBalanceRPMStart = 17,
    ePreBalanceMeasurement = 18,
};

}  // namespace

int CTwoPlaneBalancing::HandlePreBalancingState(int state, int kind)
{
    Method& plane1 = GetMethod(0);
    Method& plane2 = GetMethod(1);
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
        if (kind == kSamplePlane1 || kind == kSamplePlane2) {
            const int plane = kind == kSamplePlane1 ? 0 : 1;
            MeasuredSample(plane, m_X[plane], m_Y[plane], final, 0, kSetup);
            return true;
        }
        return false;
    };
    // eExtras and eTogglePlane of the neutral-position states.
    auto neutralExtras = [&] {
        if (key == PreBal::eExtras) {
            plane1.SetPlainDisplayMode(Method::eNeutralPosition);
            plane2.SetDisplayMode(Method::eInactive);
        } else {
            ToggleActivePlane();
        }
        SetMenu(GetActivePlaneMethod().GetNeutralPositionMenu(2));
    };
    auto setTest = [&](int plane) {
        Method& method = GetMethod(plane);
        const Matrix test = method.GetTestUnbalanceVectorInDeg();
        const auto direction = static_cast<unsigned>(method.GetScalingDirection());
        if (plane == 0)
            m_pMath->SetTestUnbalanceVectorCase1(&test, direction);
        else
            m_pMath->SetTestUnbalanceVectorCase2(&test, direction);
    };
    const int unnamed = kind == kCommitChanges ? 0 : 1;

    switch (state) {
    case eNeutralPosSpindleStop:
        if (kind == kNewState) {
            m_NumberOfSteps = 16;
            m_CurrentStep = 0;
            const int result = EnterState(state, 1, 1);
            SetDisplayAll(Method::eNeutralPosition);
            SetDisplayAll(Method::eInactive);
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
            if (key == PreBal::eExtras || key == PreBal::eTogglePlane)
                neutralExtras();
            else if (key == PreBal::ePositionAdoption) {
                if (AdoptStoredPositions())
                    return skipTo(eNeutralPosRPMStart);
            } else
                HandleChangeWeightKeys(key);
            return 1;
        }
        if (kind == kRPMChanged && m_wRPM == 0)
            return enter(eNeutralPosRemoveWeights);
        return unnamed;

    case eNeutralPosRemoveWeights:
        if (kind == kNewState) {
            const bool fromSpindleStop = m_CurrentStep == 1;
            if (!fromSpindleStop) {
                m_NumberOfSteps = 15;
                m_CurrentStep = 0;
            }
            const int result = EnterState(state, 1, 3);
            for (int i = 0; i < 2; ++i) {
                if (weights && fromSpindleStop)
                    GetMethod(i).SetPlainDisplayMode(Method::eNeutralPosition);
                else
                    GetMethod(i).SetDisplayMode(Method::eNeutralPosition);
            }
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
            if (key == PreBal::eExtras || key == PreBal::eTogglePlane)
                neutralExtras();
            else if (key == PreBal::ePositionAdoption)
                AdoptStoredPositions();
            else
                HandleChangeWeightKeys(key);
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
            SetDisplayAll(Method::eInactive);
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
    case ePlane1Measurement:
    case ePlane2Measurement:
        if (kind == kNewState) {
            const int result = EnterState(state, 1, 6);
            SetDisplayAll(Method::eMeasurementValues);
            AddCurrentCoordinates();
            if (state == eNeutralPosMeasurement) {
                m_rBaseTableEntry.SetCalibratedRPM(m_wRPM);
                SetCalibratedRPM(m_wRPM);
                m_TargetRPM = m_wRPM;
            }
            StartMeasuring(1);
            if (state == eNeutralPosMeasurement && weights)
                RecordCalibrationSpeed();
            SetMenu(4);
            Notify(kSetup, Note::eMeasure);
            return result;
        }
        if (kind == kKeyPressed) {
            if (GetMenu() != 0 || key != PreBal::eNext)
                return 1;
            if (state == eNeutralPosMeasurement) {
                m_pMath->ApplyNeutralPositionXYValues();
                StopMeasurement();
                return enter(ePlane1SpindleStop);
            }
            if (state == ePlane2Measurement)
                return TakeTestResult();
            StopMeasurement();
            int status = -1;
            m_pMath->ApplyTestPlusRawUnbalanceXYValuesCase1(status);
            if (status == 0)
                return enter(ePlane2SpindleStop);
            if (status == 1) {
                EnterFailure(2, 5);
                return 1;
            }
            PB_CHECK_FALSE("impossible");
            EnterFailure(1, 1);
            return 1;
        }
        return measuring(false) ? 1 : unnamed;

    case ePlane1SpindleStop:
    case ePlane2SpindleStop: {
        Method& tested = state == ePlane1SpindleStop ? plane1 : plane2;
        Method& other = state == ePlane1SpindleStop ? plane2 : plane1;
        if (kind == kNewState) {
            const int result = EnterState(state, 1, 2);
            tested.SetDisplayMode(Method::eTestUnbalance);
            tested.SetDisplayMode(Method::eInactive);
            other.SetDisplayMode(Method::eInactive);
            SetMenu(4);
            Notify(kSetup, Note::eSpindleStop);
            return result;
        }
        if (kind == kRPMChanged && m_wRPM == 0)
            return enter(state + 1);
        return unnamed;
    }

    case ePlane1SetWeights:
    case ePlane2SetWeights: {
        const int plane = state == ePlane1SetWeights ? 0 : 1;
        Method& tested = GetMethod(plane);
        if (kind == kNewState) {
            const int result = EnterState(state, 1, 7);
            tested.SetPlainDisplayMode(Method::eTestUnbalance);
            GetMethod(1 - plane).SetDisplayMode(Method::eInactive);
            SetMenu(GetActivePlaneMethod().GetSetWeightsMenu());
            Notify(kSetup, Note::eSetWeights);
            return result;
        }
        if (kind == kKeyPressed) {
            if (key == PreBal::eNext) {
                setTest(plane);
                return enter(state + 1);
            }
            if (key == PreBal::eExtras) {
                SetMenu(tested.GetTestWeightsExtrasMenu());
                return 1;
            }
            if (plane == 0)
                PB_CHECK(&GetActivePlaneMethod() == &GetMethod(0), "active plane should be plane 1");
            else
                PB_CHECK(&GetActivePlaneMethod() == &GetMethod(1), "active plane should be plane 2");
            HandleChangeWeightKeys(key);
            return 1;
        }
        if (kind == kInvalidRPMChanged && !m_bInvalidRPM) {
            setTest(plane);
            return skipTo(state + 2);
        }
        return unnamed;
    }

    case ePlane1RPMStart:
    case ePlane2RPMStart:
    case ePreBalanceRPMStart:
        if (kind == kNewState) {
            const int result = EnterState(state, 1, 4);
            SetDisplayAll(Method::eInactive);
            SetMenu(4);
            Notify(kSetup, Note::eSpindleStart);
            if (RPMInTolerance())
                return enter(state + 1);
            return result;
        }
        if ((kind == kRPMChanged && RPMInTolerance()) || (kind == kInvalidRPMChanged && !m_bInvalidRPM))
            return enter(state + 1);
        return unnamed;

    case ePreBalanceSpindleStop:
        if (kind == kNewState) {
            const int result = EnterState(state, 1, 2);
            SetDisplayAll(Method::eInactive);
            SetMenu(4);
            Notify(kSetup, Note::eSpindleStop);
            return result;
        }
        if (kind == kRPMChanged && m_wRPM == 0)
            return enter(ePreBalanceSetWeights);
        return unnamed;

    case ePreBalanceSetWeights:
        if (kind == kNewState) {
            const int result = EnterState(state, 1, 8);
            if (m_FailurePercentage > 0.0)
                SetWarning(6);
            SetDisplayAll(Method::eUACompensation);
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
            SetDisplayAll(Method::eMeasurementValues);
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
