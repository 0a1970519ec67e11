// CScrewBalancingMethod: a plane corrected with screws in equally spaced threaded holes: the
// test screw (the NC's test weight chooses it when the OPC client offers one), the screws that
// realise a correction and their menus. Owned by the run; user-interface thread only (the NC's
// test weight is read synchronously on it).
#pragma once

#include "vqdlm/m_zaz/trimguide/prebalancing/PlaneBalancingMethod.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/ScrewBalancingView.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/ScrewCompensation.h"
#include "vqdll/plantdata/prebaldb/ScrewCompensationTableEntry.h"

namespace Trimguide {

class CScrewBalancingMethod : public CPlaneBalancingMethod, public CScrewBalancingView, public CScrewCompensation {
public:
    CScrewBalancingMethod(const PreBalDB::CScrewCompensationTableEntry& entry, int planeIndex, UINT numberOfSamples);
    ~CScrewBalancingMethod() override;

    void SetDisplayMode(int mode) override;
    int GetNeutralPositionMenu(int planes) override;
    int GetSetWeightsMenu() override { return 33; }
    int GetTestWeightsExtrasMenu() override { return 3; }
    int GetCommitWeightsExtrasMenu(int planes) override { return planes == 2 ? 13 : 12; }
    int GetCheckWeightsMenu(int planes) override { return planes == 2 ? 13 : 12; }
    math::matrix<double> GetTestUnbalanceVectorInDeg() override { return math::matrix<double>(2, 1); }
    void SetWeightAngles(const math::matrix<double>&) override {}
    bool SetUA(const math::matrix<double>& UA, double* pPerCent, int spreadFlag) override;
    math::matrix<double> GetUA() override { return m_UA; }
    int GetScalingDirection() override { return 0; }
    int KeyPressed(int keyAction, int increment) override;
    void SetRotationDirection(int direction) override;
    void Paint(CDC* pDC, const CRect& rect, bool redrawAll) override;
    void GetNotificationWeights(CtrimpageNotification& notification) override;
    void GetWeightAngles(int&, int&) override {}

    const std::vector<CScrew>& GetResultScrews() const { return m_ResultScrews; }
    int GetTestScrewIndex() const { return m_TestScrewIndex; }

private:
    void ShowTestScrew();
    // Chooses the test screw by the NC's test weight when the OPC client is connected and the
    // link names its item; else the test screw stays.
    void TakeTestWeightFromNC();

    double m_ReferenceWeightOfEntry;  // grams per unit of UA, from the configuration
    int m_TestScrewIndex;             // into the screw table; -1 for an empty table
    math::matrix<double> m_UA{2, 1};  // what the current screws realise
    std::vector<CScrew> m_ResultScrews;
};

}  // namespace Trimguide
