// Kernel objects: the records behind HANDLE values (events, mutexes, semaphores, threads,
// processes, file mappings), the process-wide handle table that validates every HANDLE on
// use, the process-local namespace of named objects, and the wait engine.
// Internal to platform_core (nothing here is exported). Any thread may use it; the handle
// table owns one reference per open handle, and whoever is using an object (a waiter, a
// running thread, a reaper, a mapped view) holds its own reference for as long as it does.
#pragma once

#include "platform/core/LastError.h"
#include "platform/core/Types.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

namespace platform::kernel {

// Pseudo-handles as Windows defines them: they name the caller's own process or thread and
// are never in the table.
inline HANDLE CurrentProcessPseudoHandle()
{
    return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1));
}
inline HANDLE CurrentThreadPseudoHandle()
{
    return reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-2));
}

class KernelObject : public std::enable_shared_from_this<KernelObject> {
public:
    virtual ~KernelObject() = default;
    KernelObject(const KernelObject&) = delete;
    KernelObject& operator=(const KernelObject&) = delete;

protected:
    KernelObject() = default;
};

// The dispatcher lock guards the state of every waitable object and every waiter list, so
// a wait for several objects sees all of them and acquires all of them in one step.
// It is only ever held for a few instructions; nothing blocks while holding it.
std::mutex& DispatcherLock();

// One waiting thread. It is registered with every object it waits for and is woken when one
// of them changes state; it then re-checks all of them.
struct Waiter {
    std::condition_variable wake;
};

class WaitableObject : public KernelObject {
public:
    // Both with the dispatcher lock held.
    // True when a wait by the given thread would be satisfied now.
    virtual bool IsSignalledFor(DWORD threadId) const = 0;
    // Takes the object for the thread: consumes an auto-reset event or one semaphore count,
    // or makes the thread own a mutex. Returns true when that mutex had been abandoned.
    virtual bool AcquireFor(DWORD threadId) = 0;

    // With the dispatcher lock held.
    void AddWaiter(Waiter* waiter);
    void RemoveWaiter(Waiter* waiter);
    // Wakes every thread waiting for this object; call after a change that may signal it.
    void WakeWaiters();

private:
    std::vector<Waiter*> m_waiters;  // guarded by DispatcherLock()
};

// Waits until one (waitAll false) or all (waitAll true) objects are signalled for the
// calling thread and acquires it or them atomically. timeoutMs 0 polls, INFINITE never
// times out. Returns WAIT_OBJECT_0 + i, WAIT_ABANDONED_0 + i or WAIT_TIMEOUT. Objects must
// be distinct when waitAll is true (the caller checks).
DWORD WaitForObjects(std::span<const std::shared_ptr<WaitableObject>> objects, bool waitAll, DWORD timeoutMs);

// The handle table. Handle values are multiples of 4 and are never reused within a process,
// so a stale handle can never reach a newer object.
HANDLE InsertHandle(std::shared_ptr<KernelObject> object);
// The object of a handle, or nullptr for a closed, bogus or null handle. The thread
// pseudo-handle resolves to the calling thread's object.
std::shared_ptr<KernelObject> ResolveHandle(HANDLE handle);
template <class T>
std::shared_ptr<T> ResolveHandleAs(HANDLE handle)
{
    return std::dynamic_pointer_cast<T>(ResolveHandle(handle));
}
// ResolveHandleAs for the API calls: a handle of no object of that type sets
// ERROR_INVALID_HANDLE.
template <class T>
std::shared_ptr<T> ResolveHandleOrFail(HANDLE handle)
{
    auto object = ResolveHandleAs<T>(handle);
    if (!object)
        SetLastError(ERROR_INVALID_HANDLE);
    return object;
}
// For the API calls that return a HANDLE: sets the error and returns no handle.
inline HANDLE FailHandle(DWORD error)
{
    SetLastError(error);
    return nullptr;
}
// Drops the table's reference; false when the handle was not in the table. The object is
// destroyed here if nobody else holds it (outside the table's lock).
bool RemoveHandle(HANDLE handle);

// Process-local namespace of named events, mutexes and semaphores (one namespace for all
// kinds, case-sensitive, as on Windows). An entry lives as long as a handle or user holds
// the object. create() is called, under the namespace lock, only when the name is free.
std::shared_ptr<KernelObject>
FindOrCreateNamed(const std::string& name, const std::function<std::shared_ptr<KernelObject>()>& create, bool* existed);
std::shared_ptr<KernelObject> FindNamed(const std::string& name);

// Defined in Thread.cpp: the object of the calling thread (made on first use for threads
// that the layer did not start) and the cached gettid() of the calling thread.
std::shared_ptr<KernelObject> CurrentThreadObject();
DWORD CurrentThreadId();

// Defined in Sync.cpp: marks every mutex the calling thread still owns as abandoned and
// wakes its waiters. Runs when a thread ends (from the layer's thread wrapper, and from a
// thread-local destructor for every other thread).
void AbandonMutexesOfCurrentThread();

}  // namespace platform::kernel
