// Test helper of the matrix kit's tests: a matrix of the given size filled row by row from a list
// of values. Any thread; the caller owns the matrix.
#pragma once

#include "platform/matrix/Matrix.h"

#include <cstddef>
#include <initializer_list>

namespace matrixtest {

using Matrix = math::matrix<double>;

inline Matrix Make(std::size_t rows, std::size_t columns, std::initializer_list<double> rowWise)
{
    Matrix m(rows, columns);
    auto it = rowWise.begin();
    for (std::size_t r = 0; r < rows; ++r)
        for (std::size_t c = 0; c < columns; ++c)
            m(r, c) = *it++;
    return m;
}

}  // namespace matrixtest
