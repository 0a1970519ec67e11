// CPreBalCorrection: the procedure's runs handed to the mathematics, the screw search of a plane
// and the two-plane mass angles.
#include "vqdlm/m_zuv/trimpage/page/Correction.h"

#include "vqdlm/m_zuv/trimpage/math/TrimMathLog.h"

namespace Trimpage {

// The four mathematics objects are made here and not replaced later, so references from the
// accessors stay valid as long as this object lives.
CPreBalCorrection::CPreBalCorrection(CPreBalSet& set)
    : m_pScrewSearch(std::make_unique<CScrewSearch>()), m_pWeightCompensation(std::make_unique<CWeightCompensation>()),
      m_pSinglePlaneMath(std::make_unique<CSinglePlaneMath>()), m_pCalculations(std::make_unique<CCalculations>()),
      m_set(set)
{
}

CPreBalCorrection::~CPreBalCorrection() = default;

void CPreBalCorrection::SaveInitialRun(const TrimVector& master, const TrimVector& slave)
{
    m_pCalculations->SetInitialRun(master, slave);
    TP_LOG(TP_LEVEL_MATH, "Raw Values: [%10.4lf %10.4lf] [%10.4lf %10.4lf]", master.x, master.y, slave.x, slave.y);
}

// Only runs 2, 22 and 4 are handled; another number, such as 3 or 21, stores nothing and still
// returns true. Runs 2 and 22 are just recorded, while run 4 changes UA at once by the residual
// measured at the current mass positions.
bool CPreBalCorrection::SaveTestRun(int n, const TrimVector& master, const TrimVector& slave)
{
    if (n == 2) {
        m_pCalculations->SetTestRunPlane1(master, slave);
        TP_LOG(TP_LEVEL_MATH, "First Test Run Values: [%10.4lf %10.4lf] [%10.4lf %10.4lf]", master.x, master.y, slave.x,
               slave.y);
    } else if (n == 22) {
        m_pCalculations->SetTestRunPlane2(master, slave);
        TP_LOG(TP_LEVEL_MATH, "Second Test Run Values: [%10.4lf %10.4lf] [%10.4lf %10.4lf]", master.x, master.y,
               slave.x, slave.y);
    } else if (n == 4) {
        TP_LOG(TP_LEVEL_MATH, "Rebal Vector Values: [%10.4lf %10.4lf] [%10.4lf %10.4lf]", master.x, master.y, slave.x,
               slave.y);
        return m_pCalculations->Rebalance(master, slave);
    }
    return true;
}

void CPreBalCorrection::SearchScrews(int plane, const math::matrix<double>& ua, math::matrix<double>& angles,
                                     math::matrix<double>& weights)
{
    // The search is set up afresh from the set on each call, so changed holes, screws or weights
    // count at the next search. A `plane` other than 2 means plane 1.
    const CPreBalSetData& data = m_set.Data();
    const bool second = plane == 2;
    // The cast cuts off decimals: 12.9 holes would count as 12.
    m_pScrewSearch->SetNumberOfHoles(static_cast<int>((second ? data.m_Holes2 : data.m_Holes1).GetValue()));
    m_pScrewSearch->SetNumberOfScrews(static_cast<int>((second ? data.m_Screws2 : data.m_Screws1).GetValue()));
    m_pScrewSearch->SetRadius((second ? data.m_Radius2 : data.m_Radius1).GetValue());
    m_pScrewSearch->SetReferenceWeight(m_set.GetScrewWeightChecked());
    math::matrix<double> screwWeights;
    m_set.GetScrewWeights(screwWeights);
    m_pScrewSearch->SetScrewWeights(screwWeights);
    m_pScrewSearch->Calculate(ua);
    m_pScrewSearch->GetResult(angles, weights);
}

// Only one plane's pair is used in a call; the other pair is ignored. Angles that cancel, such as
// 10 and 190, make that plane's run unusable, and BuildMatrices then returns -1.
void CPreBalCorrection::TakeDrawnTestAngles(int step, int a1, int a2, int b1, int b2)
{
    if (step == 9 || step == 11 || step == 12) {
        m_pCalculations->SetTestWeightAngles(0, a1, a2);
        TP_LOG(TP_LEVEL_MATH, "SetMeasurementWeights@1 called with Angles %d %d", a1, a2);
    } else {
        m_pCalculations->SetTestWeightAngles(1, b1, b2);
        TP_LOG(TP_LEVEL_MATH, "SetMeasurementWeights@2 called with Angles %d %d", b1, b2);
    }
}

void CPreBalCorrection::SetTwoPlaneCurrentAngles(int a1, int a2, int b1, int b2)
{
    m_pCalculations->SetCurrentWeightAngles(a1, a2, b1, b2);
}

void CPreBalCorrection::CalculateTwoPlaneWeights()
{
    // The recalculation has to come first, since the positions read next are copied into the set.
    m_pCalculations->RecalculateWeightAngles();
    math::matrix<int> positions(4, 1);
    m_pCalculations->GetAllWeightAngles(positions);
    m_set.SetWeightPositions(positions);
}

void CPreBalCorrection::BuildTwoPlaneMatrices()
{
    // Kept for IsSystemSingular, which is asked later. It starts at 0, so the system does not
    // count as singular before the first build.
    m_nBuildMatricesResult = m_pCalculations->BuildMatrices();
}

}  // namespace Trimpage
