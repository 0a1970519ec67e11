// The matrix kit: math::matrix<T>, a dense matrix with value semantics (a copy is a copy of all
// elements), element access checked against the matrix's size, the determinant and the inverse;
// and math::matrix_error, the one exception type of the kit. Used on any thread; a matrix belongs
// to its holder and is used by one thread at a time.
//
// Every size or index fault throws math::matrix_error; nothing else of the kit throws (apart
// from std::bad_alloc). Indexes are 0-based (row, column).
#pragma once

#include "platform/core/Export.h"

#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace math {

// Thrown for an index outside a matrix, for sizes that do not fit an operation and for the
// inversion of a singular matrix. Its type information lives in the kit's shared library, so a
// throw in one deliverable is caught by its type in another.
class PLATFORM_API matrix_error : public std::logic_error {
public:
    explicit matrix_error(const std::string& what);
    explicit matrix_error(const char* what);
    matrix_error(const matrix_error&) = default;
    matrix_error& operator=(const matrix_error&) = default;
    ~matrix_error() override;
};

template <typename T>
class matrix {
public:
    // rows x columns, every element T() (zero for numbers). A size of 0 gives an empty matrix.
    matrix(std::size_t rows = 1, std::size_t columns = 1)
        : m_rows(rows), m_columns(columns), m_elements(rows * columns, T())
    {
    }

    std::size_t RowNo() const { return m_rows; }
    std::size_t ColNo() const { return m_columns; }

    // New size rows x columns; the elements that lie inside both sizes keep their values, the
    // others are T().
    void SetSize(std::size_t rows, std::size_t columns)
    {
        std::vector<T> elements(rows * columns, T());
        for (std::size_t r = 0; r < rows && r < m_rows; ++r)
            for (std::size_t c = 0; c < columns && c < m_columns; ++c)
                elements[r * columns + c] = m_elements[r * m_columns + c];
        m_rows = rows;
        m_columns = columns;
        m_elements = std::move(elements);
    }

    // Every element T() (the size stays).
    void Null()
    {
        for (T& element : m_elements)
            element = T();
    }
    // The identity of a square matrix; a matrix that is not square throws.
    void Unit()
    {
        if (m_rows != m_columns)
            throw matrix_error("matrixT::Unit(): Non-square matrix!");
        Null();
        for (std::size_t i = 0; i < m_rows; ++i)
            m_elements[i * m_columns + i] = T(1);
    }

    T& operator()(std::size_t row, std::size_t column) { return m_elements[Index(row, column)]; }
    const T& operator()(std::size_t row, std::size_t column) const { return m_elements[Index(row, column)]; }

    bool operator==(const matrix& other) const = default;

    matrix operator-() const
    {
        matrix result(*this);
        for (T& element : result.m_elements)
            element = -element;
        return result;
    }
    matrix operator+(const matrix& other) const
    {
        if (m_rows != other.m_rows || m_columns != other.m_columns)
            throw matrix_error("matrixT::operator+: Inconsistent matrix sizes in addition!");
        matrix result(*this);
        for (std::size_t i = 0; i < m_elements.size(); ++i)
            result.m_elements[i] += other.m_elements[i];
        return result;
    }
    matrix operator-(const matrix& other) const
    {
        if (m_rows != other.m_rows || m_columns != other.m_columns)
            throw matrix_error("matrixT::operator-: Inconsistent matrix sizes in subtraction!");
        matrix result(*this);
        for (std::size_t i = 0; i < m_elements.size(); ++i)
            result.m_elements[i] -= other.m_elements[i];
        return result;
    }
    // Matrix product; the columns of this matrix must equal the rows of `other`.
    matrix operator*(const matrix& other) const
    {
        if (m_columns != other.m_rows)
            throw matrix_error("matrixT::operator*: Inconsistent matrix sizes in multiplication!");
        matrix result(m_rows, other.m_columns);
        for (std::size_t r = 0; r < m_rows; ++r)
            for (std::size_t k = 0; k < m_columns; ++k) {
                const T factor = m_elements[r * m_columns + k];
                for (std::size_t c = 0; c < other.m_columns; ++c)
                    result.m_elements[r * other.m_columns + c] += factor * other.m_elements[k * other.m_columns + c];
            }
        return result;
    }
    matrix operator*(const T& scalar) const
    {
        matrix result(*this);
        for (T& element : result.m_elements)
            element *= scalar;
        return result;
    }
    friend matrix operator*(const T& scalar, const matrix& m) { return m * scalar; }

