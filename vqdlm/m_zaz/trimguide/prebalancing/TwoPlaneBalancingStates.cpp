// The pre-balancing states 3 to 18 of the two-plane run: their numbers on the steps both runs
// take, the measurements with the test weights, and the two-plane parts of the shared steps.
#include "vqdlm/m_zaz/trimguide/prebalancing/TwoPlaneBalancing.h"

#include "vqdlm/m_zaz/trimguide/prebalancing/PrebalancingLog.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/internal/EngineShared.h"

namespace Trimguide {

using Matrix = math::matrix<double>;
using Method = CPlaneBalancingMethod;
using Note = CtrimpageNotification;

namespace {

// Each of the four phases (neutral position, test on plane 1, test on plane 2, correction) takes
// four consecutive numbers, for spindle stop, weights, speed start and measurement.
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

// Handles the test steps of both planes here and leaves the other states to HandleSharedState,
// which learns this run's state numbers from the table below. Methods are indexed from 0, so plane
// 1 is method 0 and plane 2 is method 1.
int CTwoPlaneBalancing::HandlePreBalancingState(int state, int kind)
{
    static const SharedStates shared = {
        {eNeutralPosSpindleStop, eNeutralPosRemoveWeights, eNeutralPosRPMStart, eNeutralPosMeasurement, 16, 15},
        ePlane1SpindleStop,
        {ePreBalanceSpindleStop, ePreBalanceSetWeights, ePreBalanceMeasurement}};
    switch (state) {
    case ePlane1SpindleStop:
        return HandleSpindleStop(state, kind, &GetMethod(0));
    case ePlane2SpindleStop:
        return HandleSpindleStop(state, kind, &GetMethod(1));
    case ePlane1SetWeights:
        return HandleTestSetWeights(state, kind, 0);
    case ePlane2SetWeights:
        return HandleTestSetWeights(state, kind, 1);
    case ePlane1RPMStart:
    case ePlane2RPMStart:
    case ePreBalanceRPMStart:
        return HandleSpeedStart(state, kind);

    case ePlane1Measurement:
    case ePlane2Measurement:
        if (kind == kNewState) {
            const int result = EnterState(state, 1, 6);
            SetDisplayAll(Method::eMeasurementValues);
            AddCurrentCoordinates();
            StartMeasuring(1);
            SetMenu(4);
            Notify(kSetup, Note::eMeasure);
            return result;
        }
        if (kind == kKeyPressed) {
            // Entering the state set menu 4, so Next counts only once the menu has become 0. Until
            // then, and for other keys, the key is consumed without effect.
            if (GetMenu() != 0 || m_KeyAction != PreBal::eNext)
                return 1;
            if (state == ePlane2Measurement)
                return TakeTestResult();
            // Measuring stops before the math evaluates the plane 1 samples. On a failure status
            // the run goes no further here; otherwise the next state is entered directly with
            // kNewState so that its entry code runs.
            StopMeasurement();
            int status = -1;
            m_pMath->ApplyTestPlusRawUnbalanceXYValuesCase1(status);
            if (EnterFailureOfStatus(status))
                return 1;
            return HandlePreBalancingState(ePlane2SpindleStop, kNewState);
        }
        return TakeMeasuringEvent(kind, false) ? 1 : Unnamed(kind);

    default:
        return HandleSharedState(state, kind, shared);
    }
}

// Returns false for a key it does not know, leaving the menu and both planes as they were. The
// menu is chosen last because it is asked of the active plane, which the toggle has just changed.
bool CTwoPlaneBalancing::HandleNeutralExtrasKey(int keyAction)
{
    if (keyAction == PreBal::eExtras) {
        // The plain variant is used because SetDisplayMode of the weight method would put the
        // weights back to 0 and 180 degrees in this mode.
        GetMethod(0).SetPlainDisplayMode(Method::eNeutralPosition);
        GetMethod(1).SetDisplayMode(Method::eInactive);
    } else if (keyAction == PreBal::eTogglePlane) {
        ToggleActivePlane();
    } else {
        return false;
    }
    SetMenu(GetActivePlaneMethod().GetNeutralPositionMenu(2));
    return true;
}

void CTwoPlaneBalancing::MathApplyNeutralPosition()
{
    m_pMath->ApplyNeutralPositionXYValues();
}

void CTwoPlaneBalancing::SetTestUnbalanceOfMath(int plane)
{
    Method& method = GetMethod(plane);
    // The math takes a pointer, so the vector is held in a local; that address is valid only until
    // this method returns.
    const Matrix test = method.GetTestUnbalanceVectorInDeg();
    const auto direction = static_cast<unsigned>(method.GetScalingDirection());
    if (plane == 0)
        m_pMath->SetTestUnbalanceVectorCase1(&test, direction);
    else
        m_pMath->SetTestUnbalanceVectorCase2(&test, direction);
}

}  // namespace Trimguide
