// The bound of every wait of the run and measurement tests: generous for loaded CI machines.
#pragma once

#include <chrono>

namespace pbtest {

inline constexpr auto kBound = std::chrono::seconds(10);

}  // namespace pbtest
