// Synchronisation with the Win32 shapes the system is written against: critical sections,
// events, mutexes and semaphores behind HANDLEs, waits for one or several objects,
// interlocked operations, Sleep, and the MFC helper classes (CCriticalSection, CEvent,
// CMutex, CSemaphore, CSingleLock).
//
// Every call may be made from any thread. A HANDLE is an entry of the layer's process-wide
// handle table and is checked on every use: a closed, bogus or null handle makes the call
// fail with ERROR_INVALID_HANDLE (FALSE, NULL or WAIT_FAILED); it never crashes. The caller
// owns each handle it creates and releases it with CloseHandle, which works for every
// kind of handle of the layer (events, mutexes, semaphores, threads, processes, file
// mappings). An object lives while a handle or a user (a waiter, its running thread, a
// mapped view) still holds it.
//
// Named objects are local to the process: a second CreateEvent/CreateMutex/CreateSemaphore
// with the same name returns a new handle to the same object and sets ERROR_ALREADY_EXISTS.
// Events, mutexes and semaphores share one namespace. A named mutex's name is also known to
// the user's other processes: while one of them has the mutex open, CreateMutex of that name
// elsewhere sets ERROR_ALREADY_EXISTS too (and does not make the caller owner). Waiting and
// ownership stay within the process; a process that ends, also by a crash, gives the name up.
#pragma once

#include "platform/core/Export.h"
#include "platform/core/LastError.h"
#include "platform/core/Types.h"

#ifndef SYNCHRONIZE
#define SYNCHRONIZE 0x00100000u
#endif
#ifndef STANDARD_RIGHTS_REQUIRED
#define STANDARD_RIGHTS_REQUIRED 0x000F0000u
#endif
#define EVENT_MODIFY_STATE 0x0002u
#define EVENT_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | SYNCHRONIZE | 0x3u)
#define MUTEX_MODIFY_STATE 0x0001u
#define MUTEX_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | SYNCHRONIZE | 0x1u)
#define SEMAPHORE_MODIFY_STATE 0x0002u
#define SEMAPHORE_ALL_ACCESS (STANDARD_RIGHTS_REQUIRED | SYNCHRONIZE | 0x3u)

// ---- Critical sections -------------------------------------------------------------------
// A recursive lock held by one thread at a time. The lock lives inside the structure (no
// heap allocation), so a CRITICAL_SECTION may be a global, a member or a local. It must not
// be copied or moved once initialised.
struct CRITICAL_SECTION {
    alignas(8) unsigned char Storage[64];  // a recursive pthread mutex; the size is checked in Sync.cpp
    DWORD SpinCount;                       // accepted and remembered; the lock adapts on its own
};
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;

PLATFORM_API void InitializeCriticalSection(LPCRITICAL_SECTION section);
PLATFORM_API BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD spinCount);
PLATFORM_API void DeleteCriticalSection(LPCRITICAL_SECTION section);
PLATFORM_API void EnterCriticalSection(LPCRITICAL_SECTION section);
PLATFORM_API void LeaveCriticalSection(LPCRITICAL_SECTION section);
// TRUE when the calling thread now holds the section (also when it already held it).
PLATFORM_API BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);

// ---- Events, mutexes, semaphores ---------------------------------------------------------
// name NULL or "" makes an unnamed object. Security attributes are accepted and ignored.
PLATFORM_API HANDLE CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCSTR name);
PLATFORM_API HANDLE OpenEventA(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name);
PLATFORM_API BOOL SetEvent(HANDLE event);
PLATFORM_API BOOL ResetEvent(HANDLE event);

// The owner may take a mutex again (each wait counts, each ReleaseMutex undoes one). When
// the owner thread ends while owning it, the next wait returns WAIT_ABANDONED(+i) and makes
// the waiter the owner.
PLATFORM_API HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name);
PLATFORM_API HANDLE OpenMutexA(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name);
// FALSE + ERROR_NOT_OWNER when the calling thread does not own the mutex.
PLATFORM_API BOOL ReleaseMutex(HANDLE mutex);

PLATFORM_API HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES attributes, LONG initialCount, LONG maximumCount,
                                     LPCSTR name);
