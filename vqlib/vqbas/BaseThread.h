// Base::CThread, the base of every worker thread: a derived class implements Run; the base
// starts the thread under a name that debuggers and /proc show, knows whether Run has returned,
// gives the thread a stop event to wait on, and stops it with a bounded wait.
//
// A thread is never killed: one that has not ended when the bounded wait runs out is logged as
// an error and left detached; it runs on until its Run returns, and the object reports it as
// active until then (so it is not started twice and its destruction is reported).
//
// Threads: Start, Stop, WaitForStop and IsActive are called by the owning thread; Run, BeforeRun
// and AfterRun run in the new thread. SignalStop may be called from any thread.
// Ownership: the object owns its thread handle and stop event; the owner must stop the thread
// before destroying the object (a still active thread is reported by the destructor).
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

#include <atomic>
#include <memory>

namespace Base {

class CThread {
public:
    CThread();
    virtual ~CThread();
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    // Starts Run in a new thread named `name` (null or empty: unnamed) at normal priority and
    // clears the stop event. False when the thread could not be created or this object's
    // thread is still active.
    bool Start(const char* name);
    // Waits up to msTimeout ms for the thread to end (the caller has told it to end). True when
    // it ended or none was running; the handle is released and the ID cleared. False when it is
    // still running: logged as an error and left detached.
    bool WaitForStop(DWORD msTimeout);
    // SignalStop, then WaitForStop.
    bool Stop(DWORD msTimeout);
    // True while the thread runs (started, Run not yet returned).
    bool IsActive() const;

    // The wake-up of a stop: sets the stop event, a manual-reset event that Run waits on
    // together with its work. A thread that waits in a message loop instead overrides this to
    // post WM_QUIT to itself.
    virtual void SignalStop();
    HANDLE GetStopEvent() const { return m_hStopEvent; }
    bool IsStopSignalled() const;

    DWORD GetThreadID() const { return m_ThreadID; }
    const CString& GetThreadName() const { return m_Name; }

protected:
    virtual void BeforeRun();
    // The thread's work; its result is the thread's exit code.
    virtual DWORD Run() = 0;
    virtual void AfterRun();

private:
    // What the thread shares with its object; it outlives a detached thread's object.
    struct CRunState {
        std::atomic<bool> m_Terminated{false};  // Run (and AfterRun) returned
    };
    struct CStartRecord;
    static DWORD ThreadProc(LPVOID parameter);

    HANDLE m_hThread = nullptr;              // null when no thread was started, after the stop or detach
    DWORD m_ThreadID = 0;                    // 0 when no thread was started or after the stop
    std::shared_ptr<CRunState> m_pRunState;  // from Start until the thread is known to be gone
    CString m_Name;                          // empty: unnamed
    HANDLE m_hStopEvent = nullptr;
};

}  // namespace Base
