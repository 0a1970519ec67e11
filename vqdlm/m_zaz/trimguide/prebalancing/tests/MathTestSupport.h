// Helpers of the balancing-mathematics tests: vectors from values, Eigen copies of kit
// matrices, comparison, and weight resultants as complex numbers (an independent form of the
// weight model: two unit weights at a and b degrees form 2·cos(|a-b|/2)·e^(i(a+b)/2)).
#pragma once

#include "platform/matrix/Matrix.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>

namespace pbtest {

using Matrix = math::matrix<double>;
using Complex = std::complex<double>;

inline Matrix Vec(double x, double y)
{
    Matrix v(2, 1);
    v(0, 0) = x;
    v(1, 0) = y;
    return v;
}

inline Eigen::MatrixXd ToEigen(const Matrix& m)
{
    Eigen::MatrixXd e(static_cast<Eigen::Index>(m.RowNo()), static_cast<Eigen::Index>(m.ColNo()));
    for (std::size_t r = 0; r < m.RowNo(); ++r)
        for (std::size_t c = 0; c < m.ColNo(); ++c)
            e(static_cast<Eigen::Index>(r), static_cast<Eigen::Index>(c)) = m(r, c);
    return e;
}

inline void ExpectNear(const Matrix& kit, const Eigen::MatrixXd& expected, double tolerance)
{
    ASSERT_EQ(kit.RowNo(), static_cast<std::size_t>(expected.rows()));
    ASSERT_EQ(kit.ColNo(), static_cast<std::size_t>(expected.cols()));
    for (std::size_t r = 0; r < kit.RowNo(); ++r)
        for (std::size_t c = 0; c < kit.ColNo(); ++c)
            EXPECT_NEAR(kit(r, c), expected(static_cast<Eigen::Index>(r), static_cast<Eigen::Index>(c)), tolerance)
                << "element " << r << "," << c;
}

inline Complex Resultant(double aDeg, double bDeg)
{
    const double rad = std::numbers::pi / 180.0;
    return std::polar(2.0 * std::cos(std::fabs(aDeg - bDeg) / 2.0 * rad), (aDeg + bDeg) / 2.0 * rad);
}

// The 2 x 2 real block that multiplies a vector as the complex number q does.
inline Eigen::Matrix2d Block(Complex q)
{
    Eigen::Matrix2d m;
    m << q.real(), -q.imag(), q.imag(), q.real();
    return m;
}

inline Eigen::Vector2d ToVector(Complex z)
{
    return Eigen::Vector2d(z.real(), z.imag());
}

}  // namespace pbtest
