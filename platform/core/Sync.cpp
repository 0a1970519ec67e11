/*
 * Windows-style events, mutexes, semaphores, critical sections and waits, built on
 * reference-counted kernel objects and pthread mutexes. A create or open call turns a name into an
 * object and hands out a handle; later calls resolve the handle back to a shared_ptr, take the
 * dispatcher lock and change the object's state, waking its waiters when it may have become
 * available. Waits resolve their handles here and leave the blocking to WaitForObjects, which
 * works on the objects' IsSignalledFor and AcquireFor. Critical sections stand apart: they have no
 * handle and lock a pthread mutex stored inside the caller's structure. The MFC-style classes at
 * the end are thin owners of such a handle or section.
 */
#include "platform/core/Sync.h"

#include "platform/core/internal/KernelObject.h"
#include "platform/core/internal/KernelObjectPosix.h"
#include "platform/core/internal/UserNamePresence.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <memory>
#include <string>
#include <new>
#include <vector>

#include <pthread.h>
#include <sched.h>

using platform::kernel::DispatcherLock;
using platform::kernel::FailHandle;
using platform::kernel::KernelObject;
using platform::kernel::WaitableObject;

// The pthread mutex is constructed inside the section's own bytes, so both its size and its
// alignment have to fit what the structure offers.
static_assert(sizeof(pthread_mutex_t) <= sizeof(CRITICAL_SECTION::Storage), "CRITICAL_SECTION storage too small");
static_assert(alignof(pthread_mutex_t) <= 8, "CRITICAL_SECTION storage misaligned");

namespace {

// Valid only between initialisation and deletion of the section, because the mutex object exists
// in Storage just for that time. The launder is needed since the pointer is derived from the raw
// bytes and not from the placement new that made the mutex.
pthread_mutex_t* MutexOf(LPCRITICAL_SECTION section)
{
    return std::launder(reinterpret_cast<pthread_mutex_t*>(section->Storage));
}

class EventObject final : public WaitableObject {
public:
    EventObject(bool manualReset, bool signalled) : m_manualReset(manualReset), m_signalled(signalled) {}

    bool IsSignalledFor(DWORD) const override { return m_signalled; }
    // An auto-reset event is used up by the wait that takes it, so one Set lets one wait through;
    // a manual-reset event stays signalled until Reset. The false result means "not abandoned", a
    // state that only mutexes have here.
    bool AcquireFor(DWORD) override
    {
        if (!m_manualReset)
            m_signalled = false;
        return false;
    }
    // Needs the dispatcher lock. Setting an event that is already signalled adds nothing: two Sets
    // before a wait on an auto-reset event still release a single wait.
    void Set()
    {
        m_signalled = true;
        WakeWaiters();
    }
    void Reset() { m_signalled = false; }

private:
    const bool m_manualReset;
    bool m_signalled;  // guarded by DispatcherLock()
};

class MutexObject final : public WaitableObject {
public:
    // The owner sees its own mutex as signalled, so waiting again succeeds at once and only raises
    // the recursion count.
    bool IsSignalledFor(DWORD threadId) const override { return m_owner == 0 || m_owner == threadId; }
    bool AcquireFor(DWORD threadId) override;
    // With the dispatcher lock held. False when threadId does not own the mutex.
    bool Release(DWORD threadId);
    // With the dispatcher lock held: the owner thread has ended.
    void Abandon(DWORD threadId)
    {
        if (m_owner != threadId)
            return;
        // The recursion count must go back to 0 together with the owner: the next AcquireFor
        // recognises a first acquisition by the count becoming 1, and only then records the mutex
        // in the new owner's list.
        m_owner = 0;
        m_recursion = 0;
        m_abandoned = true;
        WakeWaiters();
    }

    // A named mutex holds its name among the user's processes while it lives.
    std::unique_ptr<platform::kernel::UserNamePresence> presence;

private:
    DWORD m_owner = 0;      // gettid() of the owner, 0 when free; guarded by DispatcherLock()
    DWORD m_recursion = 0;  // how many waits the owner has not yet released
    bool m_abandoned = false;
};

// The mutexes the calling thread owns; when the thread ends, whatever is left is abandoned.
// Owning does not keep a mutex alive: when its last handle is closed it is gone, also from
// the names, as a closed mutex must not stay "existing" for as long as its owner thread lives.
class OwnedMutexes {
public:
    ~OwnedMutexes() { AbandonAll(); }

