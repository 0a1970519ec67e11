// The bound of every wait in the tests: generous, so a slow run still passes, but finite, so a
// hang fails the test instead of the run. Constants only; any thread.
#pragma once

#include <chrono>

namespace kvtest {

using namespace std::chrono_literals;

constexpr auto kBound = std::chrono::seconds(20);
constexpr auto kBoundMs = std::chrono::duration_cast<std::chrono::milliseconds>(kBound);

// The bound of a wait for a piece of work whose length is the machine's pace: a child process
// that installs a tree, fills databases or parses a file under a sanitizer. It only keeps a hang
// from holding the run; it is well inside the time a test program is given.
constexpr auto kWorkBound = std::chrono::seconds(240);
constexpr auto kWorkBoundMs = std::chrono::duration_cast<std::chrono::milliseconds>(kWorkBound);

}  // namespace kvtest
