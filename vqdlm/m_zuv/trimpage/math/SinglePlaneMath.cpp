/*
 * Turns a stream of measured vectors into the compensation vector of one plane. AddSample forms
 * block averages, and Evaluate takes the last finished one as run 0, test run or re-balancing run.
 * Run 0 and the test angles must be in place before the test run is evaluated, and a re-balancing
 * run needs the m_InvA that the test run left.
 */
#include "vqdlm/m_zuv/trimpage/math/SinglePlaneMath.h"

#include "vqdlm/m_zuv/trimpage/math/TrimMathLog.h"

#include <algorithm>
#include <cmath>

namespace Trimpage {

CBaseMath::CBaseMath(int blockSize) : m_blockSize(blockSize)
{
    m_T.Unit();
    m_reference(0, 0) = TrimMath::kUnset;
    m_reference(1, 0) = TrimMath::kUnset;
}

void CBaseMath::AddSample(const math::matrix<double>& v)
{
    m_accumulator = m_accumulator + v;
    if (++m_sampleCount >= m_blockSize) {
        m_average = m_accumulator * (1.0 / m_blockSize);
        m_accumulator.Null();
        m_sampleCount = 0;
    }
}

void CBaseMath::Evaluate(int kind)
{
    switch (kind) {
    case 0:
        // The factor 1/32 applies on top of the block averaging, whatever m_blockSize is: an
        // average of 64 is stored as 2.
        m_V0 = m_average * 0.03125;
        TP_LOG(TP_LEVEL_CALC, "V0 = (%10.4lf %10.4lf)", m_V0(0, 0), m_V0(1, 0));
        break;
    case 1:
        m_V1 = m_average * 0.03125;
        TP_LOG(TP_LEVEL_CALC, "V1 = (%10.4lf %10.4lf)", m_V1(0, 0), m_V1(1, 0));
        // Each step needs the result of the one before; when one fails, m_UA keeps its earlier
        // value.
        if (IsTestRunValid() && BuildMatrixA() && InvertMatrixA())
            CalculateUA();
        break;
    case 3:
        // m_UA must be the vector of the masses mounted during this run. For a run u + alpha * w
        // and m_InvA = 1/alpha the product is u/alpha + w, and subtracting it from w leaves
        // -u/alpha.
        m_V1 = m_InvA * (m_average * 0.03125);
        m_UA = m_UA - m_V1;
        TP_LOG(TP_LEVEL_CALC, "UA = (%10.4lf %10.4lf)", m_UA(0, 0), m_UA(1, 0));
        break;
    default:
        break;
    }
}

bool CBaseMath::IsTestRunValid()
{
    if (!m_transformationUsable || m_V0 == m_reference || m_V1 == m_reference)
        return false;
    m_D = m_V1 - m_V0;
    const double m0 = TrimMath::VectorMagnitude(m_V0(0, 0), m_V0(1, 0));
    const double m1 = TrimMath::VectorMagnitude(m_V1(0, 0), m_V1(1, 0));
    const double a0 = std::atan2(m_V0(1, 0), m_V0(0, 0));
    const double a1 = std::atan2(m_V1(1, 0), m_V1(0, 0));
    // The larger of m0/m1 and m1/m0 above 1.5, written without dividing by a zero length.
    if (m0 > 1.5 * m1 || m1 > 1.5 * m0)
        return true;
    return std::fabs(a0 - a1) > TrimMath::DegToRad(30);
}

bool CBaseMath::CalculateUA()
{
    // m_UA is stored even when the result is false.
    m_UA = -(m_InvA * m_V0);
    TP_LOG(TP_LEVEL_CALC, "UA = (%10.4lf %10.4lf)", m_UA(0, 0), m_UA(1, 0));
    if (m_A.Det() < 0.001)
        return false;
    return TrimMath::VectorMagnitude(m_UA(0, 0), m_UA(1, 0)) <= 2.0;
}

// The mirroring happens here, so SetDirection has to come first.
void CBaseMath::SetTestWeightAngles(const math::matrix<int>& angles)
{
    for (std::size_t i = 0; i < 2; ++i)
        m_testAngles(i, 0) = m_direction == 1 ? 360 - angles(i, 0) : angles(i, 0);
    double c00 = 1;
    double c01 = 0;
    double c10 = 0;
    double c11 = 1;
    m_transformationUsable =
        TrimMath::TestTransformation::Compute(m_testAngles(0, 0), m_testAngles(1, 0), c00, c01, c10, c11);
    m_T(0, 0) = c00;
    m_T(0, 1) = c01;
    m_T(1, 0) = c10;
    m_T(1, 1) = c11;
    if (!m_transformationUsable)
        TP_LOG(TP_LEVEL_MATH, "Test angles %d and %d cancel: no usable test run", m_testAngles(0, 0),
               m_testAngles(1, 0));
}

void CBaseMath::SetCurrentWeightAngles(const math::matrix<int>& angles)
{
    double x = 0;
    double y = 0;
    TrimMath::CurrentPositionsVector(angles(0, 0), angles(1, 0), x, y);
    m_UA(0, 0) = x;
    m_UA(1, 0) = y;
}

void CBaseMath::ResetTransformation()
{
    m_T.Unit();
    m_transformationUsable = true;
}

void CBaseMath::SetUA(const math::matrix<double>& ua)
{
    if (ua.RowNo() == m_UA.RowNo() && ua.ColNo() == m_UA.ColNo())
        m_UA = ua;
}

CSinglePlaneMath::CSinglePlaneMath() : CBaseMath(32) {}

bool CSinglePlaneMath::BuildMatrixA()
{
    // The matrix (a, -b; b, a) multiplies like the complex number a + ib. m_T divides the
    // difference by the test vector: a difference of 2 with both masses at 0 degrees gives a = 1.
    m_D = m_T * (m_V1 - m_V0);
    m_A(0, 0) = m_D(0, 0);
    m_A(0, 1) = -m_D(1, 0);
    m_A(1, 0) = m_D(1, 0);
    m_A(1, 1) = m_D(0, 0);
    return true;
}

bool CSinglePlaneMath::InvertMatrixA()
{
    try {
        // Inv throws before the assignment, so the previous inverse survives.
        m_InvA = m_A.Inv();
    } catch (const math::matrix_error&) {
        TP_LOG(TP_LEVEL_MATH, "A is singular: InvA kept");
        return false;
    }
    return true;
}

}  // namespace Trimpage
