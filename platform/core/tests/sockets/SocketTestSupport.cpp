#include "SocketTestSupport.h"

#include "platform/core/Messages.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace kvtest {

namespace {

// Thread message asking a LoopThread to run a job (lParam: Job*).
constexpr UINT kRunMessage = WM_APP + 0x3F00;

struct Job {
    std::function<void()> fn;
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
};

}  // namespace

DWORD ThisThread()
{
    return static_cast<DWORD>(gettid());
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// --- LoopThread ------------------------------------------------------------------------------

LoopThread::LoopThread()
{
    m_thread = std::thread([this] { Main(); });
    std::unique_lock lock(m_mutex);
    if (!m_cv.wait_for(lock, kBound, [&] { return m_started; })) {
        std::fprintf(stderr, "LoopThread did not start\n");
        std::abort();
    }
}

LoopThread::~LoopThread()
{
    PostThreadMessage(m_threadId, WM_QUIT, 0, 0);
    {
        std::unique_lock lock(m_mutex);
        if (!m_cv.wait_for(lock, kBound, [&] { return m_ended; })) {
            std::fprintf(stderr, "LoopThread stuck past the bound; aborting the test program\n");
            std::abort();
        }
    }
    m_thread.join();
}

void LoopThread::Main()
{
    m_threadId = ThisThread();
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);  // makes the queue before anyone posts
    {
        std::lock_guard lock(m_mutex);
        m_started = true;
    }
    m_cv.notify_all();
    while (GetMessage(&msg, nullptr, 0, 0) > 0) {
        if (!msg.hwnd && msg.message == kRunMessage) {
            auto* job = reinterpret_cast<Job*>(msg.lParam);
            job->fn();
            std::lock_guard lock(job->mutex);
            job->done = true;
            job->cv.notify_all();
            continue;
        }
        DispatchMessage(&msg);
    }
    std::lock_guard lock(m_mutex);
    m_ended = true;
    m_cv.notify_all();
}

void LoopThread::Run(const std::function<void()>& fn)
{
    Job job;
    job.fn = fn;
    if (!PostThreadMessage(m_threadId, kRunMessage, 0, reinterpret_cast<LPARAM>(&job))) {
        std::fprintf(stderr, "LoopThread::Run: the loop thread is gone\n");
        std::abort();
    }
    std::unique_lock lock(job.mutex);
    if (!job.cv.wait_for(lock, kBound, [&] { return job.done; })) {
        std::fprintf(stderr, "LoopThread::Run: the job did not run in time\n");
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

// --- RecordingSocket -------------------------------------------------------------------------

void RecordingSocket::SetHook(Notification::Kind kind, Hook hook)
{
    std::lock_guard lock(m_mutex);
    m_hooks[kind] = std::move(hook);
}

void RecordingSocket::Record(Notification::Kind kind, int error)
{
    Hook hook;
    {
        std::lock_guard lock(m_mutex);
        hook = m_hooks[kind];
    }
    if (hook)
        hook(*this, error);
    {
        std::lock_guard lock(m_mutex);
        m_log.push_back(Notification{kind, error, ThisThread()});
    }
    m_cv.notify_all();
}

int RecordingSocket::Count(Notification::Kind kind) const
{
    std::lock_guard lock(m_mutex);
    int count = 0;
    for (const Notification& n : m_log)
        count += n.kind == kind;
    return count;
}

std::vector<Notification> RecordingSocket::Log() const
{
    std::lock_guard lock(m_mutex);
    return m_log;
}

bool RecordingSocket::WaitFor(Notification::Kind kind, int count, std::chrono::milliseconds bound) const
{
    std::unique_lock lock(m_mutex);
    return m_cv.wait_for(lock, bound, [&] {
        int seen = 0;
        for (const Notification& n : m_log)
            seen += n.kind == kind;
        return seen >= count;
    });
}

int RecordingSocket::FirstError(Notification::Kind kind) const
{
    std::lock_guard lock(m_mutex);
    for (const Notification& n : m_log) {
        if (n.kind == kind)
            return n.error;
    }
    return -1;
}

std::string RecordingSocket::Received() const
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

void RecordingSocket::ReadAll(RecordingSocket& socket, int)
{
    char buffer[4096];
    int got;
    while ((got = socket.Receive(buffer, sizeof buffer)) > 0) {
        std::lock_guard lock(socket.m_mutex);
        socket.m_received.append(buffer, static_cast<size_t>(got));
    }
}

UINT PortOf(CAsyncSocket& socket)
{
    CString address;
    UINT port = 0;
    return socket.GetSockName(address, port) ? port : 0;
}

}  // namespace kvtest