    // With the dispatcher lock held.
    void Add(const std::shared_ptr<MutexObject>& mutex)
    {
        // Mutexes whose last handle was closed while owned leave expired entries behind; clearing
        // them here keeps the list of a long-lived thread from growing.
        std::erase_if(m_mutexes, [](const auto& owned) { return owned.expired(); });
        m_mutexes.push_back(mutex);
    }
    void Remove(const MutexObject* mutex)
    {
        const auto it = std::find_if(m_mutexes.begin(), m_mutexes.end(),
                                     [mutex](const auto& owned) { return owned.lock().get() == mutex; });
        if (it != m_mutexes.end())
            m_mutexes.erase(it);
    }

    void AbandonAll()
    {
        // Declared before the lock guard so that it is destroyed after it. If a handle is closed
        // meanwhile, this may hold the last reference, and the mutex with its name presence is
        // then destroyed without the dispatcher lock held.
        std::vector<std::shared_ptr<MutexObject>> abandoned;  // released after the lock
        std::lock_guard lock(DispatcherLock());
        const DWORD self = platform::kernel::CurrentThreadId();
        for (const auto& owned : m_mutexes) {
            if (auto mutex = owned.lock()) {
                mutex->Abandon(self);
                abandoned.push_back(std::move(mutex));
            }
        }
        // With the list empty, a second pass, such as the destructor's after an explicit call,
        // finds nothing to abandon.
        m_mutexes.clear();
    }

private:
    std::vector<std::weak_ptr<MutexObject>> m_mutexes;
};

thread_local OwnedMutexes t_ownedMutexes;

// Must run on the thread that threadId names, with the dispatcher lock held, because the mutex is
// entered in the calling thread's own list. Returns true when the previous owner ended while
// holding the mutex; the flag is cleared, so only the first acquirer afterwards learns of it.
bool MutexObject::AcquireFor(DWORD threadId)
{
    m_owner = threadId;
    if (++m_recursion == 1)
        t_ownedMutexes.Add(std::static_pointer_cast<MutexObject>(shared_from_this()));
    const bool abandoned = m_abandoned;
    m_abandoned = false;
    return abandoned;
}

// Three waits by the owner need three releases: the count goes 3, 2, 1, 0, and only the step to 0
// frees the mutex, takes it off the thread's list and wakes waiters.
bool MutexObject::Release(DWORD threadId)
{
    if (m_owner != threadId || m_recursion == 0)
        return false;
    if (--m_recursion == 0) {
        m_owner = 0;
        t_ownedMutexes.Remove(this);
        WakeWaiters();
    }
    return true;
}

class SemaphoreObject final : public WaitableObject {
public:
    SemaphoreObject(LONG count, LONG maximum) : m_count(count), m_maximum(maximum) {}

