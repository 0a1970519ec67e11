// The key function of math::matrix_error: its vtable and type information live here only.
#include "platform/matrix/Matrix.h"

namespace math {

matrix_error::matrix_error(const std::string& what) : std::logic_error(what) {}
matrix_error::matrix_error(const char* what) : std::logic_error(what) {}
matrix_error::~matrix_error() = default;

}  // namespace math