PLATFORM_API HANDLE OpenSemaphoreA(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name);
// FALSE + ERROR_TOO_MANY_POSTS (count unchanged) when the count would pass the maximum.
PLATFORM_API BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LPLONG previousCount);

inline HANDLE CreateEvent(LPSECURITY_ATTRIBUTES attributes, BOOL manualReset, BOOL initialState, LPCSTR name)
{
    return CreateEventA(attributes, manualReset, initialState, name);
}
inline HANDLE OpenEvent(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name)
{
    return OpenEventA(desiredAccess, inheritHandle, name);
}
inline HANDLE CreateMutex(LPSECURITY_ATTRIBUTES attributes, BOOL initialOwner, LPCSTR name)
{
    return CreateMutexA(attributes, initialOwner, name);
}
inline HANDLE OpenMutex(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name)
{
    return OpenMutexA(desiredAccess, inheritHandle, name);
}
inline HANDLE CreateSemaphore(LPSECURITY_ATTRIBUTES attributes, LONG initialCount, LONG maximumCount, LPCSTR name)
{
    return CreateSemaphoreA(attributes, initialCount, maximumCount, name);
}
inline HANDLE OpenSemaphore(DWORD desiredAccess, BOOL inheritHandle, LPCSTR name)
{
    return OpenSemaphoreA(desiredAccess, inheritHandle, name);
}

// ---- Handles and waits -------------------------------------------------------------------
// Closes any handle of the layer. Closing the handle of a running thread or process does
// not stop it: it runs on and is cleaned up when it ends (see Thread.h and Process.h).
// The pseudo-handle of GetCurrentThread() may be closed (no effect).
PLATFORM_API BOOL CloseHandle(HANDLE object);

// Waits for an event, mutex, semaphore, thread or process; timeoutMs in ms, 0 polls,
// INFINITE waits for ever. Returns WAIT_OBJECT_0, WAIT_ABANDONED (a mutex whose owner
// ended), WAIT_TIMEOUT, or WAIT_FAILED + ERROR_INVALID_HANDLE for a handle that is not
// open or not waitable. A successful wait consumes an auto-reset event or a semaphore
// count and owns a mutex.
PLATFORM_API DWORD WaitForSingleObject(HANDLE object, DWORD timeoutMs);
// waitAll FALSE: returns WAIT_OBJECT_0 + i (or WAIT_ABANDONED_0 + i) for the lowest
// signalled index and acquires only that object. waitAll TRUE: acquires all objects in one
// step once all are signalled; until then none is touched. count must be 1..64 and, with
// waitAll, the objects distinct (else WAIT_FAILED + ERROR_INVALID_PARAMETER).
PLATFORM_API DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD timeoutMs);

// Suspends the calling thread for at least ms milliseconds; 0 yields the processor.
PLATFORM_API void Sleep(DWORD ms);

