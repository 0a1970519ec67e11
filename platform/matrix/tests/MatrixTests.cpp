/*
 * Checks the kit's matrix against values worked out by hand, without a second library. The cases
 * cover a new matrix's size and zeros, the index check, independent copies, the determinant and
 * the inverse, including the inputs that must throw. Two of the tests also compare the exact error
 * text, so rewording a message in the kit breaks them. Each test builds its own matrices, so their
 * order does not matter.
 */
#include "MatrixMake.h"
#include "platform/matrix/Matrix.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

using matrixtest::Make;
using matrixtest::Matrix;

TEST(Matrix, NewMatrixHasItsSizeAndZeros)
{
    const Matrix m(2, 3);
    EXPECT_EQ(m.RowNo(), 2u);
    EXPECT_EQ(m.ColNo(), 3u);
    for (std::size_t r = 0; r < 2; ++r)
        for (std::size_t c = 0; c < 3; ++c)
            EXPECT_EQ(m(r, c), 0.0);
}

TEST(Matrix, IndexOutsideThrowsWithTheKitText)
{
    Matrix m(2, 1);
    const Matrix& constant = m;
    struct Case {
        std::size_t row, column;
    };
    // In this 2 x 1 matrix, (0, 1) would compute the offset 0 * 1 + 1 = 1, which lies inside the
    // storage. Only a separate check of row and column catches it.
    for (const Case& c : {Case{2, 0}, Case{0, 1}, Case{5, 5}}) {
        try {
            m(c.row, c.column) = 1.0;
            ADD_FAILURE() << c.row << "," << c.column;
        } catch (const math::matrix_error& error) {
            EXPECT_STREQ(error.what(), "matrixT::operator(): Index out of range!");
        }
        EXPECT_THROW((void)constant(c.row, c.column), math::matrix_error);
    }
    EXPECT_THROW((void)Matrix(0, 0)(0, 0), math::matrix_error);
}

TEST(Matrix, CopyAndAssignmentAreIndependentValues)
{
    Matrix a = Make(2, 2, {1, 2, 3, 4});
    Matrix b(a);
    // Begins with another size, so the assignment has to replace the size as well as the elements.
    Matrix c(1, 1);
    c = a;
    a(0, 0) = 9;
    EXPECT_EQ(b(0, 0), 1.0);
    EXPECT_EQ(c(0, 0), 1.0);
    EXPECT_EQ(c.RowNo(), 2u);
    EXPECT_TRUE(b == c);
    EXPECT_FALSE(a == b);
}

TEST(Matrix, Determinant)
{
    struct Case {
        Matrix m;
        double det;
    };
    // For the singular case the pivot row is (2, 4); the other row becomes 2 - 0.5 * 4 = 0, and
    // the zero pivot ends the elimination with 0.
    const Case cases[] = {
        {Make(1, 1, {-3}), -3},
        {Make(2, 2, {1, 2, 3, 4}), -2},
        {Make(2, 2, {0, 1, 1, 0}), -1},  // needs a row swap
        {Make(3, 3, {2, 0, 1, 1, 3, 2, 1, 1, 2}), 6},
        {Make(2, 2, {1, 2, 2, 4}), 0},  // singular
        {Matrix(0, 0), 1},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.m.Det(), c.det, 1e-12);
    EXPECT_THROW((void)Matrix(2, 3).Det(), math::matrix_error);
}

TEST(Matrix, InverseTimesMatrixIsTheIdentity)
{
    const Matrix cases[] = {
        Make(2, 2, {4, 7, 2, 6}),
        Make(2, 2, {0, 2, 3, 0}),  // zero on the diagonal: pivoting swaps rows
        Make(4, 4, {2, 1, 0, 0, 1, 3, 1, 0, 0, 1, 4, 1, 0, 0, 1, 5}),
    };
    for (const Matrix& m : cases) {
        const Matrix inverse = m.Inv();
        ASSERT_EQ(inverse.RowNo(), m.RowNo());
        for (std::size_t r = 0; r < m.RowNo(); ++r) {
            for (std::size_t c = 0; c < m.ColNo(); ++c) {
                double sum = 0;
                // The product is summed by hand, so a fault in the kit's operator* cannot hide one
                // in Inv.
                for (std::size_t k = 0; k < m.ColNo(); ++k)
                    sum += m(r, k) * inverse(k, c);
                EXPECT_NEAR(sum, r == c ? 1.0 : 0.0, 1e-12);
            }
        }
    }
    // The determinant is 4 * 6 - 7 * 2 = 10, so the inverse is (6, -7, -2, 4) / 10.
    const Matrix known = Make(2, 2, {4, 7, 2, 6}).Inv();
    EXPECT_NEAR(known(0, 0), 0.6, 1e-15);
    EXPECT_NEAR(known(0, 1), -0.7, 1e-15);
    EXPECT_NEAR(known(1, 0), -0.2, 1e-15);
    EXPECT_NEAR(known(1, 1), 0.4, 1e-15);
}

TEST(Matrix, InverseOfSingularOrNonSquareThrows)
{
    try {
        (void)Make(2, 2, {1, 2, 2, 4}).Inv();
        ADD_FAILURE();
    } catch (const math::matrix_error& error) {
        EXPECT_STREQ(error.what(), "matrixT::operator!: Inversion of a singular matrix");
    }
    EXPECT_THROW((void)Matrix(2, 1).Inv(), math::matrix_error);
}

}  // namespace
