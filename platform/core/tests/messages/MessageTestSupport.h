// Helpers of the message-core tests: a window whose procedure is a lambda, a worker thread
// running the layer's own loop with a watchdog, and bounded waits.
// Everything here is used from the test's threads; each object is owned by its test.
#pragma once

#include "platform/core/Messages.h"
#include "platform/core/Types.h"
#include "platform/core/Window.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace kvtest {

using namespace std::chrono_literals;

// Generous bound for anything a test waits for; a hang fails the test instead of the run.
constexpr auto kBound = std::chrono::seconds(20);
// Exit code a watchdog gives a loop it had to end.
constexpr int kWatchdogExit = 0x0DEAD;

// A window procedure as a lambda; nullopt means "let DefWindowProc handle it".
using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

// Creates a window of the test class owned by the calling thread. LoopThread and RunOnThread
// destroy the ones their thread made when they end; elsewhere the test destroys them. Default parent
// HWND_MESSAGE makes a message-only window; with a real parent and WS_CHILD it is a control
// with `id`. The handler lives until WM_NCDESTROY has been handled (even when it destroys
// its own window while it runs).
HWND CreateTestWindow(Handler handler, HWND parent = HWND_MESSAGE, DWORD style = 0, int id = 0,
                      const char* title = "");
// Name of the test window class.
const char* TestWindowClass();

// A flag one thread raises and another waits for, with a bound.
class Signal {
public:
    void Raise();
    bool WaitFor(std::chrono::milliseconds bound = std::chrono::duration_cast<std::chrono::milliseconds>(kBound));
    bool IsRaised() const;

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_raised = false;
};

// Polls `condition` (every millisecond) until it holds or `bound` passes.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds bound = std::chrono::duration_cast<std::chrono::milliseconds>(kBound));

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

// A worker thread that runs the layer's own loop: GetMessage/DispatchMessage until WM_QUIT.
// Work is handed to it with Run(); a watchdog ends a loop that outlives the bound with
// kWatchdogExit. The destructor asks the loop to quit and joins (aborting the test program
// if the thread is stuck, so a hang never blocks the run).
class LoopThread {
public:
    LoopThread();
    ~LoopThread();
    LoopThread(const LoopThread&) = delete;
    LoopThread& operator=(const LoopThread&) = delete;

    DWORD ThreadId() const { return m_threadId; }
    // Runs fn on the loop thread, between messages, and waits until it returned.
    void Run(const std::function<void()>& fn);
    // Waits until the loop has ended; its exit code (WM_QUIT's wParam), nullopt past the bound.
    std::optional<int> WaitForExit(std::chrono::milliseconds bound = std::chrono::duration_cast<std::chrono::milliseconds>(kBound));

private:
    void Main();

    std::thread m_thread;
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
