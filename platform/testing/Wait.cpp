/*
 * Runs both waits through one deadline loop on the steady clock; the polling form passes a sleep,
 * cut to the time left, as its step.
 */
#include "platform/testing/Wait.h"

#include <algorithm>
#include <thread>

namespace kvtest {

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound, std::chrono::milliseconds poll)
{
    return WaitUntil(condition, bound,
                     [poll](std::chrono::milliseconds left) { std::this_thread::sleep_for(std::min(poll, left)); });
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound,
               const std::function<void(std::chrono::milliseconds left)>& step)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + bound;
    // The condition is checked before the clock, so even a zero bound gets one check.
    while (!condition()) {
        const Clock::time_point now = Clock::now();
        if (now >= deadline)
            return false;
        // Rounded up, since 0.4 ms cut to 0 would make a step return at once and the loop spin.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - now);
        step(std::max(left, std::chrono::milliseconds(1)));
    }
    return true;
}

}  // namespace kvtest