// ---- Interlocked operations --------------------------------------------------------------
// Sequentially consistent, on 32-bit LONG, 64-bit LONGLONG and pointer-sized values.
// Increment/Decrement return the new value; Exchange, ExchangeAdd and CompareExchange
// return the value the target held before.
inline LONG InterlockedIncrement(LONG volatile* addend)
{
    return __atomic_add_fetch(addend, 1, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedDecrement(LONG volatile* addend)
{
    return __atomic_sub_fetch(addend, 1, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedExchange(LONG volatile* target, LONG value)
{
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedExchangeAdd(LONG volatile* addend, LONG value)
{
    return __atomic_fetch_add(addend, value, __ATOMIC_SEQ_CST);
}
inline LONG InterlockedCompareExchange(LONG volatile* destination, LONG exchange, LONG comparand)
{
    __atomic_compare_exchange_n(destination, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;  // the value found (compare_exchange writes it back on failure)
}

inline LONGLONG InterlockedIncrement64(LONGLONG volatile* addend)
{
    return __atomic_add_fetch(addend, 1, __ATOMIC_SEQ_CST);
}
inline LONGLONG InterlockedDecrement64(LONGLONG volatile* addend)
{
    return __atomic_sub_fetch(addend, 1, __ATOMIC_SEQ_CST);
}
inline LONGLONG InterlockedExchange64(LONGLONG volatile* target, LONGLONG value)
{
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
inline LONGLONG InterlockedExchangeAdd64(LONGLONG volatile* addend, LONGLONG value)
{
    return __atomic_fetch_add(addend, value, __ATOMIC_SEQ_CST);
}
inline LONGLONG InterlockedCompareExchange64(LONGLONG volatile* destination, LONGLONG exchange, LONGLONG comparand)
{
    __atomic_compare_exchange_n(destination, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}

inline PVOID InterlockedExchangePointer(PVOID volatile* target, PVOID value)
{
    return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
inline PVOID InterlockedCompareExchangePointer(PVOID volatile* destination, PVOID exchange, PVOID comparand)
{
    __atomic_compare_exchange_n(destination, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
    return comparand;
}

// ---- RAII guard ----------------------------------------------------------------------------
namespace platform {

// Holds a critical section for the life of the guard.
class CriticalSectionGuard {
public:
    explicit CriticalSectionGuard(CRITICAL_SECTION& section) : m_section(section) { EnterCriticalSection(&m_section); }
    ~CriticalSectionGuard() { LeaveCriticalSection(&m_section); }
    CriticalSectionGuard(const CriticalSectionGuard&) = delete;
    CriticalSectionGuard& operator=(const CriticalSectionGuard&) = delete;

private:
    CRITICAL_SECTION& m_section;
};

}  // namespace platform

// ---- MFC helper classes ------------------------------------------------------------------
// Owned by the object that declares them; usable from any thread.

// Base of the lockable objects; m_hObject is the kernel object (NULL for CCriticalSection).
class PLATFORM_API CSyncObject {
public:
    virtual ~CSyncObject();
    CSyncObject(const CSyncObject&) = delete;
    CSyncObject& operator=(const CSyncObject&) = delete;

    // TRUE when the object was obtained within timeoutMs (ms).
    virtual BOOL Lock(DWORD timeoutMs = INFINITE);
    virtual BOOL Unlock() = 0;
    operator HANDLE() const { return m_hObject; }

    HANDLE m_hObject = nullptr;

protected:
    CSyncObject() = default;
};

class PLATFORM_API CCriticalSection : public CSyncObject {
public:
    CCriticalSection();
    ~CCriticalSection() override;

    BOOL Lock();
    // Gives up after timeoutMs (ms); INFINITE waits for ever.
    BOOL Lock(DWORD timeoutMs) override;
    BOOL Unlock() override;
    operator CRITICAL_SECTION*() { return &m_sect; }

    CRITICAL_SECTION m_sect;
};

class PLATFORM_API CEvent : public CSyncObject {
public:
    explicit CEvent(BOOL initiallySignalled = FALSE, BOOL manualReset = FALSE, LPCSTR name = nullptr,
                    LPSECURITY_ATTRIBUTES attributes = nullptr);

    BOOL SetEvent();
    BOOL ResetEvent();
    BOOL Unlock() override;  // nothing to give back: TRUE
};

class PLATFORM_API CMutex : public CSyncObject {
public:
    explicit CMutex(BOOL initiallyOwn = FALSE, LPCSTR name = nullptr, LPSECURITY_ATTRIBUTES attributes = nullptr);

    BOOL Unlock() override;  // ReleaseMutex
};

class PLATFORM_API CSemaphore : public CSyncObject {
public:
    explicit CSemaphore(LONG initialCount = 1, LONG maximumCount = 1, LPCSTR name = nullptr,
                        LPSECURITY_ATTRIBUTES attributes = nullptr);

    BOOL Unlock() override;  // releases one count
    BOOL Unlock(LONG count, LPLONG previousCount = nullptr);
};

// Locks one object for a scope: unlocks in the destructor if still locked. Used by one
// thread; does not own the object.
class PLATFORM_API CSingleLock {
public:
    explicit CSingleLock(CSyncObject* object, BOOL initialLock = FALSE);
    ~CSingleLock();
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;

    BOOL Lock(DWORD timeoutMs = INFINITE);
    BOOL Unlock();
    BOOL IsLocked() const { return m_locked; }

private:
    CSyncObject* m_object;
    BOOL m_locked = FALSE;
};
