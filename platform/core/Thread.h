// Threads with the Win32 shapes: CreateThread gives a waitable HANDLE that is signalled
// when the thread routine has returned, thread ids are the kernel's (gettid(), the numbers
// in /proc/self/task and the keys of the message core's queues), and thread names are the
// pthread names that debuggers and /proc/self/task/<tid>/comm show.
//
// Any thread may call these functions. The caller owns the handle CreateThread returns.
//
// There is no TerminateThread: a thread is never killed, it is asked to stop and left to
// return. CloseHandle on the handle of a thread that is still running detaches it: the
// thread runs on and frees everything it holds when its routine returns. This is how a
// worker that did not stop within its bounded wait is left behind (logged by its owner)
// instead of being terminated.
#pragma once

#include "platform/core/Export.h"
#include "platform/core/Sync.h"
#include "platform/core/Types.h"

#include <string>

#define CREATE_SUSPENDED 0x00000004u
#define STACK_SIZE_PARAM_IS_A_RESERVATION 0x00010000u

#define THREAD_PRIORITY_IDLE (-15)
#define THREAD_PRIORITY_LOWEST (-2)
#define THREAD_PRIORITY_BELOW_NORMAL (-1)
#define THREAD_PRIORITY_NORMAL 0
#define THREAD_PRIORITY_ABOVE_NORMAL 1
#define THREAD_PRIORITY_HIGHEST 2
#define THREAD_PRIORITY_TIME_CRITICAL 15
#define THREAD_PRIORITY_ERROR_RETURN 0x7FFFFFFF

// Starts routine(parameter) on a new thread. stackSize in bytes, 0 for the default (larger
// values are rounded up to whole pages). flags: 0, or CREATE_SUSPENDED to hold the thread
// until ResumeThread. threadId receives the new thread's id (may be NULL). Security
// attributes are accepted and ignored. NULL + last error when no thread could be started.
PLATFORM_API HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stackSize, LPTHREAD_START_ROUTINE routine,
                                 LPVOID parameter, DWORD flags, LPDWORD threadId);

// The calling thread's kernel id, gettid().
PLATFORM_API DWORD GetCurrentThreadId();
// A pseudo-handle that stands for the calling thread in the thread calls; it needs no
// CloseHandle.
PLATFORM_API HANDLE GetCurrentThread();
PLATFORM_API DWORD GetCurrentProcessId();
// The id of the thread behind a handle; 0 + ERROR_INVALID_HANDLE for a bad handle.
PLATFORM_API DWORD GetThreadId(HANDLE thread);

// The value the routine returned (or ExitThread passed), STILL_ACTIVE while it runs.
PLATFORM_API BOOL GetExitCodeThread(HANDLE thread, LPDWORD exitCode);

// Lowers the suspend count of a thread made with CREATE_SUSPENDED and lets it start when the
// count reaches 0. Returns the previous count (0 for a running thread), (DWORD)-1 on failure.
PLATFORM_API DWORD ResumeThread(HANDLE thread);

// Priorities are accepted and remembered; they do not change Linux scheduling (raising a
// thread's priority needs privileges the operator station does not have).
PLATFORM_API BOOL SetThreadPriority(HANDLE thread, int priority);
// THREAD_PRIORITY_ERROR_RETURN + ERROR_INVALID_HANDLE for a bad handle.
PLATFORM_API int GetThreadPriority(HANDLE thread);

// Ends the calling thread with an exit code. The stack unwinds (destructors run) as if the
// routine had returned. Prefer returning from the routine.
[[noreturn]] PLATFORM_API void ExitThread(DWORD exitCode);

namespace platform {

// Lets a thread go: closes its handle without waiting, the thread runs on and cleans up
// after itself when its routine returns. Spelled out for owners that gave up waiting for a
// worker (and logged it), so the call site says what happens; it is CloseHandle.
inline BOOL DetachThread(HANDLE thread)
{
    return CloseHandle(thread);
}

// Names the calling thread; names longer than 15 bytes are cut (at a UTF-8 character
// boundary), which is all Linux keeps.
PLATFORM_API void SetCurrentThreadName(const char* name);
PLATFORM_API std::string GetCurrentThreadName();

}  // namespace platform
