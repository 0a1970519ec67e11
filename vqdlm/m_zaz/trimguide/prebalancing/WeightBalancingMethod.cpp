/*
 * Holds the angles of two equal weights on one plane and turns display modes, computed corrections
 * and operator keys into changes of those angles. A key press makes its first step at once and
 * starts a timer whose later steps go through RepeatTick; both paths end in CorrectWeights, which
 * wraps the angles and keeps the weights apart. SetUA and GetUA convert between the angles and the
 * plane's correction vector. The selection word is shared with the other plane, so switching the
 * active weight or the step size on one plane changes it for both.
 */
#include "vqdlm/m_zaz/trimguide/prebalancing/WeightBalancingMethod.h"

#include "vqdlm/m_zaz/trimguide/prebalancing/PreBalKeyActions.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/PrebalancingLog.h"

#include <cstdlib>

namespace Trimguide {

namespace {

int Wrap(int angle)
{
    // The remainder keeps the sign of the dividend in C++, hence the second step: -10 % 360 is
    // -10, plus 360 gives 350. The outer remainder brings angles that were already positive back
    // below 360.
    return ((angle % 360) + 360) % 360;
}

}  // namespace

CWeightBalancingMethod::CWeightBalancingMethod(const PreBalDB::CWeightCompensationTableEntry& entry,
                                               CPreBalMainWndInterface& page, int planeIndex, UINT numberOfSamples,
                                               int ignoreRebalWeights, int* pSelection, bool useOldMenu)
    : CPlaneBalancingMethod(planeIndex, numberOfSamples),
      CWeightBalancingView(static_cast<int>(entry.GetScalingDirection())),
      CWeightCompensation(entry.GetScalingDirection(), planeIndex), m_Page(page),
      m_IgnoreRebalWeights(ignoreRebalWeights), m_pSelection(pSelection), m_UseOldMenu(useOldMenu)
{
}

CWeightBalancingMethod::~CWeightBalancingMethod()
{
    // The repeat timer calls back into this object, so it has to be stopped before the object is
    // gone.
    StopRepeat();
}

// Neutral position sets fixed angles, while the test unbalance starts from the current ones, so
// entering that mode twice is not the same as once: with an increment of 30, 0/180 becomes 30/180
// and then 0/180 again. The other modes keep the angles.
void CWeightBalancingMethod::SetDisplayMode(int mode)
{
    PB_LOG(PB_LEVEL_FLOW, "CWeightBalancingMethod::SetDisplayMode( Mode=%s) called", DisplayModeToString(mode));
    m_MovingAverage.Reset();
    m_DisplayMode = mode;
    StopRepeat();
    if (mode == eNeutralPosition) {
        m_AngleWeight1 = 0;
        m_AngleWeight2 = 180;
    } else if (mode == eTestUnbalance) {
        // The smaller angle (the second when equal) moves by the increment: away from the other
        // weight when they are 180 degrees or more apart, towards it otherwise.
        const int increment = m_Page.GetWeightIncrement();
        int& moved = m_AngleWeight1 < m_AngleWeight2 ? m_AngleWeight1 : m_AngleWeight2;
        // With an increment of 30, 10/350 becomes 40/350 and the gap across zero grows from 20 to
        // 50 degrees; 100/200 becomes 70/200 and the gap grows from 100 to 130.
        if (std::abs(m_AngleWeight1 - m_AngleWeight2) >= 180)
            moved = Wrap(moved + increment);
        else
            moved = Wrap(moved - increment);
    }
}

void CWeightBalancingMethod::SetPlainDisplayMode(int mode)
{
    CPlaneBalancingMethod::SetPlainDisplayMode(mode);
    StopRepeat();
}

int CWeightBalancingMethod::GetNeutralPositionMenu(int planes)
{
    return GetChangeWeightsMenu(planes == 2);
}

int CWeightBalancingMethod::GetChangeWeightsMenu(bool twoPlanes)
{
    if (m_UseOldMenu)
        return twoPlanes ? 9 : 6;
    // Without a selection word, weight 1 and steps of 1 degree apply. The two selection bits are
    // added to the base number: selection 3 gives menu 23 for two planes and 27 for one.
    const int selection = m_pSelection ? *m_pSelection : 0;
    if (selection < 0 || selection > 3) {
        PB_CHECK_FALSE("impossible");
        return 0;
    }
    return (twoPlanes ? 20 : 24) + selection;
}

math::matrix<double> CWeightBalancingMethod::GetTestUnbalanceVectorInDeg()
{
    PB_LOG(PB_LEVEL_FLOW, "CWeightBalancingMethod::GetTestUnbalanceVectorInDeg() returns (%d, %d)", m_AngleWeight1,
           m_AngleWeight2);
    math::matrix<double> v(2, 1);
    v(0, 0) = m_AngleWeight1;
    v(1, 0) = m_AngleWeight2;
    return v;
}

void CWeightBalancingMethod::SetWeightAngles(const math::matrix<double>& angles)
{
    // The cast drops the fraction towards zero before wrapping, so 359.9 becomes 359 and -10.7
    // becomes 350.
    m_AngleWeight1 = Wrap(static_cast<int>(angles(0, 0)));
    m_AngleWeight2 = Wrap(static_cast<int>(angles(1, 0)));
    m_Page.RepaintAll();
}

bool CWeightBalancingMethod::SetUA(const math::matrix<double>& UA, double* pPerCent, int spreadFlag)
{
    PB_LOG(PB_LEVEL_FLOW, "CWeightBalancingMethod::SetUA(rUA, pPerCentCompensationDifference) called");
    const bool result = UA2Angles(UA, m_AngleWeight1, m_AngleWeight2, pPerCent);
    // Two weights cannot share one place on the ring, so equal angles are spread evenly: 100/100
    // becomes 110/90. The resultant still points to 100 and the gap is exactly the minimum of 20.
    // Without the spread the angles stay equal, which the view handles as a case of its own.
    if (spreadFlag == 0 && m_IgnoreRebalWeights && m_AngleWeight1 == m_AngleWeight2) {
        m_AngleWeight1 = Wrap(m_AngleWeight1 + 10);
        m_AngleWeight2 = Wrap(m_AngleWeight2 - 10);
    }
    return result;
}

// Computed from the angles as they stand now, so key moves and the spread made in SetUA are part
// of the result.
math::matrix<double> CWeightBalancingMethod::GetUA()
{
    math::matrix<double> ua(2, 1);
    PB_CHECK(Angles2UA(m_AngleWeight1, m_AngleWeight2, ua), "Angles2UA failed!!");
    return ua;
}

int CWeightBalancingMethod::KeyPressed(int keyAction, int increment)
{
    PB_LOG(PB_LEVEL_FLOW, "CWeightBalancingMethod::KeyPressed(keyAction=%s) called",
           PreBal::KeyActionToString(keyAction));
    int selection = m_pSelection ? *m_pSelection : 0;
    if (keyAction == PreBal::eWeightSelection || keyAction == PreBal::eStepSelection) {
        // Exclusive-or flips one bit and keeps the other: the weight key turns 2 into 3, the step
        // key turns 2 into 0.
        if (m_pSelection)
            *m_pSelection = selection ^ (keyAction == PreBal::eWeightSelection ? 1 : 2);
        const int menu = m_Page.GetMenu();
        // The current menu tells which set is in use: 20 to 23 are the two-plane menus.
        m_Page.SetMenu(GetChangeWeightsMenu(menu >= 20 && menu <= 23));
        return 1;
    }
    int step = increment;
    const bool second = (selection & 1) != 0;
    // Keys for the active weight are translated into those of weight 1 or 2, so that the switch
    // below handles one set. Their step comes from the selection word and replaces the caller's
    // increment.
    switch (keyAction) {
    case PreBal::eDecPosActiveWeightDown:
        keyAction = second ? PreBal::eDecPosWeight2Down : PreBal::eDecPosWeight1Down;
        step = (selection & 2) ? 10 : 1;
        break;
    case PreBal::eIncPosActiveWeightDown:
        keyAction = second ? PreBal::eIncPosWeight2Down : PreBal::eIncPosWeight1Down;
        step = (selection & 2) ? 10 : 1;
        break;
    case PreBal::eDecPosActiveWeightUp:
        keyAction = second ? PreBal::eDecPosWeight2Up : PreBal::eDecPosWeight1Up;
        step = 1;
        break;
    case PreBal::eIncPosActiveWeightUp:
        keyAction = second ? PreBal::eIncPosWeight2Up : PreBal::eIncPosWeight1Up;
        step = 1;
        break;
    default:
        break;
    }
    const int old1 = m_AngleWeight1;
    const int old2 = m_AngleWeight2;
    switch (keyAction) {
    case PreBal::eIncPosWeight1Down:
    case PreBal::eIncPosWeight2Down:
    case PreBal::eDecPosWeight1Down:
    case PreBal::eDecPosWeight2Down: {
        const bool up = keyAction == PreBal::eIncPosWeight1Down || keyAction == PreBal::eIncPosWeight2Down;
        const bool weight2 = keyAction == PreBal::eIncPosWeight2Down || keyAction == PreBal::eDecPosWeight2Down;
        // StopRepeat clears the repeat weight and step, so it must run before they are set, and
        // they must be set before the timer starts.
        StopRepeat();
        m_RepeatWeight = weight2 ? 2 : 1;
        m_RepeatStep = step;
        m_RepeatDelta = up ? step : -step;
        if (up)
            StartAutoIncrement(kFirstRepeatDelay);
        else
            StartAutoDecrement(kFirstRepeatDelay);
        (weight2 ? m_AngleWeight2 : m_AngleWeight1) += m_RepeatDelta;
        break;
    }
    case PreBal::eIncPosWeight1Up:
    case PreBal::eDecPosWeight1Up:
    case PreBal::eIncPosWeight2Up:
    case PreBal::eDecPosWeight2Up:
        StopRepeat();
        break;
    default:
        break;
    }
    CorrectWeights(step, old1, old2);
    return 1;
}

void CWeightBalancingMethod::Increment()
{
    if (!m_IncrementInProgress)  // the call of the start itself: KeyPressed makes that step
        RepeatTick(+1);
}

void CWeightBalancingMethod::Decrement()
{
    // RepeatTick takes its sign from the caller; m_RepeatDelta serves only the first step in
    // KeyPressed.
    if (!m_DecrementInProgress)
        RepeatTick(-1);
}

void CWeightBalancingMethod::RepeatTick(int direction)
{
    // After StopRepeat the weight is 0, so a late tick moves nothing.
    if (m_RepeatWeight != 1 && m_RepeatWeight != 2)
        return;
    const int old1 = m_AngleWeight1;
    const int old2 = m_AngleWeight2;
    (m_RepeatWeight == 2 ? m_AngleWeight2 : m_AngleWeight1) += direction * m_RepeatStep;
    CorrectWeights(m_RepeatStep, old1, old2);
    m_Page.RepaintAll();
}

void CWeightBalancingMethod::StopRepeat()
{
    StopAutoIncrement();
    StopAutoDecrement();
    m_RepeatWeight = 0;
    m_RepeatStep = 1;
}

// Reduces the difference to the shorter way round the ring, 0 to 180: -30 becomes 330 and then 30,
// -200 becomes 200 and then 160. If the gap is below 20, the weights exchange their old places, so
// the moving weight jumps over the other one. From 100/120, a step of 1 on weight 1 gives 101/120,
// a gap of 19, and the result is 120/100; the next step leads to 121/100.
void CWeightBalancingMethod::CorrectWeights(int step, int old1, int old2)
{
    m_AngleWeight1 = Wrap(m_AngleWeight1);
    m_AngleWeight2 = Wrap(m_AngleWeight2);
    int d = m_AngleWeight2 - m_AngleWeight1;
    if (d < 0)
        d = d > -180 ? d + 360 : std::abs(d);
    if (d > 180)
        d = std::abs(d - 360);
    if (d >= 20)
        return;
    // A gap that was at least 20 before the move can shrink by no more than one step.
    if (d < 20 - step)
        PB_CHECK_FALSE("impossible");
    m_AngleWeight1 = old2;
    m_AngleWeight2 = old1;
}

void CWeightBalancingMethod::GetNotificationWeights(CtrimpageNotification& notification)
{
    int* angles = m_PlaneIndex == 0 ? notification.m_Plane1Angle : notification.m_Plane2Angle;
    int* weights = m_PlaneIndex == 0 ? notification.m_Plane1Weight : notification.m_Plane2Weight;
    angles[0] = m_AngleWeight1;
    angles[1] = m_AngleWeight2;
    // This method has two weights and knows only their angles; the remaining slots get -1, which
    // no wrapped angle can equal.
    angles[2] = -1;
    weights[0] = weights[1] = weights[2] = -1;
}

void CWeightBalancingMethod::GetWeightAngles(int& rAngle1, int& rAngle2)
{
    rAngle1 = m_AngleWeight1;
    rAngle2 = m_AngleWeight2;
}

void CWeightBalancingMethod::SetRotationDirection(int direction)
{
    CPlaneBalancingMethod::SetRotationDirection(direction);
    // The view base keeps its own copy of the direction, which has to follow the method's.
    m_ViewRotationDirection = direction;
}

void CWeightBalancingMethod::Paint(CDC* pDC, const CRect& rect, bool redrawAll)
{
    if (m_DisplayMode == eEmpty || pDC == nullptr)
        return;
    // The view draws from its own copies, so they must be refreshed before its Paint runs.
    m_ViewAngle1 = m_AngleWeight1;
    m_ViewAngle2 = m_AngleWeight2;
    if (m_DisplayMode == eMeasurementValues) {
        const CMeasuredValues values = MeasuredValues();
        CWeightBalancingView::Paint(pDC, rect, &values, redrawAll, m_AveragingState);
        return;
    }
    CWeightBalancingView::Paint(pDC, rect, nullptr, CheckRedrawAll(redrawAll), m_AveragingState);
    if (m_DisplayMode == eInactive)
        PaintInactive(pDC, rect);
}

}  // namespace Trimguide
