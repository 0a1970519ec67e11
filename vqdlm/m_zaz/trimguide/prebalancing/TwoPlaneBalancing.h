// CTwoPlaneBalancing: the guided pre-balancing of two planes at once: neutral position and
// measurement, a test unbalance in plane 1 and its measurement, then one in plane 2 and its
// measurement, the 4 x 4 influence coefficients, the correction of both planes and the final
// measurement (states 3 to 18), the failure states and the re-balancing branch (19 to 27).
// Each plane has its own method; the weight-change keys work on the active one. Created by the
// guide page with `new` for the two-plane mode and deleted by it; user-interface thread only.
#pragma once

#include "vqdlm/m_zaz/trimguide/prebalancing/PreBalancing.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/TwoPlaneBalancingMath.h"

namespace Trimguide {

class CTwoPlaneBalancing : public CPreBalancing {
public:
    CTwoPlaneBalancing(CPreBalMainWndInterface& page, PreBalDB::CPreBalBaseTableEntry& rBaseTableEntry,
                       const std::string& setName);
    ~CTwoPlaneBalancing() override;

    int StartPreBalancing(WORD wRPM, int NotLocked, int InvalidRPM) override;
    void CurrentXYValuePlane1(short xValue, short yValue) override;
    void CurrentXYValuePlane2(short xValue, short yValue) override;
    void RestartMeasurement() override;
    void OnXYValue() override;

    static const char* STATESToString(int state);
    static const char* EVENTSToString(int event);
    CTwoPlaneBalancingMath& GetMath() { return *m_pMath; }
    // The method whose weights the change keys move (plane 1 when none or both are active).
    CPlaneBalancingMethod& GetActivePlaneMethod();
    bool ToggleActivePlane() override;

protected:
    const char* StateName(int state) const override { return STATESToString(state); }
    const char* EventName(int kind) const override { return EVENTSToString(kind); }
    bool IsTransitionDefined(int from, int to) const override;
    int LastPreBalancingState() const override { return 18; }
    int FirstReBalancingState() const override { return 19; }
    int HandlePreBalancingState(int state, int kind) override;
    void MathRestartMeasurement() override { RestartMeasurement(); }
    int MathAddSample(int plane, int x, int y) override;
    math::matrix<double> GetStoredUA(int plane) override;
    void SetStoredUA(int plane, const math::matrix<double>& ua) override;
    std::vector<math::matrix<double>> MathRebalance() override;
    CPlaneBalancingMethod& ActiveMethod() override { return GetActivePlaneMethod(); }
    bool IsWeightRun() const override { return m_MethodKinds[0] == 0 && m_MethodKinds[1] == 0; }
    void SetFirstWeightsOfMath(const std::vector<math::matrix<double>>& angles) override;
    int SampleEventOfPlane(int plane) const override { return plane == 0 ? kSamplePlane1 : kSamplePlane2; }
    bool HandleNeutralExtrasKey(int keyAction) override;
    void MathApplyNeutralPosition() override;
    void SetTestUnbalanceOfMath(int plane) override;

private:
    void TakeXY(int plane, short xValue, short yValue);
    int TakeTestResult();

    std::unique_ptr<CTwoPlaneBalancingMath> m_pMath;
    bool m_WindowComplete[2] = {false, false};  // per plane, since the last restart
};

}  // namespace Trimguide
