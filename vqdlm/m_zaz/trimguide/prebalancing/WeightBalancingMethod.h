// CWeightBalancingMethod: a plane corrected with two equal weights on a ring: places them for
// the neutral position, the test unbalance and the correction, moves them on the operator's
// keys (keeping them at least 20 degrees apart) and chooses the weight menus. Owned by the run;
// user-interface thread only.
#pragma once

#include "vqdlm/m_zaz/trimguide/prebalancing/PlaneBalancingMethod.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/WeightCompensation.h"
#include "vqdll/plantdata/prebaldb/WeightCompensationTableEntry.h"

class CWeightBalancingMethod : public CPlaneBalancingMethod, public CWeightCompensation {
public:
    // pSelection: the run's weight-change selection word (bit 0: weight 2 active, bit 1: steps
    // of 10 degrees), shared by both planes; not owned.
    CWeightBalancingMethod(const PreBalDB::CWeightCompensationTableEntry& entry, CPreBalMainWndInterface& page,
                           int planeIndex, UINT numberOfSamples, int ignoreRebalWeights, int* pSelection,
                           bool useOldMenu);
    ~CWeightBalancingMethod() override;

    void SetDisplayMode(int mode) override;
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
    void GetNotificationWeights(CtrimpageNotification& notification) override;
    void GetWeightAngles(int& rAngle1, int& rAngle2) override;

    int GetChangeWeightsMenu(bool twoPlanes);

protected:
    CString DisplayText() const override;

private:
    // Keeps the weights at least 20 degrees apart after a move of `step` from (old1, old2).
    void CorrectWeights(int step, int old1, int old2);

    CPreBalMainWndInterface& m_Page;
    int m_AngleWeight1 = 0;  // degrees 0..359
    int m_AngleWeight2 = 90;
    int m_IgnoreRebalWeights;
    int* m_pSelection;  // not owned
    bool m_UseOldMenu;
};
