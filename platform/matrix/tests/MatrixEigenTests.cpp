// The kit's arithmetic, norm, determinant and inverse against an independent computation by
// Eigen on the same matrices; the size rules of SetSize, Null and Unit.
#include "MatrixMake.h"
#include "platform/matrix/Matrix.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <initializer_list>

namespace {

using matrixtest::Make;
using matrixtest::Matrix;

// Copies by (row, column) rather than by raw storage, because the kit stores row by row and
// MatrixXd column by column.
Eigen::MatrixXd ToEigen(const Matrix& m)
{
    Eigen::MatrixXd e(static_cast<Eigen::Index>(m.RowNo()), static_cast<Eigen::Index>(m.ColNo()));
    for (std::size_t r = 0; r < m.RowNo(); ++r)
        for (std::size_t c = 0; c < m.ColNo(); ++c)
            e(static_cast<Eigen::Index>(r), static_cast<Eigen::Index>(c)) = m(r, c);
    return e;
}

void ExpectSame(const Matrix& kit, const Eigen::MatrixXd& eigen, double tolerance)
{
    // The sizes are asserted first because the loops index both matrices by the kit's size. A
    // failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_EQ(kit.RowNo(), static_cast<std::size_t>(eigen.rows()));
    ASSERT_EQ(kit.ColNo(), static_cast<std::size_t>(eigen.cols()));
    for (std::size_t r = 0; r < kit.RowNo(); ++r)
        for (std::size_t c = 0; c < kit.ColNo(); ++c)
            EXPECT_NEAR(kit(r, c), eigen(static_cast<Eigen::Index>(r), static_cast<Eigen::Index>(c)), tolerance)
                << r << "," << c;
}

// Square matrices of the sizes the balancing runs use, well and poorly conditioned, with zero
// pivots that need row swaps.
const Matrix& SquareCase(int index)
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The second case starts with a zero pivot: its rows are swapped, the sign flips, and
    // the determinant is -1 * -3 * 2 = 6.
    static const Matrix cases[] = {
        Make(2, 2, {0.5, -0.866, 0.866, 0.5}),
        Make(2, 2, {0, 2, -3, 0}),
        Make(2, 2, {1e-3, 2e-3, -2e-3, 1e-3}),
        Make(4, 4, {0.8, -0.3, 0.1, 0.05, 0.3, 0.8, -0.05, 0.1, 0.12, 0.02, 0.9, -0.2, -0.02, 0.12, 0.2, 0.9}),
        Make(4, 4, {0, 1, 2, 3, 4, 0, 6, 7, 8, 9, 0, 1, 2, 3, 4, 0}),
        Make(4, 4, {1, 1e-6, 0, 0, -1e-6, 1, 0, 0, 0, 0, 250, 3, 0, 0, -3, 250}),
    };
    return cases[index];
}
// Must equal the number of entries in SquareCase's array, which does not check its index.
constexpr int kSquareCases = 6;

TEST(MatrixAgainstEigen, ProductDifferenceNegationAndScale)
{
    const Matrix a = Make(2, 3, {1.5, -2, 0.25, 3, 4.5, -6});
    const Matrix b = Make(3, 2, {2, -1, 0.5, 7, -3, 1.25});
    const Matrix c = Make(2, 3, {-0.5, 9, 1, 2, -2, 8});
    ExpectSame(a * b, ToEigen(a) * ToEigen(b), 1e-12);
    ExpectSame(a - c, ToEigen(a) - ToEigen(c), 1e-12);
    ExpectSame(a + c, ToEigen(a) + ToEigen(c), 1e-12);
    // Negation only flips signs and rounds nothing, so the tolerance can be 0.
    ExpectSame(-a, -ToEigen(a), 0);
    ExpectSame(a * 2.5, ToEigen(a) * 2.5, 1e-12);
    ExpectSame(0.25 * a, 0.25 * ToEigen(a), 1e-12);
    EXPECT_NEAR(a.Norm(), ToEigen(a).norm(), 1e-12);
    // 9 + 16 = 25 and its root are exact in double, which allows EXPECT_EQ.
    EXPECT_EQ(Make(2, 1, {3, 4}).Norm(), 5.0);
}

TEST(MatrixAgainstEigen, DeterminantAndInverse)
{
    for (int i = 0; i < kSquareCases; ++i) {
        SCOPED_TRACE(i);
        const Matrix& m = SquareCase(i);
        const Eigen::MatrixXd e = ToEigen(m);
        // The tolerance is relative for magnitudes above 1 and absolute below. The last case has a
        // determinant near 62509 and so may differ by about 6e-5; the third, with 5e-6, is held to
        // 1e-9.
        EXPECT_NEAR(m.Det(), e.determinant(), 1e-9 * std::max(1.0, std::abs(e.determinant())));
        ExpectSame(m.Inv(), e.inverse(), 1e-9 * std::max(1.0, e.inverse().cwiseAbs().maxCoeff()));
        ExpectSame(!m, e.inverse(), 1e-9 * std::max(1.0, e.inverse().cwiseAbs().maxCoeff()));
    }
}

TEST(MatrixAgainstEigen, SizeFaultsThrowTheKitError)
{
    const Matrix a(2, 3);
    const Matrix b(2, 2);
    // Two 2 x 3 matrices agree for a sum but not for a product, which needs the left columns (3)
    // to equal the right rows (2).
    EXPECT_THROW((void)(a * a), math::matrix_error);
    EXPECT_THROW((void)(a - b), math::matrix_error);
    EXPECT_THROW((void)(a + b), math::matrix_error);
    Matrix notSquare(2, 3);
    EXPECT_THROW(notSquare.Unit(), math::matrix_error);
    EXPECT_NO_THROW((void)(a * Matrix(3, 1)));
}

TEST(Matrix, SetSizeKeepsTheCommonElements)
{
    Matrix m = Make(2, 2, {1, 2, 3, 4});
    // Column 1 with the values 2 and 4 is cut off here and the new third row is zero. Growing back
    // to 2 x 2 therefore gives zeros in that column, not the old values.
    m.SetSize(3, 1);
    EXPECT_EQ(m, Make(3, 1, {1, 3, 0}));
    m.SetSize(2, 2);
    EXPECT_EQ(m, Make(2, 2, {1, 0, 3, 0}));
}

TEST(Matrix, NullAndUnitKeepTheSize)
{
    Matrix m = Make(2, 2, {1, 2, 3, 4});
    // Starting from nonzero elements shows that Unit clears the 2 and the 3 off the diagonal as
    // well as setting the ones.
    m.Unit();
    EXPECT_EQ(m, Make(2, 2, {1, 0, 0, 1}));
    m.Null();
    // Equality compares the sizes along with the elements, so this also proves that Null left the
    // matrix 2 x 2.
    EXPECT_EQ(m, Matrix(2, 2));
}

TEST(Matrix, ValuesAreIndependentAfterArithmetic)
{
    Matrix a = Make(2, 1, {1, 2});
    const Matrix b = a;
    const Matrix c = -a;
    a(0, 0) = 7;
    EXPECT_EQ(b(0, 0), 1.0);
    EXPECT_EQ(c(0, 0), -1.0);
}

}  // namespace
