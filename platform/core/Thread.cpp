#include "platform/core/Thread.h"

#include "platform/core/internal/KernelObject.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include <limits.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

using platform::kernel::DispatcherLock;
using platform::kernel::WaitableObject;

namespace {

// A thread of the process. Threads started by CreateThread get theirs before they run;
// other threads (the main thread, threads of libraries) get one on first use, which lives
// as long as the thread and is never signalled.
class ThreadObject final : public WaitableObject {
public:
    ThreadObject(LPTHREAD_START_ROUTINE routine, LPVOID parameter, DWORD suspendCount)
        : m_routine(routine), m_parameter(parameter), m_suspendCount(suspendCount)
    {
    }

    bool IsSignalledFor(DWORD) const override { return m_finished; }
    bool AcquireFor(DWORD) override { return false; }

    // The rest with the dispatcher lock held unless said otherwise.
    DWORD ThreadId() const { return m_threadId; }
    DWORD ExitCode() const { return m_finished ? m_exitCode : STILL_ACTIVE; }
    int Priority() const { return m_priority; }
    void SetPriority(int priority) { m_priority = priority; }

    // On the new thread: publishes its id, then waits until it is not suspended.
    void Announce(std::unique_lock<std::mutex>& lock, DWORD threadId)
    {
        m_threadId = threadId;
        m_stateChanged.notify_all();
        m_stateChanged.wait(lock, [this] { return m_suspendCount == 0; });
    }
    // On the creating thread: waits until the new thread has published its id.
    void AwaitAnnounced(std::unique_lock<std::mutex>& lock)
    {
        m_stateChanged.wait(lock, [this] { return m_threadId != 0; });
    }
    DWORD Resume()
    {
        const DWORD previous = m_suspendCount;
        if (m_suspendCount > 0 && --m_suspendCount == 0)
            m_stateChanged.notify_all();
        return previous;
    }
    void Finish(DWORD exitCode)
    {
        m_exitCode = exitCode;
        m_finished = true;
        WakeWaiters();
    }
    // Without the lock, on the thread itself once it runs.
    DWORD Run() { return m_routine(m_parameter); }

    void SetForeignThreadId(DWORD threadId) { m_threadId = threadId; }

private:
    const LPTHREAD_START_ROUTINE m_routine;
    const LPVOID m_parameter;
    std::condition_variable m_stateChanged;  // id published, suspend count reached 0
    DWORD m_threadId = 0;                    // 0 until the thread has announced itself
    DWORD m_suspendCount;
    DWORD m_exitCode = STILL_ACTIVE;
    bool m_finished = false;
    int m_priority = THREAD_PRIORITY_NORMAL;
};

thread_local DWORD t_threadId = 0;  // gettid() cache; 0 = not asked yet (reset in a forked child)
thread_local std::shared_ptr<ThreadObject> t_self;
thread_local DWORD t_requestedExitCode = 0;  // set by ExitThread before it unwinds the stack

[[maybe_unused]] const int kForkHandler = pthread_atfork(nullptr, nullptr, [] { t_threadId = 0; });

// Marks the thread finished when its routine returns or ExitThread unwinds past it. Owned
// mutexes are abandoned first, so a waiter woken by the thread's end finds them free.
class ThreadFinisher {
public:
    explicit ThreadFinisher(ThreadObject& thread) : m_thread(thread) {}
    ~ThreadFinisher()
    {
        platform::kernel::AbandonMutexesOfCurrentThread();
        std::lock_guard lock(DispatcherLock());
        m_thread.Finish(m_returned ? m_exitCode : t_requestedExitCode);
    }
    ThreadFinisher(const ThreadFinisher&) = delete;
    ThreadFinisher& operator=(const ThreadFinisher&) = delete;

    void Returned(DWORD exitCode)
    {
        m_exitCode = exitCode;
        m_returned = true;
    }

private:
    ThreadObject& m_thread;
    DWORD m_exitCode = 0;
    bool m_returned = false;
};

void* ThreadMain(void* argument)
{
    std::unique_ptr<std::shared_ptr<ThreadObject>> start(static_cast<std::shared_ptr<ThreadObject>*>(argument));
    t_self = *start;
    start.reset();
    ThreadObject& self = *t_self;
    {
        std::unique_lock lock(DispatcherLock());
        self.Announce(lock, platform::kernel::CurrentThreadId());
    }
    ThreadFinisher finisher(self);
    finisher.Returned(self.Run());
    return nullptr;
}

std::shared_ptr<ThreadObject> ResolveThread(HANDLE handle)
{
    return platform::kernel::ResolveHandleOrFail<ThreadObject>(handle);
}

bool IsKnownPriority(int priority)
{
    constexpr int kPriorities[] = {
        THREAD_PRIORITY_IDLE,         THREAD_PRIORITY_LOWEST,  THREAD_PRIORITY_BELOW_NORMAL, THREAD_PRIORITY_NORMAL,
        THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_HIGHEST, THREAD_PRIORITY_TIME_CRITICAL};
    return std::find(std::begin(kPriorities), std::end(kPriorities), priority) != std::end(kPriorities);
}

}  // namespace

