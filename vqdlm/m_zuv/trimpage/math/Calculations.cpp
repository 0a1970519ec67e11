/*
 * Solves the balancing of two planes as one linear system of four equations, two components for
 * each sensor. The two CPlaneMath records turn the measured runs into 2 x 2 response blocks;
 * BuildMatrices joins them into A and inverts it, and CalculateUAValues multiplies the negated
 * inverse by the initial run. Rebalance later corrects the same m_UA from residual vectors.
 * Whenever m_UA is computed it is handed back to the planes, which derive their mass angles from
 * it. The order is test angles before the test run they belong to, initial run before test runs,
 * and all runs before BuildMatrices.
 */
#include "vqdlm/m_zuv/trimpage/math/Calculations.h"

#include "vqdlm/m_zuv/trimpage/math/TrimMathLog.h"

namespace Trimpage {

namespace {

void LogRow(const char* label, const math::matrix<double>& m, std::size_t row)
{
    TP_LOG(TP_LEVEL_MATH, "%s[%10.4lf %10.4lf %10.4lf %10.4lf]", label, m(row, 0), m(row, 1), m(row, 2), m(row, 3));
}

void LogColumn(const char* label, const math::matrix<double>& m)
{
    TP_LOG(TP_LEVEL_MATH, "%s[%10.4lf %10.4lf %10.4lf %10.4lf]", label, m(0, 0), m(1, 0), m(2, 0), m(3, 0));
}

}  // namespace

// The index decides which pair SetCurrentWeightAngles picks in a plane and for which test run the
// plane subtracts the earlier test.
CCalculations::CCalculations()
{
    m_plane1.SetPlaneIndex(0);
    m_plane2.SetPlaneIndex(1);
}

void CCalculations::SetInitialRun(const TrimVector& first, const TrimVector& second)
{
    m_plane1.SetRun(0, first.x, first.y, 0.0);
    m_plane2.SetRun(0, second.x, second.y, 0.0);
}

// The masses are on plane 1, so its own sensor gets the direct run (type 1) and the other sensor
// the cross run (type 2). Plane 1 must be set first, because its new direct magnitude is passed to
// plane 2.
void CCalculations::SetTestRunPlane1(const TrimVector& first, const TrimVector& second)
{
    m_plane1.SetRun(1, first.x, first.y, 0.0);
    m_plane2.SetRun(2, second.x, second.y, m_plane1.GetDirectMagnitude());
}

// This must follow SetTestRunPlane1: both planes subtract the response stored by that test, as its
// masses are taken to be still in place.
void CCalculations::SetTestRunPlane2(const TrimVector& first, const TrimVector& second)
{
    m_plane2.SetRun(1, second.x, second.y, 0.0);
    m_plane1.SetRun(2, first.x, first.y, m_plane2.GetDirectMagnitude());
}

void CCalculations::ResetTransformations()
{
    m_plane1.ResetTransformations();
    m_plane2.ResetTransformations();
}

void CCalculations::ResetRuns()
{
    m_plane1.ResetRuns();
    m_plane2.ResetRuns();
}

// The planes mirror on opposite values: plane 1 for direction 1, plane 2 for direction 0.
bool CCalculations::Mirrored(int plane) const
{
    return plane == 0 ? m_plane1.GetDirection() == 1 : m_plane2.GetDirection() == 0;
}

bool CCalculations::SetTestWeightAngles(int plane, int angle1, int angle2)
{
    if (plane != 0 && plane != 1)
        return false;
    if (Mirrored(plane)) {
        // A mirrored 30 becomes 330; the modulo keeps 0 at 0 instead of 360. Angles must not be
        // negative, since they are cast to 16 bits unsigned below.
        angle1 = (360 - angle1) % 360;
        angle2 = (360 - angle2) % 360;
    }
    const auto a1 = static_cast<std::uint16_t>(angle1);
    const auto a2 = static_cast<std::uint16_t>(angle2);
    if (plane == 0) {
        // Masses on one plane are direct for it and cross for the other, so both records need the
        // angles. The first result is stored so that the second call runs even when the first one
        // failed.
        const bool direct = m_plane1.SetTestWeightAngles(0, a1, a2);
        return m_plane2.SetTestWeightAngles(1, a1, a2) && direct;
    }
    const bool cross = m_plane1.SetTestWeightAngles(1, a1, a2);
    return m_plane2.SetTestWeightAngles(0, a1, a2) && cross;
}

// Derives UA from masses already mounted, which gives Rebalance its starting vector without a
// preceding CalculateUAValues.
void CCalculations::SetCurrentWeightAngles(int a1, int a2, int b1, int b2)
{
    m_plane1.SetCurrentWeightAngles(a1, a2, b1, b2);
    m_plane2.SetCurrentWeightAngles(a1, a2, b1, b2);
    m_UA(0, 0) = m_plane1.GetUA()(0, 0);
    m_UA(1, 0) = m_plane1.GetUA()(1, 0);
    m_UA(2, 0) = m_plane2.GetUA()(0, 0);
    m_UA(3, 0) = m_plane2.GetUA()(1, 0);
}

int CCalculations::BuildMatrices()
{
    math::matrix<double> a1(2, 2);
    math::matrix<double> a2(2, 2);
    math::matrix<double> b1(2, 2);
    math::matrix<double> b2(2, 2);
    m_plane1.GetResponseMatrix(0, a1);
    m_plane1.GetResponseMatrix(1, a2);
    m_plane2.GetResponseMatrix(0, b1);
    m_plane2.GetResponseMatrix(1, b2);
    for (std::size_t r = 0; r < 2; ++r) {
        for (std::size_t c = 0; c < 2; ++c) {
            // Rows belong to sensors and columns to the planes carrying the masses. So b2, the
            // cross response of sensor 2 to plane 1, goes to the lower left, and b1 to the lower
            // right.
            m_A(r, c) = a1(r, c);
            m_A(r + 2, c) = b2(r, c);
            m_A(r, c + 2) = a2(r, c);
            m_A(r + 2, c + 2) = b1(r, c);
        }
    }
    LogRow("A Values: ", m_A, 0);
    for (std::size_t r = 1; r < 4; ++r)
        LogRow("        : ", m_A, r);
    // m_A is already overwritten at this point, but each failing return leaves the previous m_InvA
    // in place.
    if (!m_plane1.TransformationsUsable() || !m_plane2.TransformationsUsable())
        return -1;
    if (m_A.Det() == 0.0)
        return -1;
    try {
        m_InvA = m_A.Inv();
    } catch (const math::matrix_error&) {
        return -1;  // a zero pivot the determinant did not show
    }
    LogRow("InvA Values: ", m_InvA, 0);
    for (std::size_t r = 1; r < 4; ++r)
        LogRow("           : ", m_InvA, r);
    return 0;
}

void CCalculations::HandOutUA()
{
    m_plane1.SetUA(m_UA(0, 0), m_UA(1, 0));
    m_plane2.SetUA(m_UA(2, 0), m_UA(3, 0));
}

int CCalculations::CalculateUAValues()
{
    double x = 0;
    double y = 0;
    m_plane1.GetRun(0, x, y);
    m_U(0, 0) = x;
    m_U(1, 0) = y;
    m_plane2.GetRun(0, x, y);
    m_U(2, 0) = x;
    m_U(3, 0) = y;
    LogColumn("U_T Values: ", m_U);
    // This solves U + A UA = 0: the masses must produce the opposite of the initial vibration.
    m_UA = (-m_InvA) * m_U;
    LogColumn("UA_T Values: ", m_UA);
    HandOutUA();
    // Two unit masses add up to 2 at most, when both sit at the same angle. UA is stored and
    // handed out even when -2 is returned.
    return m_plane1.GetUAMagnitude() > 2.0 || m_plane2.GetUAMagnitude() > 2.0 ? -2 : 0;
}

bool CCalculations::Rebalance(const TrimVector& k1, const TrimVector& k2)
{
    math::matrix<double> k(4, 1);
    k(0, 0) = k1.x;
    k(1, 0) = k1.y;
    k(2, 0) = k2.x;
    k(3, 0) = k2.y;
    // The correction is added to the UA already mounted, so repeated calls accumulate and a
    // residual of zero changes nothing. m_UA is changed even when the result is false.
    m_UA = m_UA - m_InvA * k;
    HandOutUA();
    return !(m_plane1.GetUAMagnitude() > 2.0 || m_plane2.GetUAMagnitude() > 2.0);
}

int CCalculations::RunsChanged() const
{
    return m_plane1.RunChanged() || m_plane2.RunChanged() ? 1 : 0;
}

bool CCalculations::RunChanged(int plane) const
{
    return Plane(plane).RunChanged();
}

void CCalculations::GetWeightAngles(int plane, int out[2]) const
{
    const math::matrix<double>& angles = Plane(plane).GetWeightAngles();
    for (std::size_t i = 0; i < 2; ++i) {
        const int position = static_cast<int>(angles(i, 0)) % 360;
        // The same mirroring as for the test angles, in the other direction: 90 is delivered as
        // 270, and 0 stays 0.
        out[i] = Mirrored(plane) ? (360 - position) % 360 : position;
    }
}

// The matrix must already have four rows, as it is not resized here.
bool CCalculations::GetAllWeightAngles(math::matrix<int>& m) const
{
    for (int plane = 0; plane < 2; ++plane) {
        int out[2] = {0, 0};
        GetWeightAngles(plane, out);
        m(static_cast<std::size_t>(2 * plane), 0) = out[0];
        m(static_cast<std::size_t>(2 * plane + 1), 0) = out[1];
    }
    return true;
}

void CCalculations::SetDirection(int plane, int direction)
{
    // Plane() maps every value but 0 to plane 2, so other numbers have to be filtered out before
    // the call.
    if (plane == 0 || plane == 1)
        Plane(plane).SetDirection(direction);
}

void CCalculations::SetUA(const math::matrix<double>& ua)
{
    m_UA = ua;
    HandOutUA();
}

void CCalculations::RecalculateWeightAngles()
{
    m_plane1.RecalculateWeightAngles();
    m_plane2.RecalculateWeightAngles();
}

}  // namespace Trimpage