    bool IsSignalledFor(DWORD) const override { return m_count > 0; }
    bool AcquireFor(DWORD) override
    {
        --m_count;
        return false;
    }
    // With the dispatcher lock held. False when the count would pass the maximum.
    bool Release(LONG releaseCount, LONG* previous)
    {
        // Compared by subtraction because m_count + releaseCount could overflow a LONG. With a
        // maximum of 10 and a count of 8, releasing 3 fails as 3 > 2, and neither the count nor
        // *previous is touched.
        if (releaseCount > m_maximum - m_count)
            return false;
        if (previous)
            *previous = m_count;
        m_count += releaseCount;
        WakeWaiters();
        return true;
    }

private:
    LONG m_count;  // guarded by DispatcherLock()
    const LONG m_maximum;
};

// Creates an object, or opens the existing object of that name (which must be of the same
// kind: ERROR_INVALID_HANDLE otherwise). Returns a new handle.
template <class T, class MakeFn>
HANDLE CreateOrOpenNamed(LPCSTR name, MakeFn make)
{
    std::shared_ptr<KernelObject> object;
    bool existed = false;
    if (name && *name)
        object = platform::kernel::FindOrCreateNamed(name, make, &existed);
    else
        object = make();
    // A name may already belong to an object of another kind, for instance an event when a mutex
    // is asked for; the cast then gives null and no handle is made.
    if (!std::dynamic_pointer_cast<T>(object))
        return FailHandle(ERROR_INVALID_HANDLE);
    const HANDLE handle = platform::kernel::InsertHandle(std::move(object));
    // Set on success too, so that a caller testing for ERROR_ALREADY_EXISTS does not see a code
    // left by an earlier call.
    SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

// Unlike creation, where a missing or empty name makes an unnamed object, opening has nothing to
// look for without a name and fails.
template <class T>
HANDLE OpenNamed(LPCSTR name)
{
    if (!name || !*name)
        return FailHandle(ERROR_INVALID_PARAMETER);
    std::shared_ptr<KernelObject> object = platform::kernel::FindNamed(name);
    if (!object)
        return FailHandle(ERROR_FILE_NOT_FOUND);
    if (!std::dynamic_pointer_cast<T>(object))
        return FailHandle(ERROR_INVALID_HANDLE);
    return platform::kernel::InsertHandle(std::move(object));
}

template <class T>
std::shared_ptr<T> Resolve(HANDLE handle)
{
    return platform::kernel::ResolveHandleOrFail<T>(handle);
}

}  // namespace

namespace platform::kernel {

// Works on the calling thread's list, so the ending thread itself has to call it. It gives a
// definite point for abandoning, ahead of the destruction of the thread's thread_local objects.
void AbandonMutexesOfCurrentThread()
{
    t_ownedMutexes.AbandonAll();
}

}  // namespace platform::kernel

// ---- Critical sections -------------------------------------------------------------------

void InitializeCriticalSection(LPCRITICAL_SECTION section)
{
    InitializeCriticalSectionAndSpinCount(section, 0);
}

BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD spinCount)
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    // Recursive, since a thread may enter a section it already holds; a default mutex could
    // deadlock there.
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(new (section->Storage) pthread_mutex_t, &attributes);
    pthread_mutexattr_destroy(&attributes);
    // The spin count is only recorded; entering goes straight to the pthread lock.
    section->SpinCount = spinCount;
    return TRUE;
}

void DeleteCriticalSection(LPCRITICAL_SECTION section)
{
    pthread_mutex_destroy(MutexOf(section));
}

void EnterCriticalSection(LPCRITICAL_SECTION section)
{
    pthread_mutex_lock(MutexOf(section));
}

void LeaveCriticalSection(LPCRITICAL_SECTION section)
{
    pthread_mutex_unlock(MutexOf(section));
}

// Succeeds for the thread that already holds the section as well, and such an entry needs its own
// Leave.
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section)
{
    return pthread_mutex_trylock(MutexOf(section)) == 0 ? TRUE : FALSE;
}

// ---- Events, mutexes, semaphores ---------------------------------------------------------

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manualReset, BOOL initialState, LPCSTR name)
{
    return CreateOrOpenNamed<EventObject>(
        name, [&] { return std::make_shared<EventObject>(manualReset != FALSE, initialState != FALSE); });
}

HANDLE OpenEventA(DWORD, BOOL, LPCSTR name)
{
    return OpenNamed<EventObject>(name);
}

BOOL SetEvent(HANDLE event)
{
    const auto object = Resolve<EventObject>(event);
    if (!object)
        return FALSE;
    std::lock_guard lock(DispatcherLock());
    object->Set();
    return TRUE;
}

BOOL ResetEvent(HANDLE event)
{
    const auto object = Resolve<EventObject>(event);
    if (!object)
        return FALSE;
    std::lock_guard lock(DispatcherLock());
    object->Reset();
    return TRUE;
}

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES, BOOL initialOwner, LPCSTR name)
{
    // An existing mutex is opened as it is: the initial-owner request only applies to a new one.
    // A new named mutex also joins its name among the user's processes; when another process
    // holds the name, the mutex counts as existing and the caller does not become its owner.
    bool elsewhere = false;
    const HANDLE handle = CreateOrOpenNamed<MutexObject>(name, [&] {
        auto mutex = std::make_shared<MutexObject>();
        if (name && *name)
            mutex->presence = platform::kernel::UserNamePresence::Join(std::string("mutex.") + name, &elsewhere);
        if (initialOwner && !elsewhere) {
            std::lock_guard lock(DispatcherLock());
            mutex->AcquireFor(platform::kernel::CurrentThreadId());
        }
        return mutex;
    });
    // Has to follow CreateOrOpenNamed, which reports ERROR_SUCCESS for an object that is new in
    // this process even though another process holds the name.
    if (handle && elsewhere)
        SetLastError(ERROR_ALREADY_EXISTS);
    return handle;
}