namespace platform::kernel {

DWORD CurrentThreadId()
{
    if (t_threadId == 0)
        t_threadId = static_cast<DWORD>(::gettid());
    return t_threadId;
}

std::shared_ptr<KernelObject> CurrentThreadObject()
{
    if (!t_self) {
        t_self = std::make_shared<ThreadObject>(nullptr, nullptr, 0);
        std::lock_guard lock(DispatcherLock());
        t_self->SetForeignThreadId(CurrentThreadId());
    }
    return t_self;
}

}  // namespace platform::kernel

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T stackSize, LPTHREAD_START_ROUTINE routine, LPVOID parameter,
                    DWORD flags, LPDWORD threadId)
{
    if (!routine) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto thread = std::make_shared<ThreadObject>(routine, parameter, (flags & CREATE_SUSPENDED) ? 1u : 0u);

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    // Nobody joins: the thread object tells when the routine has returned, and a thread
    // whose handle is closed while it runs must clean up after itself.
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    if (stackSize > 0) {
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        const size_t size = std::max<size_t>(stackSize, PTHREAD_STACK_MIN);
        pthread_attr_setstacksize(&attributes, (size + page - 1) / page * page);
    }
    auto* start = new std::shared_ptr<ThreadObject>(thread);
    pthread_t id;
    const int error = pthread_create(&id, &attributes, ThreadMain, start);
    pthread_attr_destroy(&attributes);
    if (error != 0) {
        delete start;
        SetLastError(error == EAGAIN ? ERROR_NOT_ENOUGH_MEMORY : platform::ErrorFromErrno(error));
        return nullptr;
    }
    {
        std::unique_lock lock(DispatcherLock());
        thread->AwaitAnnounced(lock);
        if (threadId)
            *threadId = thread->ThreadId();
    }
    SetLastError(ERROR_SUCCESS);
    return platform::kernel::InsertHandle(std::move(thread));
}

DWORD GetCurrentThreadId()
{
    return platform::kernel::CurrentThreadId();
}

HANDLE GetCurrentThread()
{
    return platform::kernel::CurrentThreadPseudoHandle();
}

DWORD GetCurrentProcessId()
{
    return static_cast<DWORD>(::getpid());
}

DWORD GetThreadId(HANDLE handle)
{
    const auto thread = ResolveThread(handle);
    if (!thread)
        return 0;
    std::lock_guard lock(DispatcherLock());
    return thread->ThreadId();
}

BOOL GetExitCodeThread(HANDLE handle, LPDWORD exitCode)
{
    const auto thread = ResolveThread(handle);
    if (!thread)
        return FALSE;
    if (!exitCode) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard lock(DispatcherLock());
    *exitCode = thread->ExitCode();
    return TRUE;
}

DWORD ResumeThread(HANDLE handle)
{
    const auto thread = ResolveThread(handle);
    if (!thread)
        return static_cast<DWORD>(-1);
    std::lock_guard lock(DispatcherLock());
    return thread->Resume();
}

BOOL SetThreadPriority(HANDLE handle, int priority)
{
    const auto thread = ResolveThread(handle);
    if (!thread)
        return FALSE;
    if (!IsKnownPriority(priority)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard lock(DispatcherLock());
    thread->SetPriority(priority);
    return TRUE;
}

int GetThreadPriority(HANDLE handle)
{
    const auto thread = ResolveThread(handle);
    if (!thread)
        return THREAD_PRIORITY_ERROR_RETURN;
    std::lock_guard lock(DispatcherLock());
    return thread->Priority();
}

void ExitThread(DWORD exitCode)
{
    t_requestedExitCode = exitCode;
    // Unwinds the stack like an exception that cannot be caught, so ThreadFinisher (for
    // threads of CreateThread) and every destructor on the way run.
    pthread_exit(nullptr);
}

namespace platform {

void SetCurrentThreadName(const char* name)
{
    constexpr size_t kMaxBytes = 15;  // Linux keeps 16 bytes including the terminating NUL
    char cut[kMaxBytes + 1] = {};
    size_t length = name ? std::strlen(name) : 0;
    if (length > kMaxBytes) {
        length = kMaxBytes;
        // Do not split a UTF-8 character: back off over continuation bytes.
        while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
            --length;
    }
    if (length > 0)
        std::memcpy(cut, name, length);
    pthread_setname_np(pthread_self(), cut);
}

std::string GetCurrentThreadName()
{
    char name[16] = {};
    if (pthread_getname_np(pthread_self(), name, sizeof name) != 0)
        return {};
    return name;
}

}  // namespace platform
