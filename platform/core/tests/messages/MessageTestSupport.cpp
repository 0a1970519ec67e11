/*
 * Gives tests windows whose procedure is a std::function and threads that pump messages, with
 * bounded waits. CreateTestWindow sends a heap-allocated handler slot through CreateWindowEx to
 * TestWindowProc, which stores it in the window's extra bytes and frees it at WM_NCDESTROY.
 * LoopThread runs jobs that arrive as thread messages, and Run blocks on a Signal until its job
 * has returned. Created windows are listed per thread, so a helper thread destroys its own before
 * it reports that it has ended.
 */
#include "MessageTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <vector>

namespace kvtest {

namespace {

// Thread message asking a LoopThread to run a function (lParam: std::function<void()>*).
constexpr UINT kRunMessage = WM_APP + 0x3FF0;

using SharedHandler = std::shared_ptr<Handler>;

// The handler of the window being created on this thread until WM_NCCREATE takes it over;
// left here when the creation failed before that.
thread_local SharedHandler* t_pendingHandler = nullptr;
// Test windows made on this thread, destroyed by the helper threads when their work ends.
thread_local std::vector<HWND> t_createdWindows;

void DestroyCreatedWindows()
{
    for (HWND hwnd : t_createdWindows) {
        // The test, or the destruction of a parent, may already have taken this window.
        if (IsWindow(hwnd))
            DestroyWindow(hwnd);
    }
    t_createdWindows.clear();
}

SharedHandler* HandlerSlot(HWND hwnd)
{
    return reinterpret_cast<SharedHandler*>(GetWindowLongPtr(hwnd, 0));
}

LRESULT CALLBACK TestWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
        // Ownership moves to the window here: with the pending pointer cleared, the delete in
        // CreateTestWindow does nothing.
        if (create->lpCreateParams == t_pendingHandler)
            t_pendingHandler = nullptr;
        SetWindowLongPtr(hwnd, 0, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    SharedHandler* slot = HandlerSlot(hwnd);
    // A copy keeps the handler alive if it destroys its own window (and so its slot).
    const SharedHandler handler = slot ? *slot : nullptr;
    std::optional<LRESULT> result;
    // Both checks are needed: messages can come without a slot, and a test may pass an empty
    // handler, which would throw if called.
    if (handler && *handler)
        result = (*handler)(hwnd, message, wParam, lParam);
    // If a handler destroys its own window, the nested WM_NCDESTROY call frees the slot; the outer
    // call carries another message and does not touch it again.
    if (message == WM_NCDESTROY && slot) {
        SetWindowLongPtr(hwnd, 0, 0);
        delete slot;
    }
    return result ? *result : DefWindowProc(hwnd, message, wParam, lParam);
}

}  // namespace

const char* TestWindowClass()
{
    static const char* name = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = TestWindowProc;
        // Room for the one pointer that HandlerSlot reads at offset 0.
        wc.cbWndExtra = sizeof(void*);
        wc.lpszClassName = "KvMessageTestWindow";
        RegisterClass(&wc);
        return "KvMessageTestWindow";
    }();
    return name;
}

HWND CreateTestWindow(Handler handler, HWND parent, DWORD style, int id, const char* title)
{
    auto* slot = new SharedHandler(std::make_shared<Handler>(std::move(handler)));
    t_pendingHandler = slot;
    const HWND hwnd = CreateWindowEx(0, TestWindowClass(), title, style, 0, 0, 100, 100, parent,
                                     reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, slot);
    // Failed before WM_NCCREATE (bad parent, backend refused): nobody took the handler.
    delete t_pendingHandler;
    t_pendingHandler = nullptr;
    if (hwnd)
        t_createdWindows.push_back(hwnd);
    return hwnd;
}

// --- Signal ----------------------------------------------------------------------------

void Signal::Raise()
{
    // Notifying under the lock keeps a waiter from returning, and destroying a Signal on its
    // stack, while notify_all still runs.
    std::lock_guard lock(m_mutex);
    m_raised = true;
    m_cv.notify_all();
}

bool Signal::WaitFor(std::chrono::milliseconds bound)
{
    std::unique_lock lock(m_mutex);
    // The predicate covers a raise that came before the wait, as well as spurious wake-ups.
    // Nothing lowers the flag again.
    return m_cv.wait_for(lock, bound, [&] { return m_raised; });
}

bool Signal::IsRaised() const
{
    std::lock_guard lock(m_mutex);
    return m_raised;
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    // The condition is tested before the deadline, so even a zero bound gives it one chance.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// --- Watchdog --------------------------------------------------------------------------

Watchdog::Watchdog(std::chrono::milliseconds bound, std::function<void()> onExpiry)
{
    m_thread = std::thread([this, bound, onExpiry = std::move(onExpiry)] {
        std::unique_lock lock(m_mutex);
        if (!m_cv.wait_for(lock, bound, [&] { return m_cancelled; })) {
            m_fired = true;
            // Runs with the mutex held, so the destructor blocks until it is done; onExpiry must
            // not destroy this watchdog itself.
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

LoopThread::LoopThread()
{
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
    // Written before m_started is raised, which the constructor waits for, so other threads can
    // read it without a lock.
    m_threadId = static_cast<DWORD>(gettid());
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);  // makes the queue before anyone posts
    m_started.Raise();
    int exitCode = 0;
    {
        const DWORD self = m_threadId;
        Watchdog watchdog(std::chrono::duration_cast<std::chrono::milliseconds>(kBound),
                          [self] { PostThreadMessage(self, WM_QUIT, kWatchdogExit, 0); });
        BOOL got;
        while ((got = GetMessage(&msg, nullptr, 0, 0)) > 0) {
            // DispatchMessage has no window to give a thread message to, so jobs are picked out
            // here. The pair lives in Run's frame, which stays until the signal is raised.
            if (!msg.hwnd && msg.message == kRunMessage) {
                auto* job = reinterpret_cast<std::pair<std::function<void()>, Signal*>*>(msg.lParam);
                job->first();
                job->second->Raise();
                continue;
            }
            DispatchMessage(&msg);
        }
        // GetMessage gives 0 for WM_QUIT, whose wParam is the exit code, and -1 for an error. The
        // watchdog is gone after this block and can no longer post.
        exitCode = got == 0 ? static_cast<int>(msg.wParam) : -1;
    }
    DestroyCreatedWindows();
    // Stored before the signal, so WaitForExit reads the final code.
    m_exitCode = exitCode;
    m_ended.Raise();
}

// Must not be called from the loop thread: it would wait for itself until the bound and abort. If
// the post fails, fn is not run.
void LoopThread::Run(const std::function<void()>& fn)
{
    Signal done;
    std::pair<std::function<void()>, Signal*> job{fn, &done};
    ASSERT_TRUE(PostThreadMessage(m_threadId, kRunMessage, 0, reinterpret_cast<LPARAM>(&job)));
    if (!done.WaitFor()) {
        std::fprintf(stderr, "LoopThread::Run: the loop thread did not run the job in time\n");
        std::abort();  // `job` is still referenced by the queue: do not return
    }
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
    // `done` has to be the thread's last act, since the join after it has no bound.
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
        DestroyCreatedWindows();
        done.Raise();
    });
    JoinWithin(thread, done, "RunOnThread");
}

}  // namespace kvtest
