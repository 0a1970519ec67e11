/*
 * Combines two single-plane calculations into one 4 x 4 system, so that a weight's effect on the
 * opposite plane is taken into account. Each plane object keeps its own samples and holds weight
 * angles under index 0 for its own plane and index 1 for the other. The order is neutral run, test
 * run with weights in plane 1, test run with weights in plane 2, then GetPrebalanceResult(), which
 * builds and inverts the joint matrix. Re-balancing needs only SetMathMatrices() and one new
 * measurement. In all stacked vectors rows 0 and 1 belong to plane 1, rows 2 and 3 to plane 2.
 */
#include "vqdlm/m_zaz/trimguide/prebalancing/TwoPlaneBalancingMath.h"

#include "vqdlm/m_zaz/trimguide/prebalancing/PrebalancingLog.h"
#include "vqdlm/m_zaz/trimguide/prebalancing/internal/EngineShared.h"

#include <cstdint>

namespace Trimguide {

using Prebalancing::DirectionText;

namespace {

math::matrix<double> Stack(const math::matrix<double>& upper, const math::matrix<double>& lower)
{
    math::matrix<double> v(4, 1);
    v(0, 0) = upper(0, 0);
    v(1, 0) = upper(1, 0);
    v(2, 0) = lower(0, 0);
    v(3, 0) = lower(1, 0);
    return v;
}

// The row index first is 0 for plane 1 and 2 for plane 2, the reverse of Stack().
math::matrix<double> Rows(const math::matrix<double>& v, std::size_t first)
{
    math::matrix<double> part(2, 1);
    part(0, 0) = v(first, 0);
    part(1, 0) = v(first + 1, 0);
    return part;
}

}  // namespace

CTwoPlaneBalancingMath::CTwoPlaneBalancingMath(UINT numberOfSamples)
    : m_Plane1(numberOfSamples), m_Plane2(numberOfSamples)
{
}

CTwoPlaneBalancingMath::~CTwoPlaneBalancingMath() = default;

CTwoPlaneBalancingMath::Matrix CTwoPlaneBalancingMath::Mirror(const Matrix& angles)
{
    Matrix mirrored(2, 1);
    for (std::size_t i = 0; i < 2; ++i) {
        const double a = 360.0 - angles(i, 0);
        // Keeps a full turn from appearing as 360: 0 is mirrored to 360 and returned as 0, while
        // 90 becomes 270.
        mirrored(i, 0) = a >= 359.99 ? 0.0 : a;
    }
    return mirrored;
}

void CTwoPlaneBalancingMath::RestartMeasurement()
{
    PB_LOG(PB_LEVEL_FLOW, "CTwoPlaneBalancingMath::RestartMeasurement() called");
    m_Plane1.RestartMeasurement();
    m_Plane2.RestartMeasurement();
}

void CTwoPlaneBalancingMath::SetRotationDirectionPlane1(int direction)
{
    if (direction == 0)
        PB_LOG(PB_LEVEL_FLOW, "CTwoPlaneBalancingMath::SetRotationDirectionPlane1(Plane1 = cw, Plane2 = ccw) called");
    else
        PB_LOG(PB_LEVEL_FLOW, "CTwoPlaneBalancingMath::SetRotationDirectionPlane1(Plane1 = ccw, Plane2 = cw) called");
    m_Plane1.SetRotationDirection(static_cast<unsigned>(direction));
    // The planes must always carry opposite directions, as each uses its own to treat its samples.
    m_Plane2.SetRotationDirection(direction == 0 ? 1u : 0u);
}

int CTwoPlaneBalancingMath::AddXYValuePlane1(int x, int y)
{
    return m_Plane1.AddXYValue(x, y);
}

int CTwoPlaneBalancingMath::AddXYValuePlane2(int x, int y)
{
    return m_Plane2.AddXYValue(x, y);
}

void CTwoPlaneBalancingMath::SetNeutralFirstMeasurementWeights(unsigned directionPlane1, unsigned directionPlane2)
{
    PB_LOG(PB_LEVEL_FLOW, "CTwoPlaneBalancingMath::SetNeutralFirstMeasurementWeights(%s, %s) called",
           DirectionText(directionPlane1), DirectionText(directionPlane2));
    Matrix neutral(2, 1);
    // Only the second angle is set; the first relies on a new matrix being filled with zeros. The
    // pair 0 and 180 is mirrored onto itself, so the result is the same for either direction.
    neutral(1, 0) = 180.0;
    SetFirstMeasurementWeights(neutral, neutral, directionPlane1, directionPlane2);
}

void CTwoPlaneBalancingMath::SetFirstMeasurementWeights(const Matrix& firstPlane1, const Matrix& firstPlane2,
                                                        unsigned directionPlane1, unsigned directionPlane2)
{
    PB_LOG(PB_LEVEL_FLOW, "CTwoPlaneBalancingMath::SetFirstMeasurementWeights(%s, %s) called",
           DirectionText(directionPlane1), DirectionText(directionPlane2));
    // The two planes mirror on opposite values: plane 1 for direction 1, plane 2 for direction 0.
    // Example: angles 30 and 100 in plane 1 with direction 1 become 330 and 260.
    const Matrix plane1 = directionPlane1 == 1 ? Mirror(firstPlane1) : firstPlane1;
    m_Plane1.SetFirstMeasurementWeights(0, plane1);
    // Both plane objects need the angles, since these weights also act on the measurement of the
    // other plane.
    m_Plane2.SetFirstMeasurementWeights(1, plane1);
    const Matrix plane2 = directionPlane2 != 0 ? firstPlane2 : Mirror(firstPlane2);
    m_Plane2.SetFirstMeasurementWeights(0, plane2);
    m_Plane1.SetFirstMeasurementWeights(1, plane2);
}

int CTwoPlaneBalancingMath::ApplyNeutralPositionXYValues()
{
    PB_LOG(PB_LEVEL_FLOW, "CTwoPlaneBalancingMath::ApplyNeutralPositionXYValues() called");
    m_Plane1.SetUnbalance(CPlane::ubtFirst);
    m_Plane2.SetUnbalance(CPlane::ubtFirst);
    return 1;
}

void CTwoPlaneBalancingMath::SetTestUnbalanceVectorCase1(const Matrix* pTest, unsigned direction)
{
    PB_LOG(PB_LEVEL_FLOW, "CTwoPlaneBalancingMath::SetTestUnbalanceVectorCase1(0x%08X, %s) called", AddressOf(pTest),
           DirectionText(direction));
    // With a null pointer the vector keeps its initial content and is still passed on, replacing
    // the angles of an earlier run.
    Matrix v(2, 1);
    if (pTest != nullptr) {
        v = direction == 1 ? Mirror(*pTest) : *pTest;
        PB_DUMP(*pTest, "TestUnbalancePlane1");
        PB_DUMP(v, "Manipulated TestUnbalancePlane1");
    }
    // The weights stand in plane 1, so they are its own weights (index 0) and the cross weights
    // (index 1) of plane 2.
    m_Plane1.SetTestWeightAngles(0, v);
    m_Plane2.SetTestWeightAngles(1, v);
}

void CTwoPlaneBalancingMath::ApplyTestPlusRawUnbalanceXYValuesCase1(int& rStatus)
{
    PB_LOG(PB_LEVEL_FLOW, "CTwoPlaneBalancingMath::ApplyTestPlusRawUnbalanceXYValuesCase1() called");
    // Has to run while the samples of the first test are current: plane 1 sees its own weight,
    // plane 2 the cross effect. The status is always 0 here; validity is judged in
    // GetPrebalanceResult().
    m_Plane1.SetUnbalance(CPlane::ubtSum);
    m_Plane2.SetUnbalance(CPlane::ubtCrossSum);
    rStatus = 0;
}

void CTwoPlaneBalancingMath::SetTestUnbalanceVectorCase2(const Matrix* pTest, unsigned direction)
{
    PB_LOG(PB_LEVEL_FLOW, "CTwoPlaneBalancingMath::SetTestUnbalanceVectorCase2(0x%08X, %s) called", AddressOf(pTest),
           DirectionText(direction));
    Matrix v(2, 1);
    if (pTest != nullptr) {
        v = direction != 0 ? *pTest : Mirror(*pTest);
        PB_DUMP(*pTest, "pTestUnbalancePlane2");
        PB_DUMP(v, "Manipulated TestUnbalancePlane2");
    }
    // Indexes are swapped against case 1, because the weights now stand in plane 2.
    m_Plane1.SetTestWeightAngles(1, v);
    m_Plane2.SetTestWeightAngles(0, v);
}

bool CTwoPlaneBalancingMath::BuildMatrices()
{
    PB_LOG(PB_LEVEL_MATH, "BuildMatrices()");
    // The row of blocks is the measuring plane, the column the plane carrying the weight. Example:
    // br = 1, bc = 0, r = 0, c = 1 fills m_A(2, 1) from the cross matrix of plane 2.
    const Matrix* blocks[2][2] = {{&m_Plane1.GetAlphaDirect(), &m_Plane1.GetAlphaCross()},
                                  {&m_Plane2.GetAlphaCross(), &m_Plane2.GetAlphaDirect()}};
    for (std::size_t br = 0; br < 2; ++br)
        for (std::size_t bc = 0; bc < 2; ++bc)
            for (std::size_t r = 0; r < 2; ++r)
                for (std::size_t c = 0; c < 2; ++c)
                    m_A(br * 2 + r, bc * 2 + c) = (*blocks[br][bc])(r, c);
    PB_DUMP(m_A, "m_A");
    // Only an exact zero counts as singular. In that case m_InvA keeps its previous content and
    // the caller learns of it through the return value.
    if (m_A.Det() == 0.0) {
        PB_LOG(LOGLEVEL_WARNING, "m_A is singular!!");
        return false;
    }
    m_InvA = m_A.Inv();
    PB_DUMP(m_InvA, "m_InvA");
    return true;
}

void CTwoPlaneBalancingMath::CalculateUAValues()
{
    m_RawUnbalance = Stack(m_Plane1.GetRawUnbalance(), m_Plane2.GetRawUnbalance());
    // Solves m_A * m_UA = -m_RawUnbalance, so that the corrections of both planes together cancel
    // the raw unbalance in both.
    m_UA = (-m_InvA) * m_RawUnbalance;
    PB_LOG(PB_LEVEL_MATH, "CalculateUAValues");
    PB_DUMP(m_UA, "m_UA");
}

void CTwoPlaneBalancingMath::GetPrebalanceResult(Matrix& rInvA, Matrix& rUAPlane1, Matrix& rUAPlane2, int& rStatus)
{
    PB_LOG(PB_LEVEL_FLOW, "CTwoPlaneBalancingMath::GetPrebalanceResult() called");
    // The second test run is taken over here, with the roles reversed against case 1: plane 1 now
    // sees the cross effect. This must precede the checks and BuildMatrices(), which use the
    // influence of both runs.
    m_Plane1.SetUnbalance(CPlane::ubtCrossSum);
    m_Plane2.SetUnbalance(CPlane::ubtSum);
    // Test weights that were not moved give no influence: not a valid test run.
    const bool moved = m_Plane1.OwnTestWeightMoved() && m_Plane1.CrossTestWeightMoved() &&
                       m_Plane2.OwnTestWeightMoved() && m_Plane2.CrossTestWeightMoved();
    if (!moved)
        PB_LOG(LOGLEVEL_WARNING, "test weights were not moved: test run not valid");
    const bool regular = BuildMatrices();
    CalculateUAValues();
    rInvA = m_InvA;
    rUAPlane1 = Rows(m_UA, 0);
    rUAPlane2 = Rows(m_UA, 2);
    PB_DUMP(rUAPlane1, "rUAPlane1");
    PB_DUMP(rUAPlane2, "rUAPlane2");
    // The outputs are filled even for status 1 and may then rest on an older inverse, so they
    // count only with status 0.
    rStatus = regular && moved ? 0 : 1;
}

void CTwoPlaneBalancingMath::SetMathMatrices(Matrix InvA, const Matrix& UAPlane1, const Matrix& UAPlane2)
{
    PB_LOG(PB_LEVEL_FLOW, "CTwoPlaneBalancingMath::SetMathMatrices() called");
    m_InvA = std::move(InvA);
    // Must use the same row order as the stored inverse, plane 1 on top.
    m_UA = Stack(UAPlane1, UAPlane2);
    PB_DUMP(m_InvA, "m_InvA");
    PB_DUMP(m_UA, "m_UA");
}

void CTwoPlaneBalancingMath::GetRebalanceResult(Matrix& rUAPlane1, Matrix& rUAPlane2)
{
    PB_LOG(PB_LEVEL_FLOW, "CTwoPlaneBalancingMath::GetRebalanceResult() called");
    // Takes the new samples over as the re-balancing measurement before they are read for k.
    m_Plane1.SetUnbalance(CPlane::ubtRebal);
    m_Plane2.SetUnbalance(CPlane::ubtRebal);
    Matrix k = Stack(m_Plane1.GetFirstMeasurementUnbalance(), m_Plane2.GetFirstMeasurementUnbalance());
    PB_DUMP(m_UA, "m_UA before correction");
    PB_DUMP(k, "K: correction value, measured");
    k = m_InvA * k;
    // The corrected vector replaces the loaded one. If m_InvA * k yields 0.2 in a row where m_UA
    // holds 1.0, 0.8 remains, and a further call would start from 0.8.
    m_UA = m_UA - k;
    PB_DUMP(k, "K: correction value, after InvA ");
    PB_DUMP(m_UA, "m_UA after correction");
    rUAPlane1 = Rows(m_UA, 0);
    rUAPlane2 = Rows(m_UA, 2);
    PB_DUMP(rUAPlane1, "rUAPlane1");
    PB_DUMP(rUAPlane2, "rUAPlane2");
}

}  // namespace Trimguide
