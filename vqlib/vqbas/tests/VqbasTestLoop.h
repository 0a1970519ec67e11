// Message-loop helpers for the base library's tests: run the calling thread's loop until a
// condition holds, bounded by a watchdog timer that wakes the loop, so a test fails instead of
// hanging. Used on the test's own thread (or a worker thread that owns the loop).
#pragma once

#include "platform/core/Messages.h"
#include "platform/core/Timers.h"

#include <chrono>
#include <functional>

namespace kvtest {

// Dispatches the calling thread's messages until `done()` is true or `bound` has passed;
// returns `done()`. A watchdog thread timer (every 20 ms) keeps GetMessage from waiting past
// the bound even when nothing else arrives.
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds bound)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    const UINT_PTR watchdog = ::SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR, DWORD) {});
    MSG msg{};
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        if (::GetMessage(&msg, nullptr, 0, 0) <= 0)
            break;
        ::DispatchMessage(&msg);
    }
    ::KillTimer(nullptr, watchdog);
    return done();
}

// Dispatches the calling thread's messages for `span` (for "nothing more happens" checks).
inline void PumpFor(std::chrono::milliseconds span)
{
    PumpUntil([] { return false; }, span);
}

}  // namespace kvtest
