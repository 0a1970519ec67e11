// CPlaneBalancingMethod: how the operator corrects one plane (weights on a ring or screws in
// threaded holes), as the run drives it: display mode, moving average of the measured values,
// the correction vector UA, keys, menus, painting and the plane's part of the NC notification.
// Owned by the run; user-interface thread only.
#pragma once

#include "platform/matrix/Matrix.h"
#include "platform/ui/AfxGdi.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/BalancingView.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/PreBalMainWndInterface.h"
#include "vqlib/vqbas/XYMovingAverage.h"

namespace Trimguide {

class CPlaneBalancingMethod {
public:
    enum DisplayMode : int {
        eEmpty = 0,
        eNeutralPosition = 1,
        eInactive = 2,
        eTestUnbalance = 3,
        eUACompensation = 4,
        eMeasurementValues = 5,
    };
    // Averaging state: how the measured value is shown.
    enum AveragingState : int { eNormal = 0, eRestartAverage = 1, eWithinTarget = 2, eOverTarget = 3 };

    CPlaneBalancingMethod(int planeIndex, UINT numberOfSamples);
    virtual ~CPlaneBalancingMethod();
    CPlaneBalancingMethod(const CPlaneBalancingMethod&) = delete;
    CPlaneBalancingMethod& operator=(const CPlaneBalancingMethod&) = delete;

    virtual void SetDisplayMode(int mode) = 0;
    virtual void SetPlainDisplayMode(int mode);
    virtual int GetNeutralPositionMenu(int planes) = 0;
    virtual int GetSetWeightsMenu() = 0;
    virtual int GetTestWeightsExtrasMenu() = 0;
    virtual int GetCommitWeightsExtrasMenu(int planes) = 0;
    virtual int GetCheckWeightsMenu(int planes) = 0;
    // Angles of weight 1 and weight 2 (degrees); (0, 0) for screws.
    virtual math::matrix<double> GetTestUnbalanceVectorInDeg() = 0;
    virtual void SetWeightAngles(const math::matrix<double>& angles) = 0;
    // Realises UA; false when the capacity is not enough (pPerCent, may be null, gets the
    // missing capacity in percent). spreadFlag 0 lets the weight method spread two weights on
    // one angle when IgnoreRebalWeights is set.
    virtual bool SetUA(const math::matrix<double>& UA, double* pPerCent, int spreadFlag) = 0;
    virtual math::matrix<double> GetUA() = 0;
    virtual void SetRotationDirection(int direction) { m_RotationDirection = direction; }
    virtual int GetScalingDirection() = 0;
    virtual int KeyPressed(int keyAction, int increment) = 0;
    // Draws the plane by the display mode (the view of the method).
    virtual void Paint(CDC* pDC, const CRect& rect, bool redrawAll) = 0;
    // Writes the angles and weights of the method's plane; -1 into the entries it does not use.
    virtual void GetNotificationWeights(CtrimpageNotification& notification) = 0;
    virtual void GetWeightAngles(int& rAngle1, int& rAngle2) = 0;

    void AddMeasurementValue(int x, int y);
    void RestartAverage() { m_MovingAverage.Reset(); }
    CXYMovingAverage& GetMovingAverage() { return m_MovingAverage; }
    int GetDisplayMode() const { return m_DisplayMode; }
    int GetPlaneIndex() const { return m_PlaneIndex; }
    // Draws "PB_PLANE_TEXT %d" for the plane number (Arial, height s/24 of the plane's square),
    // bottom-aligned in the paint rectangle moved over the square.
    void DrawPlaneCaption(CDC* pDC, const CRect& rect, int planeNumber);
    static const char* DisplayModeToString(int mode);

    int m_AveragingState = eNormal;

protected:
    // The moving average's values for the view.
    CMeasuredValues MeasuredValues() const;
    // A paint other than of the measured values must redraw everything; says whether to.
    bool CheckRedrawAll(bool bRedrawAll) const;

    CXYMovingAverage m_MovingAverage;
    int m_DisplayMode = eEmpty;
    int m_PlaneIndex;  // 0 plane 1, 1 plane 2
    int m_RotationDirection = 0;
};

}  // namespace Trimguide
