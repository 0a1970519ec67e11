// Threads and bounded waits for tests that run the layer's message loop: a worker thread in
// GetMessage/DispatchMessage that takes work between messages, flags with bounded waits, a
// watchdog, and joins that abort the test program instead of hanging the run.
// Everything here is used from the test's threads; each object is owned by its test.
#pragma once

#include "platform/core/Types.h"
#include "platform/testing/Bounds.h"
#include "platform/testing/Wait.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

namespace kvtest {

// Exit code a watchdog gives a loop it had to end.
constexpr int kWatchdogExit = 0x0DEAD;

// The calling thread's id as the message core knows it.
DWORD ThisThread();

// A flag one thread raises and another waits for, with a bound.
class Signal {
public:
    void Raise();
    bool WaitFor(std::chrono::milliseconds bound = kBoundMs);
    bool IsRaised() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_raised = false;
};

// Calls `onExpiry` once if not cancelled (destroyed) within `bound`.
class Watchdog {
public:
    Watchdog(std::chrono::milliseconds bound, std::function<void()> onExpiry);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;
    bool Fired() const { return m_fired.load(); }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_cancelled = false;
    std::atomic<bool> m_fired{false};
    std::thread m_thread;
};

// Work a test suite wants done on each helper thread (LoopThread, RunOnThread) just before it
// ends, e.g. destroying the windows the thread made. Register once, from a static initializer.
void AddThreadEndHook(std::function<void()> hook);

// Dispatches the calling thread's messages until `done()` holds or `bound` has passed; returns
// `done()`. A 20 ms thread timer keeps GetMessage from sleeping past the bound when nothing
// else arrives.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds bound = kBoundMs);
// Dispatches the calling thread's messages for `span` (for "nothing more happens" checks).
void PumpFor(std::chrono::milliseconds span);

// A worker thread that runs the layer's own loop: GetMessage/DispatchMessage until WM_QUIT.
// Work is handed to it with Run(); a watchdog ends a loop that outlives its bound (kBoundMs, or
// the one given: a loop that serves a long piece of work, such as kWorkBoundMs) with
// kWatchdogExit. The destructor asks the loop to quit and joins (aborting the test program
// if the thread is stuck, so a hang never blocks the run).
class LoopThread {
public:
    explicit LoopThread(std::chrono::milliseconds watchdog = kBoundMs);
    ~LoopThread();
    LoopThread(const LoopThread&) = delete;
    LoopThread& operator=(const LoopThread&) = delete;

    DWORD ThreadId() const { return m_threadId; }
    // Runs fn on the loop thread, between messages, and waits until it returned.
    void Run(const std::function<void()>& fn);
    // Lets the loop go round twice: whatever its watched descriptors had ready before the call
    // has been handled when this returns.
    void Settle();
    // Waits until the loop has ended; its exit code (WM_QUIT's wParam), nullopt past the bound.
    std::optional<int> WaitForExit(std::chrono::milliseconds bound = kBoundMs);

private:
    void Main();

    std::thread m_thread;
    std::chrono::milliseconds m_watchdog;
    DWORD m_threadId = 0;
    Signal m_started;
    Signal m_ended;
    std::atomic<int> m_exitCode{0};
};

// Runs `body` on a new thread and joins it within the bound (aborting the program if stuck).
void RunOnThread(const std::function<void()>& body);

// Joins `thread` if it ends within the bound; otherwise reports and aborts the program.
void JoinWithin(std::thread& thread, Signal& done, const char* what);

}  // namespace kvtest
