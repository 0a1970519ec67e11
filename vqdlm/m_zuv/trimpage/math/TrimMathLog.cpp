/*
 * Defines the log component with its global pointer, and stateless helpers for angles and plane
 * vectors. Two of them add a pair of unit masses: CurrentPositionsVector returns the resultant,
 * TestTransformation::Compute its complex reciprocal as a matrix.
 */
#include "vqdlm/m_zuv/trimpage/math/TrimMathLog.h"

#include <cmath>

namespace Trimpage {

CLogComponent* g_pLogPrebalancing = nullptr;

namespace {

CLogComponent g_componentPrebalancing("Prebalancing", &g_pLogPrebalancing);

constexpr double kTwoPi = 6.283185307179586;

}  // namespace

namespace TrimMath {

double DegToRad(double degrees)
{
    return degrees * kTwoPi / 360.0;
}

double RadToDeg(double radians)
{
    return radians * 360.0 / kTwoPi;
}

int RoundAngle(double degrees)
{
    // The fraction is taken from the floor, so negative values follow the same rule: 2.5 gives 2,
    // -0.5 gives -1 and -0.4 gives 0.
    const double f = std::floor(degrees);
    return static_cast<int>(degrees - f > 0.5 ? std::ceil(degrees) : f);
}

double VectorMagnitude(double x, double y)
{
    return std::sqrt(x * x + y * y);
}

double VectorAngle(double x, double y)
{
    if (x == kUnset || y == kUnset)
        return 0.0;
    return std::atan2(y, x);
}

void CurrentPositionsVector(int angle1, int angle2, double& x, double& y)
{
    const double p1 = DegToRad(angle1 % 360);
    const double p2 = DegToRad(angle2 % 360);
    const double sx = std::cos(p1) + std::cos(p2);
    const double sy = std::sin(p1) + std::sin(p2);
    double theta = 0.0;
    // Cosines that should cancel leave a tiny remainder. For 90 and 90 degrees sx is about 1e-16
    // and sy is 2, so theta is set to 90 degrees directly.
    if (std::fabs(sx) >= 1e-8)
        theta = std::atan2(sy, sx);
    else if (sy > 1e-8)
        theta = 1.5707963267948966;
    else if (sy < -1e-8)
        theta = 4.71238898038469;
    const double length = VectorMagnitude(sx, sy);
    x = length * std::cos(theta);
    y = length * std::sin(theta);
}

bool TestTransformation::Compute(double angle1, double angle2, double& c00, double& c01, double& c10, double& c11)
{
    // Negating both angles gives the conjugate of the sum S; its direction divided by the length r
    // is 1/S. Two masses at 0 degrees have r = 2 and give c00 = 0.5, c10 = 0.
    const double a1 = DegToRad(360.0 - angle1);
    const double a2 = DegToRad(360.0 - angle2);
    const double sx = std::cos(a1) + std::cos(a2);
    const double sy = std::sin(a1) + std::sin(a2);
    const double r = VectorMagnitude(sx, sy);
    if (r < 1e-8) {
        c00 = c11 = 1.0;
        c01 = c10 = 0.0;
        return false;
    }
    const double theta = std::atan2(sy, sx);
    c00 = std::cos(theta) / r;
    c01 = -std::sin(theta) / r;
    c10 = std::sin(theta) / r;
    c11 = std::cos(theta) / r;
    return true;
}

}  // namespace TrimMath

}  // namespace Trimpage
