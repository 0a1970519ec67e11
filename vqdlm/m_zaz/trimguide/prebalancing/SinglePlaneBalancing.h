// CSinglePlaneBalancing: the guided pre-balancing of one plane: neutral position, neutral
// measurement, test unbalance and its measurement, the influence coefficients, the correction
// and the final measurement (states 3 to 14), the failure states 1 and 2 and the re-balancing
// branch (states 15 to 23). Created by the guide page with `new` for a single-plane mode and
// deleted by it; user-interface thread only.
#pragma once

#include "vqdlm/m_zaz/trimguide/prebalancing/PreBalancing.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/SinglePlaneBalancingMath.h"

namespace Trimguide {

class CSinglePlaneBalancing : public CPreBalancing {
public:
    enum STATES : int {
        eIdle = 0,
        eFailureWithNoReturn = 1,
        eFailureWithReset = 2,
        eNeutralPosSpindleStop = 3,
        eNeutralPosRemoveWeights = 4,
        eNeutralPosRPMStart = 5,
        eNeutralPosMeasurement = 6,
        eTestUnbalanceSpindleStop = 7,
        eTestUnbalanceSetWeights = 8,
        eTestUnbalanceRPMStart = 9,
        eTestUnbalanceMeasurement = 10,
        ePreBalanceSpindleStop = 11,
        ePreBalanceSetWeights = 12,
        ePreBalanceRPMStart = 13,
        ePreBalanceMeasurement = 14,
        eReBalanceCommitWeights = 15,
        eReBalanceRPMStart1 = 16,
        eReBalanceMeasurement1 = 17,
        eReBalanceSpindleStop = 18,
        eReBalanceSpindleStopCheckWeights = 19,
        eReBalanceSetWeights = 20,
        eReBalanceCheckWeights = 21,
        eReBalanceRPMStart2 = 22,
        eReBalanceMeasurement2 = 23,
    };

    // planeIndex 0: the run takes the values of plane 1, 1: those of plane 2.
    CSinglePlaneBalancing(CPreBalMainWndInterface& page, int planeIndex,
                          PreBalDB::CPreBalBaseTableEntry& rBaseTableEntry, const std::string& setName);
    ~CSinglePlaneBalancing() override;

    int StartPreBalancing(WORD wRPM, int NotLocked, int InvalidRPM) override;
    void CurrentXYValuePlane1(short xValue, short yValue) override;
    void CurrentXYValuePlane2(short xValue, short yValue) override;
    void RestartMeasurement() override;
    void OnXYValue() override;

    static const char* STATESToString(int state);
    static const char* EVENTSToString(int event);
    CSinglePlaneBalancingMath& GetMath() { return *m_pMath; }

protected:
    const char* StateName(int state) const override { return STATESToString(state); }
    const char* EventName(int kind) const override;
    bool IsTransitionDefined(int from, int to) const override;
    int LastPreBalancingState() const override { return ePreBalanceMeasurement; }
    int FirstReBalancingState() const override { return eReBalanceCommitWeights; }
    int HandlePreBalancingState(int state, int kind) override;
    void MathRestartMeasurement() override { m_pMath->RestartMeasurement(); }
    int MathAddSample(int plane, int x, int y) override;
    math::matrix<double> GetStoredUA(int plane) override;
    void SetStoredUA(int plane, const math::matrix<double>& ua) override;
    std::vector<math::matrix<double>> MathRebalance() override;
    CPlaneBalancingMethod& ActiveMethod() override { return GetMethod(0); }
    bool IsWeightRun() const override { return m_MethodKinds[0] == 0; }
    void SetFirstWeightsOfMath(const std::vector<math::matrix<double>>& angles) override;
    int SampleEventOfPlane(int) const override { return kSamplePlane1; }
    bool HandleNeutralExtrasKey(int keyAction) override;
    void MathApplyNeutralPosition() override;
    void SetTestUnbalanceOfMath(int plane) override;

private:
    void TakeXY(short xValue, short yValue);
    int TakeTestResult();

    std::unique_ptr<CSinglePlaneBalancingMath> m_pMath;
    int m_PlaneIndex;
};

}  // namespace Trimguide
