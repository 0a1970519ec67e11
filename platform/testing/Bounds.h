// The bound of every wait in the tests: generous, so a slow run still passes, but finite, so a
// hang fails the test instead of the run. Constants only; any thread.
#pragma once

#include <chrono>

namespace kvtest {

using namespace std::chrono_literals;

constexpr auto kBound = std::chrono::seconds(20);
constexpr auto kBoundMs = std::chrono::duration_cast<std::chrono::milliseconds>(kBound);

}  // namespace kvtest
