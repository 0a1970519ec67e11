/*
 * Keeps the runs of one sensor and derives from them how the plane answers to test masses. SetRun
 * subtracts the initial run from a test run and scales the difference with the matrix that
 * SetTestWeightAngles stored, so those angles must be set before the run. Once all three runs are
 * present, the differences become the response matrices that GetResponseMatrix delivers. In the
 * other direction, a UA vector set from outside is turned into the angles of two equal masses.
 */
#include "vqdlm/m_zuv/trimpage/math/PlaneMath.h"

#include "vqdlm/m_zuv/trimpage/math/TrimMathLog.h"

#include <cmath>

namespace Trimpage {

// With unit matrices, test differences pass through unchanged until test angles are set.
CPlaneMath::CPlaneMath()
{
    m_M1.Unit();
    m_M2.Unit();
}

// One component equal to the marker is enough to make the whole run count as unset.
bool CPlaneMath::IsSet(const Vec& v)
{
    return v.x != TrimMath::kUnset && v.y != TrimMath::kUnset;
}

CPlaneMath::Vec CPlaneMath::Apply(const math::matrix<double>& m, const Vec& v)
{
    return Vec{m(0, 0) * v.x + m(0, 1) * v.y, m(1, 0) * v.x + m(1, 1) * v.y};
}

// The second column is the first turned by 90 degrees, so the product turns and scales like a
// complex multiplication. For v = (3, 4), the input (1, 0) gives (3, 4) and (0, 1) gives (-4, 3).
math::matrix<double> CPlaneMath::Rotation(const Vec& v)
{
    math::matrix<double> a(2, 2);
    a(0, 0) = v.x;
    a(0, 1) = -v.y;
    a(1, 0) = v.y;
    a(1, 1) = v.x;
    return a;
}

void CPlaneMath::ResetRuns()
{
    m_V0 = m_V1 = m_V2 = m_D1 = Vec{TrimMath::kUnset, TrimMath::kUnset};
}

void CPlaneMath::ResetTransformations()
{
    m_M1.Unit();
    m_M2.Unit();
    // The flags go back together with the matrices; otherwise an earlier cancelling pair would
    // still make BuildMatrices fail.
    m_usableM1 = m_usableM2 = true;
}

bool CPlaneMath::IsRunSet(int type) const
{
    switch (type) {
    case 0:
        return IsSet(m_V0);
    case 1:
        return IsSet(m_V1);
    case 2:
        return IsSet(m_V2);
    default:
        return false;
    }
}

// The second test is measured with the masses of the first still mounted, so the first raw
// difference is taken off. On plane 1, with the initial run (1, 0), a first test of (3, 0) and a
// second of (3, 2) give (2, 0) and then (2, 2) - (2, 0) = (0, 2).
CPlaneMath::Vec CPlaneMath::TestDifference(double x, double y, int otherPlaneIndex, const Vec& otherTest) const
{
    Vec d{x - m_V0.x, y - m_V0.y};
    if (m_planeIndex == otherPlaneIndex) {
        d.x -= otherTest.x;
        d.y -= otherTest.y;
    }
    return d;
}

void CPlaneMath::SetRun(int type, double x, double y, double crossReference)
{
    switch (type) {
    case 0:
        m_V0 = Vec{x, y};
        // A new initial run after the tests only refreshes the differences, taken from the stored,
        // already scaled test vectors.
        if (IsRunSet(0) && IsRunSet(1)) {
            m_D1 = Vec{m_V1.x - m_V0.x, m_V1.y - m_V0.y};
            m_magnitudeD1 = TrimMath::VectorMagnitude(m_D1.x, m_D1.y);
        }
        if (IsRunSet(0) && IsRunSet(2))
            m_D2 = Vec{m_V2.x - m_V0.x, m_V2.y - m_V0.y};
        break;
    case 1: {
        m_d1 = TestDifference(x, y, 1, m_d2);
        m_D1 = Apply(m_M1, m_d1);
        // The stored vector is not the raw reading but the initial run plus the scaled difference.
        m_V1 = Vec{m_V0.x + m_D1.x, m_V0.y + m_D1.y};
        if (IsRunSet(0) && IsRunSet(1))
            m_magnitudeD1 = TrimMath::VectorMagnitude(m_D1.x, m_D1.y);
        break;
    }
    case 2: {
        m_d2 = TestDifference(x, y, 0, m_d1);
        m_D2 = Apply(m_M2, m_d2);
        m_V2 = Vec{m_V0.x + m_D2.x, m_V0.y + m_D2.y};
        // Zero means that no reference is given, and the earlier one stays.
        if (crossReference != 0.0)
            m_crossReference = crossReference;
        break;
    }
    default:
        return;
    }
    // Too small a magnitude leaves the former matrix in place. For A2 the test looks at the
    // reference passed in from the other plane, not at the length of m_D2.
    if (IsRunSet(0) && IsRunSet(1) && IsRunSet(2)) {
        if (m_magnitudeD1 > 1e-8)
            m_A1 = Rotation(m_D1);
        if (std::fabs(m_crossReference) > 1e-8)
            m_A2 = Rotation(m_D2);
    }
}

bool CPlaneMath::GetRun(int type, double& x, double& y) const
{
    // Types 3 and 4 deliver the differences although the result is false for them, as IsRunSet
    // knows only 0 to 2. Any other type leaves x and y untouched.
    const Vec* runs[] = {&m_V0, &m_V1, &m_V2, &m_D1, &m_D2};
    if (type >= 0 && type < 5) {
        x = runs[type]->x;
        y = runs[type]->y;
    }
    return IsRunSet(type);
}

// For kinds 0 and 1 the matrix is copied even when the result is false.
bool CPlaneMath::GetResponseMatrix(int kind, math::matrix<double>& out) const
{
    if (kind == 0) {
        out = m_A1;
        return IsRunSet(0) && IsRunSet(1);
    }
    if (kind == 1) {
        out = m_A2;
        return IsRunSet(0) && IsRunSet(2);
    }
    return false;
}

bool CPlaneMath::SetTestWeightAngles(int kind, std::uint16_t angle1, std::uint16_t angle2)
{
    if (kind != 0 && kind != 1)
        return false;
    double c00 = 1;
    double c01 = 0;
    double c10 = 0;
    double c11 = 1;
    const bool usable = TrimMath::TestTransformation::Compute(angle1 % 360, angle2 % 360, c00, c01, c10, c11);
    math::matrix<double>& m = kind == 0 ? m_M1 : m_M2;
    m(0, 0) = c00;
    m(0, 1) = c01;
    m(1, 0) = c10;
    m(1, 1) = c11;
    (kind == 0 ? m_usableM1 : m_usableM2) = usable;
    if (!usable)
        TP_LOG(TP_LEVEL_MATH, "Test angles %u and %u cancel: no usable test run", angle1, angle2);
    return usable;
}

void CPlaneMath::SetUA(double x, double y)
{
    m_UA(0, 0) = x;
    m_UA(1, 0) = y;
    RecalculateWeightAngles();
}

void CPlaneMath::RecalculateWeightAngles()
{
    const double x = m_UA(0, 0);
    const double y = m_UA(1, 0);
    const double phi = std::atan2(y, x);
    const double length = TrimMath::VectorMagnitude(x, y);
    // Over 2, both masses go to phi, the nearest they can come to the vector. A zero vector gives
    // delta = 90 degrees, so the masses stand at 90 and 270 and cancel.
    const double delta = length > 2.0 ? 0.0 : std::acos(length * 0.5);
    m_weightAngles(0, 0) = TrimMath::RoundAngle(TrimMath::RadToDeg(phi + delta) + 360.0) % 360;
    m_weightAngles(1, 0) = TrimMath::RoundAngle(TrimMath::RadToDeg(phi - delta) + 360.0) % 360;
}

double CPlaneMath::GetUAMagnitude() const
{
    return TrimMath::VectorMagnitude(m_UA(0, 0), m_UA(1, 0));
}

// Only UA is set; the weight angles keep their last values until RecalculateWeightAngles is
// called.
void CPlaneMath::SetCurrentWeightAngles(int a1, int a2, int b1, int b2)
{
    double x = 0;
    double y = 0;
    if (m_planeIndex == 0)
        TrimMath::CurrentPositionsVector(a1, a2, x, y);
    else
        TrimMath::CurrentPositionsVector(b1, b2, x, y);
    m_UA(0, 0) = x;
    m_UA(1, 0) = y;
}

bool CPlaneMath::RunChanged() const
{
    // One component differing by 0.5 is enough: from (10, 10), a test vector of (10.4, 10.4)
    // counts as unchanged and (10.5, 10) as changed.
    return !(std::fabs(m_V0.x - m_V1.x) < 0.5 && std::fabs(m_V0.y - m_V1.y) < 0.5);
}

}  // namespace Trimpage
