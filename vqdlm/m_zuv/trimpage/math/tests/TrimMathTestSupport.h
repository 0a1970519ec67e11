// Helpers that the files of trimpagemath_tests share: a column vector from two values and the
// resultant of two unit masses as a complex number.
#pragma once

#include "platform/matrix/Matrix.h"

#include <complex>
#include <numbers>

namespace trimmathtest {

inline math::matrix<double> Vec(double x, double y)
{
    math::matrix<double> v(2, 1);
    v(0, 0) = x;
    v(1, 0) = y;
    return v;
}

// Two unit masses at a1 and a2 degrees.
inline std::complex<double> Masses(int a1, int a2)
{
    const double k = std::numbers::pi / 180.0;
    return std::polar(1.0, a1 * k) + std::polar(1.0, a2 * k);
}

}  // namespace trimmathtest
