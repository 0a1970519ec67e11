// CPreBalCorrection: the correction mathematics of the pre-balancing procedure and what it keeps
// between the procedure's steps: the one-plane mathematics and the two-plane calculations, the
// screw search and the weight split, the working UA and InvA, the mass positions, and the result
// of building the two-plane matrices at the second test run. Its operations take the averaged
// unbalance vectors and the mass angles of a run, the data set's planes (holes, screws, radii,
// screw weights), and write their results into the data set; which positions the page shows, and
// where, stays with the page window (CorrectionPositions.cpp).
//
// Thread: the host's user-interface thread. Owned by CPreBalWindow, made with it; it reads and
// writes the window's data set, which outlives it.
#pragma once

#include "platform/matrix/Matrix.h"
#include "vqdlm/m_zuv/trimpage/data/PreBalSet.h"
#include "vqdlm/m_zuv/trimpage/math/Calculations.h"
#include "vqdlm/m_zuv/trimpage/math/Compensation.h"
#include "vqdlm/m_zuv/trimpage/math/SinglePlaneMath.h"

#include <memory>

namespace Trimpage {

class CPreBalCorrection {
public:
    explicit CPreBalCorrection(CPreBalSet& set);
    ~CPreBalCorrection();
    CPreBalCorrection(const CPreBalCorrection&) = delete;
    CPreBalCorrection& operator=(const CPreBalCorrection&) = delete;

    // Two planes, the run without test masses: the means of master and slave.
    void SaveInitialRun(const TrimVector& master, const TrimVector& slave);
    // Two planes, the means of test run `n` (2 with plane 1's test masses, 22 with plane 2's) or
    // of the re-balancing run (4), which corrects UA. False only when the re-balancing run found
    // a plane whose vector did not change.
    bool SaveTestRun(int n, const TrimVector& master, const TrimVector& slave);
    // The screws of plane 1 or 2 that best make up `ua` (2 x 1), from the set's holes, screws,
    // radius and screw weights: angles in radians (-1: no screw) and weights.
    void SearchScrews(int plane, const math::matrix<double>& ua, math::matrix<double>& angles,
                      math::matrix<double>& weights);
    // The test masses' angles (degrees) as drawn at procedure step `step`: plane 1's (a1, a2) at
    // steps 9, 11 and 12, plane 2's (b1, b2) at the others.
    void TakeDrawnTestAngles(int step, int a1, int a2, int b1, int b2);
    void SetTwoPlaneCurrentAngles(int a1, int a2, int b1, int b2);
    // Two planes: both planes' mass angles recalculated and stored in the set as its four
    // weight positions.
    void CalculateTwoPlaneWeights();

    // Two planes, at the second test run: the system matrices built from the runs (BuildMatrices).
    void BuildTwoPlaneMatrices();
    // The matrices built at the second test run were singular.
    bool IsSystemSingular() const { return m_nBuildMatricesResult == -1; }

    // The mathematics it owns, which the procedure drives.
    CScrewSearch& ScrewSearch() { return *m_pScrewSearch; }
    const CScrewSearch& ScrewSearch() const { return *m_pScrewSearch; }
    CWeightCompensation& WeightCompensation() { return *m_pWeightCompensation; }
    CSinglePlaneMath& SinglePlaneMath() { return *m_pSinglePlaneMath; }
    const CSinglePlaneMath& SinglePlaneMath() const { return *m_pSinglePlaneMath; }
    CCalculations& Calculations() { return *m_pCalculations; }
    // The working UA (2 x 1, or 4 x 1 with two planes) and InvA of the re-balancing.
    math::matrix<double>& WorkUA() { return m_WorkUA; }
    math::matrix<double>& WorkInvA() { return m_WorkInvA; }
    // Degrees: plane 1's two masses, then plane 2's.
    math::matrix<int>& MassAngles() { return m_MassAngles; }
    const math::matrix<int>& MassAngles() const { return m_MassAngles; }

private:
    std::unique_ptr<CScrewSearch> m_pScrewSearch;
    std::unique_ptr<CWeightCompensation> m_pWeightCompensation;
    std::unique_ptr<CSinglePlaneMath> m_pSinglePlaneMath;
    std::unique_ptr<CCalculations> m_pCalculations;
    math::matrix<double> m_WorkUA{2, 1};
    math::matrix<double> m_WorkInvA{2, 2};
    math::matrix<int> m_MassAngles{4, 1};  // degrees: plane 1's two masses, then plane 2's
    int m_nBuildMatricesResult = 0;        // BuildMatrices of the second two-plane test run (-1 singular)
    CPreBalSet& m_set;
};

}  // namespace Trimpage
