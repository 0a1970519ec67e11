/*
 * Stateless helpers for the balancing calculation that turn angles into small vectors and matrices
 * and give a direction code its text.
 */
#include "vqdlm/m_zaz/trimguide/prebalancing/BalancingMath.h"

#include <cmath>

namespace Trimguide {

namespace Prebalancing {

double ToRadians(double degrees)
{
    return degrees * 3.141592653589793 / 180.0;
}

// Adds two unit vectors at a and b degrees: the mean angle gives the direction, twice the cosine
// of half the difference the length. 0 and 90 give (1, 1); opposite angles cancel to about zero.
math::matrix<double> WeightsAsNormalizedVector(double a, double b)
{
    const double phi = ToRadians((a + b) / 2.0);
    const double alpha = ToRadians(std::fabs(a - b) / 2.0);
    math::matrix<double> w(2, 1);
    w(0, 0) = 2.0 * std::cos(alpha) * std::cos(phi);
    w(1, 0) = 2.0 * std::cos(alpha) * std::sin(phi);
    return w;
}

// theta is in radians, so degrees go through ToRadians first.
math::matrix<double> ScaledRotation(double theta, double scale)
{
    math::matrix<double> m(2, 2);
    m(0, 0) = scale * std::cos(theta);
    m(0, 1) = -scale * std::sin(theta);
    m(1, 0) = scale * std::sin(theta);
    m(1, 1) = scale * std::cos(theta);
    return m;
}

const char* DirectionText(unsigned direction)
{
    switch (direction) {
    case 0:
        return "cw";
    case 1:
        return "ccw";
    default:
        return "invalid direction";
    }
}

}  // namespace Prebalancing

}  // namespace Trimguide
