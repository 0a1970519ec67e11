// The one bounded wait of the tests: checks a condition until it holds or the bound has passed,
// and between two checks either sleeps (a poll interval) or does the caller's waiting step
// (pumping a loop, waiting on a descriptor or a count), which is told how long is left. Tests and
// their support libraries use it instead of loops of their own on a clock with a deadline.
// Any thread; the condition and the step run on the caller's thread.
#pragma once

#include "platform/testing/Bounds.h"

#include <chrono>
#include <functional>

namespace kvtest {

// Checks `condition` every `poll` until it holds (true) or `bound` has passed (false).
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound = kBoundMs,
               std::chrono::milliseconds poll = 1ms);

// Checks `condition` until it holds (true) or `bound` has passed (false); between two checks runs
// `step` with the time left (at least 1 ms), which should return within it.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound,
               const std::function<void(std::chrono::milliseconds left)>& step);

}  // namespace kvtest
