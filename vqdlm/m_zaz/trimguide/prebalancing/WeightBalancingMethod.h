// CWeightBalancingMethod: a plane corrected with two equal weights on a ring: places them for
// the neutral position, the test unbalance and the correction, moves them on the operator's
// keys (keeping them at least 20 degrees apart; a held key repeats, first after 450 ms) and
// chooses the weight menus. Owned by the run; user-interface thread only (the repeat ticks are
// timer messages of that thread).
#pragma once

#include "vqdlm/m_zaz/trimguide/prebalancing/PlaneBalancingMethod.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/WeightBalancingView.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/WeightCompensation.h"
#include "vqdll/plantdata/prebaldb/WeightCompensationTableEntry.h"
#include "vqlib/vqbas/AutoIncDecTimer.h"

namespace Trimguide {

class CWeightBalancingMethod : public CPlaneBalancingMethod,
                               public Base::CAutoIncDecTimer,
                               public CWeightBalancingView,
                               public CWeightCompensation {
public:
    // First repeat of a held weight key, ms.
    static constexpr int kFirstRepeatDelay = 450;

    // pSelection: the run's weight-change selection word (bit 0: weight 2 active, bit 1: steps
    // of 10 degrees), shared by both planes; not owned.
    CWeightBalancingMethod(const PreBalDB::CWeightCompensationTableEntry& entry, CPreBalMainWndInterface& page,
                           int planeIndex, UINT numberOfSamples, int ignoreRebalWeights, int* pSelection,
                           bool useOldMenu);
    ~CWeightBalancingMethod() override;

    void SetDisplayMode(int mode) override;
    void SetPlainDisplayMode(int mode) override;
    int GetNeutralPositionMenu(int planes) override;
    int GetSetWeightsMenu() override { return 32; }
    int GetTestWeightsExtrasMenu() override { return GetChangeWeightsMenu(false); }
    int GetCommitWeightsExtrasMenu(int planes) override { return GetChangeWeightsMenu(planes == 2); }
    int GetCheckWeightsMenu(int planes) override { return GetChangeWeightsMenu(planes == 2); }
    math::matrix<double> GetTestUnbalanceVectorInDeg() override;
    void SetWeightAngles(const math::matrix<double>& angles) override;
    bool SetUA(const math::matrix<double>& UA, double* pPerCent, int spreadFlag) override;
    math::matrix<double> GetUA() override;
    int GetScalingDirection() override { return m_ScalingDirection; }
    int KeyPressed(int keyAction, int increment) override;
    void SetRotationDirection(int direction) override;
    void Paint(CDC* pDC, const CRect& rect, bool redrawAll) override;
    void GetNotificationWeights(CtrimpageNotification& notification) override;
    void GetWeightAngles(int& rAngle1, int& rAngle2) override;

    int GetChangeWeightsMenu(bool twoPlanes);

    // The repeat ticks of a held weight key (the step made when the key went down is done by
    // KeyPressed itself).
    void Increment() override;
    void Decrement() override;

private:
    void StopRepeat();
    void RepeatTick(int direction);
    // Keeps the weights at least 20 degrees apart after a move of `step` from (old1, old2).
    void CorrectWeights(int step, int old1, int old2);

    CPreBalMainWndInterface& m_Page;
    int m_AngleWeight1 = 0;  // degrees 0..359
    int m_AngleWeight2 = 90;
    int m_IgnoreRebalWeights;
    int* m_pSelection;  // not owned
    bool m_UseOldMenu;
    int m_RepeatWeight = 0;  // weight moved by the running repeat: 0 none, 1 weight 1, 2 weight 2
    int m_RepeatDelta = 0;   // signed first step of the running repeat, degrees
    int m_RepeatStep = 1;    // degrees per repeat tick
};

}  // namespace Trimguide
