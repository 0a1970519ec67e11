/*
 * Gives tests helper threads and bounded waits, so that a stuck thread aborts the program with a
 * message. A LoopThread's constructor returns once its thread has a message queue and a known id;
 * Run then posts a pointer to a job on the caller's stack, and the loop calls it and raises the
 * job's signal. When the work ends, the thread-end hooks run on that same thread before its end is
 * signalled. PumpUntil needs no helper thread and dispatches the caller's own messages.
 */
#include "platform/testing/loop/MessageLoop.h"

#include "platform/core/Messages.h"
#include "platform/core/Timers.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace kvtest {

namespace {

// Thread message asking a LoopThread to run a function (lParam: Job*).
constexpr UINT kRunMessage = WM_APP + 0x3FF0;

struct Job {
    std::function<void()> fn;
    Signal done;
};

std::vector<std::function<void()>>& ThreadEndHooks()
{
    // Built at first use, so a static initializer in another file can register a hook before this
    // file's statics are set up. No lock guards it: hooks must be registered before helper threads
    // run.
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

void RunThreadEndHooks()
{
    for (const auto& hook : ThreadEndHooks())
        hook();
}

}  // namespace

DWORD ThisThread()
{
    return static_cast<DWORD>(gettid());
}

void AddThreadEndHook(std::function<void()> hook)
{
    ThreadEndHooks().push_back(std::move(hook));
}

// --- Signal ----------------------------------------------------------------------------

void Signal::Raise()
{
    std::lock_guard lock(m_mutex);
    m_raised = true;
    // Notified with the mutex still held: a waiter can return, and destroy the signal, only after
    // the mutex is released. Run depends on this, as its job lives on the stack.
    m_cv.notify_all();
}

bool Signal::WaitFor(std::chrono::milliseconds bound)
{
    std::unique_lock lock(m_mutex);
    return m_cv.wait_for(lock, bound, [&] { return m_raised; });
}

bool Signal::IsRaised() const
{
    std::lock_guard lock(m_mutex);
    return m_raised;
}

// --- Watchdog --------------------------------------------------------------------------

Watchdog::Watchdog(std::chrono::milliseconds bound, std::function<void()> onExpiry)
{
    m_thread = std::thread([this, bound, onExpiry = std::move(onExpiry)] {
        std::unique_lock lock(m_mutex);
        if (!m_cv.wait_for(lock, bound, [&] { return m_cancelled; })) {
            m_fired = true;
            // Runs with the mutex held, so the destructor waits for it to return; the callback
            // must not destroy its own watchdog.
            onExpiry();
        }
    });
}

Watchdog::~Watchdog()
{
    {
        std::lock_guard lock(m_mutex);
        m_cancelled = true;
    }
    m_cv.notify_all();
    m_thread.join();
}

// --- LoopThread ------------------------------------------------------------------------

LoopThread::LoopThread(std::chrono::milliseconds watchdog) : m_watchdog(watchdog)
{
    // Started in the body because m_thread is declared before the signals Main uses, which must
    // exist first.
    m_thread = std::thread([this] { Main(); });
    if (!m_started.WaitFor()) {
        std::fprintf(stderr, "LoopThread did not start\n");
        std::abort();
    }
}

LoopThread::~LoopThread()
{
    if (!m_ended.IsRaised())
        PostThreadMessage(m_threadId, WM_QUIT, 0, 0);
    JoinWithin(m_thread, m_ended, "LoopThread");
}

void LoopThread::Main()
{
    m_threadId = ThisThread();
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);  // makes the queue before anyone posts
    m_started.Raise();
    int exitCode = 0;
    {
        const DWORD self = m_threadId;
        // Confined to the inner block, so it is cancelled and joined before the hooks run.
        Watchdog watchdog(m_watchdog, [self] { PostThreadMessage(self, WM_QUIT, kWatchdogExit, 0); });
        BOOL got;
        while ((got = GetMessage(&msg, nullptr, 0, 0)) > 0) {
            if (!msg.hwnd && msg.message == kRunMessage) {
                auto* job = reinterpret_cast<Job*>(msg.lParam);
                job->fn();
                job->done.Raise();
                continue;
            }
            DispatchMessage(&msg);
        }
        exitCode = got == 0 ? static_cast<int>(msg.wParam) : -1;
    }
    RunThreadEndHooks();
    // Stored before the signal, so whoever sees m_ended raised reads the final code.
    m_exitCode = exitCode;
    m_ended.Raise();
}

// fn must not call Run on the same loop: the loop would wait for a job only it can take, until the
// bound aborts the program.
void LoopThread::Run(const std::function<void()>& fn)
{
    Job job{fn, {}};
    if (!PostThreadMessage(m_threadId, kRunMessage, 0, reinterpret_cast<LPARAM>(&job))) {
        if (m_ended.IsRaised() && m_exitCode.load() == kWatchdogExit)
            std::fprintf(stderr, "LoopThread::Run: the loop thread's watchdog ended it: the test ran past %lld s\n",
                         static_cast<long long>(kBound.count()));
        else
            std::fprintf(stderr, "LoopThread::Run: the loop thread is gone\n");
        std::abort();
    }
    if (!job.done.WaitFor()) {
        std::fprintf(stderr, "LoopThread::Run: the loop thread did not run the job in time\n");
        std::abort();  // `job` is still referenced by the queue: do not return
    }
}

void LoopThread::Settle()
{
    // A posted job wakes the loop; the descriptors that were ready are handled in the same
    // wake-up, before the job. The second round covers a wake-up already under way.
    Run([] {});
    Run([] {});
}

std::optional<int> LoopThread::WaitForExit(std::chrono::milliseconds bound)
{
    if (!m_ended.WaitFor(bound))
        return std::nullopt;
    return m_exitCode.load();
}

// --- Threads ---------------------------------------------------------------------------

void JoinWithin(std::thread& thread, Signal& done, const char* what)
{
    if (!thread.joinable())
        return;
    if (!done.WaitFor()) {
        std::fprintf(stderr, "%s: thread stuck past the bound; aborting the test program\n", what);
        std::abort();
    }
    thread.join();
}

void RunOnThread(const std::function<void()>& body)
{
    Signal done;
    std::thread thread([&] {
        body();
        RunThreadEndHooks();
        done.Raise();
    });
    JoinWithin(thread, done, "RunOnThread");
}

// --- pumping the calling thread ------------------------------------------------------------------

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds bound)
{
    // The callback does nothing; the timer makes GetMessage return, so done is checked again about
    // every 20 ms on an idle thread.
    const UINT_PTR watchdog = ::SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR, DWORD) {});
    bool quit = false;
    WaitUntil([&] { return quit || done(); }, bound,
              [&](std::chrono::milliseconds) {
                  MSG msg{};
                  if (::GetMessage(&msg, nullptr, 0, 0) <= 0)
                      quit = true;
                  else
                      ::DispatchMessage(&msg);
              });
    ::KillTimer(nullptr, watchdog);
    // Asked once more, so a condition met by the last message counts even after the bound or a
    // WM_QUIT.
    return done();
}

void PumpFor(std::chrono::milliseconds span)
{
    // The condition never holds, so the whole span is pumped unless WM_QUIT arrives first.
    PumpUntil([] { return false; }, span);
}

}  // namespace kvtest
