// Worker threads: start under a name, stop with a bounded wait, never kill.
#include "vqlib/vqbas/BaseThread.h"

#include "platform/core/Sync.h"
#include "platform/core/Thread.h"
#include "vqlib/vqbas/BaseLog.h"

#include <string>

namespace Base {

// Start allocates the record and the new thread frees it. It shares the run state, so the end mark
// does not depend on the object's own pointer to it.
struct CThread::CStartRecord {
    CThread* m_pThread;
    std::shared_ptr<CRunState> m_pRunState;
    std::string m_Name;
};

CThread::CThread() : m_hStopEvent(::CreateEvent(nullptr, TRUE, FALSE, nullptr)) {}

CThread::~CThread()
{
    BASE_CHECK(!IsActive(), "Thread not successfully terminated!");
    // A thread that was never waited for: closing its handle lets it go.
    if (m_hThread)
        platform::DetachThread(m_hThread);
    if (m_hStopEvent)
        ::CloseHandle(m_hStopEvent);
}

bool CThread::Start(const char* name)
{
    if (!BASE_CHECK(!IsActive(), "thread %s is still running", m_Name.GetString()))
        return false;
    // The handle outlives the thread; without closing it here, a restart without WaitForStop would
    // leak it.
    if (m_hThread) {  // ended but not waited for
        ::CloseHandle(m_hThread);
        m_hThread = nullptr;
    }
    m_Name = name ? name : "";
    // The event is manual-reset and stays set after an earlier Stop; the new Run would otherwise
    // see a stop request at once.
    if (m_hStopEvent)
        ::ResetEvent(m_hStopEvent);

    // Cleared before the thread exists, so a Run that returns at once is never taken for running.
    auto runState = std::make_shared<CRunState>();
    auto* record = new CStartRecord{this, runState, m_Name.GetString()};
    DWORD threadId = 0;
    HANDLE thread = ::CreateThread(nullptr, 0, &CThread::ThreadProc, record, 0, &threadId);
    if (!thread) {
        // No thread exists to take over the record, so it is freed here. The previous run state is
        // left in place, and IsActive stays false.
        delete record;
        BASE_LOG(BASE_LEVEL_ERROR, "CThread::Start(%s): no thread could be created (%u)", m_Name.GetString(),
                 static_cast<unsigned>(::GetLastError()));
        return false;
    }
    ::SetThreadPriority(thread, THREAD_PRIORITY_NORMAL);
    m_hThread = thread;
    m_ThreadID = threadId;
    // If Run has already returned, the shared flag is set by now and IsActive correctly gives
    // false.
    m_pRunState = std::move(runState);
    return true;
}

bool CThread::WaitForStop(DWORD msTimeout)
{
    // No handle means never started, already waited for, or detached. After a time-out, further
    // calls return false until the detached thread sets its flag, then true.
    if (!m_hThread) {
        m_ThreadID = 0;
        // A thread left detached by an earlier time-out cannot be waited for any more.
        if (m_pRunState && !m_pRunState->m_Terminated.load())
            return false;
        m_pRunState.reset();
        return true;
    }
    if (::WaitForSingleObject(m_hThread, msTimeout) == WAIT_OBJECT_0) {
        ::CloseHandle(m_hThread);
        m_hThread = nullptr;
        m_ThreadID = 0;
        m_pRunState.reset();
        return true;
    }
    BASE_LOG(BASE_LEVEL_ERROR, "thread %s (%u) did not end within %u ms: left running detached", m_Name.GetString(),
             static_cast<unsigned>(m_ThreadID), static_cast<unsigned>(msTimeout));
    // The run state is kept on purpose: through it IsActive stays true and Start refuses until the
    // detached thread has finished.
    platform::DetachThread(m_hThread);
    m_hThread = nullptr;
    m_ThreadID = 0;
    return false;
}

bool CThread::Stop(DWORD msTimeout)
{
    SignalStop();
    return WaitForStop(msTimeout);
}

bool CThread::IsActive() const
{
    return m_pRunState && !m_pRunState->m_Terminated.load();
}

void CThread::SignalStop()
{
    if (m_hStopEvent)
        ::SetEvent(m_hStopEvent);
}

bool CThread::IsStopSignalled() const
{
    // A zero time-out polls without blocking, and the wait does not reset a manual-reset event, so
    // the signal remains for other waits.
    return m_hStopEvent && ::WaitForSingleObject(m_hStopEvent, 0) == WAIT_OBJECT_0;
}

void CThread::BeforeRun() {}

void CThread::AfterRun() {}

DWORD CThread::ThreadProc(LPVOID parameter)
{
    if (!parameter)
        return 1;
    // From here the record is freed on every return path.
    std::unique_ptr<CStartRecord> record(static_cast<CStartRecord*>(parameter));
    if (!record->m_Name.empty())
        platform::SetCurrentThreadName(record->m_Name.c_str());
    CThread* thread = record->m_pThread;
    thread->BeforeRun();
    const DWORD exitCode = thread->Run();
    thread->AfterRun();
    // Set last, so IsActive also covers AfterRun. The thread itself ends slightly later, which is
    // why WaitForStop waits on the handle and not on this flag.
    record->m_pRunState->m_Terminated.store(true);
    return exitCode;
}

}  // namespace Base