HANDLE OpenMutexA(DWORD, BOOL, LPCSTR name)
{
    return OpenNamed<MutexObject>(name);
}

BOOL ReleaseMutex(HANDLE mutex)
{
    const auto object = Resolve<MutexObject>(mutex);
    if (!object)
        return FALSE;
    std::lock_guard lock(DispatcherLock());
    if (!object->Release(platform::kernel::CurrentThreadId())) {
        SetLastError(ERROR_NOT_OWNER);
        return FALSE;
    }
    return TRUE;
}

HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES, LONG initialCount, LONG maximumCount, LPCSTR name)
{
    if (maximumCount <= 0 || initialCount < 0 || initialCount > maximumCount)
        return FailHandle(ERROR_INVALID_PARAMETER);
    return CreateOrOpenNamed<SemaphoreObject>(
        name, [&] { return std::make_shared<SemaphoreObject>(initialCount, maximumCount); });
}

HANDLE OpenSemaphoreA(DWORD, BOOL, LPCSTR name)
{
    return OpenNamed<SemaphoreObject>(name);
}

BOOL ReleaseSemaphore(HANDLE semaphore, LONG releaseCount, LPLONG previousCount)
{
    const auto object = Resolve<SemaphoreObject>(semaphore);
    if (!object)
        return FALSE;
    if (releaseCount <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard lock(DispatcherLock());
    if (!object->Release(releaseCount, previousCount)) {
        SetLastError(ERROR_TOO_MANY_POSTS);
        return FALSE;
    }
    return TRUE;
}

// ---- Handles and waits -------------------------------------------------------------------

BOOL CloseHandle(HANDLE object)
{
    // The pseudo handle stands for the calling thread and has no entry to remove, so closing it
    // succeeds without effect.
    if (object == platform::kernel::CurrentThreadPseudoHandle())
        return TRUE;
    if (!platform::kernel::RemoveHandle(object)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return TRUE;
}

DWORD WaitForSingleObject(HANDLE object, DWORD timeoutMs)
{
    return WaitForMultipleObjects(1, &object, FALSE, timeoutMs);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD timeoutMs)
{
    if (count == 0 || count > MAXIMUM_WAIT_OBJECTS || !handles) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    // The shared pointers keep the objects alive through the wait even if another thread closes
    // the handles meanwhile.
    std::vector<std::shared_ptr<WaitableObject>> objects;
    objects.reserve(count);
    for (DWORD i = 0; i < count; ++i) {
        auto object = platform::kernel::ResolveHandleAs<WaitableObject>(handles[i]);
        if (!object) {
            SetLastError(ERROR_INVALID_HANDLE);
            return WAIT_FAILED;
        }
        // Objects are compared, not handles, so two handles to one named object also count as a
        // duplicate. Duplicates are refused only when waiting for all; a wait for one object
        // accepts them.
        if (waitAll && std::find(objects.begin(), objects.end(), object) != objects.end()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return WAIT_FAILED;
        }
        objects.push_back(std::move(object));
    }
    return platform::kernel::WaitForObjects(objects, waitAll != FALSE, timeoutMs);
}

void Sleep(DWORD ms)
{
    if (ms == 0) {
        sched_yield();
        return;
    }
    if (ms == INFINITE) {
        for (;;)
            pause();
    }
    // 1500 ms becomes 1 s and 500000000 ns. When a signal interrupts the sleep, nanosleep stores
    // the time left in the same variable, so the loop continues with the rest and does not start
    // over.
    timespec remaining{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&remaining, &remaining) == -1 && errno == EINTR) {
    }
}

// ---- MFC helper classes ------------------------------------------------------------------

CSyncObject::~CSyncObject()
{
    if (m_hObject)
        CloseHandle(m_hObject);
}

BOOL CSyncObject::Lock(DWORD timeoutMs)
{
    const DWORD result = WaitForSingleObject(m_hObject, timeoutMs);
    // An abandoned mutex counts as locked, because the wait did make the caller its owner and an
    // Unlock is due. A time-out and a failed wait both give FALSE.
    return result == WAIT_OBJECT_0 || result == WAIT_ABANDONED ? TRUE : FALSE;
}

CCriticalSection::CCriticalSection()
{
    InitializeCriticalSection(&m_sect);
}

CCriticalSection::~CCriticalSection()
{
    DeleteCriticalSection(&m_sect);
}

BOOL CCriticalSection::Lock()
{
    EnterCriticalSection(&m_sect);
    return TRUE;
}

BOOL CCriticalSection::Lock(DWORD timeoutMs)
{
    if (timeoutMs == INFINITE)
        return Lock();
        // The deadline is on the monotonic clock, so a wall-clock change does not stretch the
        // wait. ThreadSanitizer (of GCC 12) does not know pthread_mutex_clocklock and would
        // report the later unlock as wrong: its builds use the wall-clock variant it knows.
#if defined(__SANITIZE_THREAD__)
    constexpr clockid_t kClock = CLOCK_REALTIME;
#else
    constexpr clockid_t kClock = CLOCK_MONOTONIC;
#endif
    // The lock call takes an absolute time, so the deadline must be read from the same clock it is
    // measured on.
    timespec deadline{};
    clock_gettime(kClock, &deadline);
    deadline.tv_sec += static_cast<time_t>(timeoutMs / 1000);
    deadline.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1000000L;
    // Nanoseconds must stay below one second or the lock call rejects the deadline. At 10.8 s with
    // 1500 ms the sums are 11 s and 1300000000 ns, carried to 12 s and 300000000 ns. One carry is
    // enough, as both parts are below a second.
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
#if defined(__SANITIZE_THREAD__)
    return pthread_mutex_timedlock(MutexOf(&m_sect), &deadline) == 0 ? TRUE : FALSE;
#else
    return pthread_mutex_clocklock(MutexOf(&m_sect), kClock, &deadline) == 0 ? TRUE : FALSE;
#endif
}

BOOL CCriticalSection::Unlock()
{
    LeaveCriticalSection(&m_sect);
    return TRUE;
}

CEvent::CEvent(BOOL initiallySignalled, BOOL manualReset, LPCSTR name, LPSECURITY_ATTRIBUTES attributes)
{
    // The class takes the initial state first and CreateEventA the reset mode first, so the two
    // arguments change places here.
    m_hObject = CreateEventA(attributes, manualReset, initiallySignalled, name);
}

BOOL CEvent::SetEvent()
{
    return ::SetEvent(m_hObject);
}

BOOL CEvent::ResetEvent()
{
    return ::ResetEvent(m_hObject);
}

// Leaves the event as it is, so a CSingleLock over an event waits for it but does not signal it on
// release.
BOOL CEvent::Unlock()
{
    return TRUE;
}

CMutex::CMutex(BOOL initiallyOwn, LPCSTR name, LPSECURITY_ATTRIBUTES attributes)
{
    m_hObject = CreateMutexA(attributes, initiallyOwn, name);
}

BOOL CMutex::Unlock()
{
    return ReleaseMutex(m_hObject);
}

CSemaphore::CSemaphore(LONG initialCount, LONG maximumCount, LPCSTR name, LPSECURITY_ATTRIBUTES attributes)
{
    m_hObject = CreateSemaphoreA(attributes, initialCount, maximumCount, name);
}

BOOL CSemaphore::Unlock()
{
    return Unlock(1, nullptr);
}

BOOL CSemaphore::Unlock(LONG count, LPLONG previousCount)
{
    return ReleaseSemaphore(m_hObject, count, previousCount);
}

CSingleLock::CSingleLock(CSyncObject* object, BOOL initialLock) : m_object(object)
{
    if (initialLock)
        Lock();
}

CSingleLock::~CSingleLock()
{
    Unlock();
}

// A repeated Lock does not lock the object again, so one Unlock is enough however often Lock was
// called. The object is not owned and must outlive a lock that is held.
BOOL CSingleLock::Lock(DWORD timeoutMs)
{
    if (m_locked)
        return TRUE;
    m_locked = m_object->Lock(timeoutMs);
    return m_locked;
}

BOOL CSingleLock::Unlock()
{
    if (!m_locked)
        return TRUE;
    // If the object refuses to unlock, the lock still counts as held, and a later Unlock or the
    // destructor tries again.
    m_locked = !m_object->Unlock();
    return !m_locked;
}