    // The Euclidean (Frobenius) norm: the square root of the sum of the squared elements.
    T Norm() const
    {
        using std::sqrt;
        T sum = T();
        for (const T& element : m_elements)
            sum += element * element;
        return sqrt(sum);
    }

    // Determinant of a square matrix by Gaussian elimination with partial pivoting; a matrix of
    // 0 x 0 has the determinant 1.
    T Det() const
    {
        if (m_rows != m_columns)
            throw matrix_error("matrixT::Det(): Determinant of a non-square matrix!");
        matrix work(*this);
        T det = T(1);
        for (std::size_t k = 0; k < m_rows; ++k) {
            const std::size_t pivot = work.PivotRow(k);
            if (work(pivot, k) == T())
                return T();
            if (pivot != k) {
                work.SwapRows(pivot, k);
                det = -det;
            }
            det *= work(k, k);
            for (std::size_t i = k + 1; i < m_rows; ++i) {
                const T factor = work(i, k) / work(k, k);
                for (std::size_t j = k; j < m_columns; ++j)
                    work(i, j) -= factor * work(k, j);
            }
        }
        return det;
    }

    // Inverse of a square matrix by Gauss-Jordan elimination with partial pivoting. A pivot
    // that is exactly zero means the matrix is singular. (The error texts are the kit's
    // traditional ones, which name the inverse "operator!".)
    matrix Inv() const
    {
        if (m_rows != m_columns)
            throw matrix_error("matrixT::operator!: Inversion of a non-square matrix");
        const std::size_t n = m_rows;
        matrix work(*this);
        matrix inverse(n, n);
        for (std::size_t i = 0; i < n; ++i)
            inverse(i, i) = T(1);
        for (std::size_t k = 0; k < n; ++k) {
            const std::size_t pivot = work.PivotRow(k);
            if (work(pivot, k) == T())
                throw matrix_error("matrixT::operator!: Inversion of a singular matrix");
            work.SwapRows(pivot, k);
            inverse.SwapRows(pivot, k);
            const T divisor = work(k, k);
            for (std::size_t j = 0; j < n; ++j) {
                work(k, j) /= divisor;
                inverse(k, j) /= divisor;
            }
            for (std::size_t i = 0; i < n; ++i) {
                if (i == k)
                    continue;
                const T factor = work(i, k);
                if (factor == T())
                    continue;
                for (std::size_t j = 0; j < n; ++j) {
                    work(i, j) -= factor * work(k, j);
                    inverse(i, j) -= factor * inverse(k, j);
                }
            }
        }
        return inverse;
    }
    // The inverse, under the kit's traditional operator.
    matrix operator!() const { return Inv(); }

private:
    std::size_t Index(std::size_t row, std::size_t column) const
    {
        if (row >= m_rows || column >= m_columns)
            throw matrix_error("matrixT::operator(): Index out of range!");
        return row * m_columns + column;
    }
    // The row at or below `k` whose element in column k has the largest magnitude.
    std::size_t PivotRow(std::size_t k) const
    {
        using std::abs;
        std::size_t best = k;
        for (std::size_t i = k + 1; i < m_rows; ++i) {
            if (abs((*this)(i, k)) > abs((*this)(best, k)))
                best = i;
        }
        return best;
    }
    void SwapRows(std::size_t a, std::size_t b)
    {
        if (a == b)
            return;
        for (std::size_t j = 0; j < m_columns; ++j)
            std::swap(m_elements[a * m_columns + j], m_elements[b * m_columns + j]);
    }

    std::size_t m_rows;
    std::size_t m_columns;
    std::vector<T> m_elements;  // row by row
};

}  // namespace math
