/*
 * Maps handle values to shared kernel objects, finds objects again by name, and blocks threads
 * until objects can be acquired. The handle table owns its objects, while the name table holds
 * weak references, so a name lasts only as long as something else keeps its object alive.
 * WaitForObjects uses neither table: under the one dispatcher lock it tries to acquire, registers
 * a Waiter with each object, sleeps until WakeWaiters notifies it, and tries again. Each table has
 * a lock of its own.
 */
#include "platform/core/internal/KernelObject.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <shared_mutex>
#include <unordered_map>

namespace platform::kernel {

namespace {

// The process-wide tables are created on first use and never destroyed: threads that run
// on while the process exits (detached workers, process reapers) may still touch them.
struct HandleTable {
    std::shared_mutex lock;
    std::unordered_map<uintptr_t, std::shared_ptr<KernelObject>> objects;
    uintptr_t lastValue = 0;  // handle values step by 4, like Windows handles
};

HandleTable& Handles()
{
    static HandleTable* table = new HandleTable;
    return *table;
}

struct NameTable {
    std::mutex lock;
    std::unordered_map<std::string, std::weak_ptr<KernelObject>> objects;
};

NameTable& Names()
{
    static NameTable* table = new NameTable;
    return *table;
}

// With the dispatcher lock held: acquires what the wait asks for if it can be had now.
std::optional<DWORD> TryAcquire(std::span<const std::shared_ptr<WaitableObject>> objects, bool waitAll, DWORD self)
{
    if (waitAll) {
        // Nothing is acquired until every object has passed this test, so a failed wait-all leaves
        // no object taken. The dispatcher lock keeps the answers valid for the second loop.
        for (const auto& object : objects) {
            if (!object->IsSignalledFor(self))
                return std::nullopt;
        }
        std::optional<DWORD> abandonedIndex;
        // Every object is acquired even after an abandoned one turns up; only the first such index
        // is reported. With objects 1 and 2 of three abandoned, the result is WAIT_ABANDONED_0 +
        // 1.
        for (size_t i = 0; i < objects.size(); ++i) {
            if (objects[i]->AcquireFor(self) && !abandonedIndex)
                abandonedIndex = static_cast<DWORD>(i);
        }
        return abandonedIndex ? WAIT_ABANDONED_0 + *abandonedIndex : WAIT_OBJECT_0;
    }
    for (size_t i = 0; i < objects.size(); ++i) {
        if (objects[i]->IsSignalledFor(self)) {
            const bool abandoned = objects[i]->AcquireFor(self);
            return (abandoned ? WAIT_ABANDONED_0 : WAIT_OBJECT_0) + static_cast<DWORD>(i);
        }
    }
    return std::nullopt;
}

// Registers a waiter with every object for the length of one wait.
class WaiterRegistration {
public:
    WaiterRegistration(std::span<const std::shared_ptr<WaitableObject>> objects, Waiter* waiter)
        : m_objects(objects), m_waiter(waiter)
    {
        for (const auto& object : m_objects)
            object->AddWaiter(m_waiter);
    }
    ~WaiterRegistration()
    {
        for (const auto& object : m_objects)
            object->RemoveWaiter(m_waiter);
    }
    WaiterRegistration(const WaiterRegistration&) = delete;
    WaiterRegistration& operator=(const WaiterRegistration&) = delete;

private:
    std::span<const std::shared_ptr<WaitableObject>> m_objects;
    Waiter* m_waiter;
};

}  // namespace

std::mutex& DispatcherLock()
{
    static std::mutex* lock = new std::mutex;
    return *lock;
}

void WaitableObject::AddWaiter(Waiter* waiter)
{
    m_waiters.push_back(waiter);
}

// Removes one entry per call, so an object listed twice in a wait, and so registered twice, is
// also cleared twice.
void WaitableObject::RemoveWaiter(Waiter* waiter)
{
    const auto it = std::find(m_waiters.begin(), m_waiters.end(), waiter);
    if (it != m_waiters.end())
        m_waiters.erase(it);
}

// Hands nothing over: each woken thread repeats TryAcquire, and one that finds the object already
// taken goes on waiting. The list is walked without locking here, so the caller must hold the
// dispatcher lock that guards it.
void WaitableObject::WakeWaiters()
{
    for (Waiter* waiter : m_waiters)
        waiter->wake.notify_one();
}

DWORD WaitForObjects(std::span<const std::shared_ptr<WaitableObject>> objects, bool waitAll, DWORD timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    const DWORD self = CurrentThreadId();
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);

    std::unique_lock lock(DispatcherLock());
    if (const auto result = TryAcquire(objects, waitAll, self))
        return *result;
    if (timeoutMs == 0)
        return WAIT_TIMEOUT;

    Waiter waiter;
    // Declared after the lock and the waiter, so on every return it is destroyed first: the
    // objects drop their pointers while the lock is still held and the waiter still exists.
    WaiterRegistration registration(objects, &waiter);
    for (;;) {
        if (timeoutMs == INFINITE) {
            waiter.wake.wait(lock);
        } else if (waiter.wake.wait_until(lock, deadline) == std::cv_status::timeout) {
            // A change may have landed together with the time-out: it still counts.
            if (const auto result = TryAcquire(objects, waitAll, self))
                return *result;
            return WAIT_TIMEOUT;
        }
        if (const auto result = TryAcquire(objects, waitAll, self))
            return *result;
    }
}

HANDLE InsertHandle(std::shared_ptr<KernelObject> object)
{
    HandleTable& table = Handles();
    std::unique_lock lock(table.lock);
    // The first handle is 4, so a null handle finds no entry.
    table.lastValue += 4;
    table.objects.emplace(table.lastValue, std::move(object));
    return reinterpret_cast<HANDLE>(table.lastValue);
}

std::shared_ptr<KernelObject> ResolveHandle(HANDLE handle)
{
    if (handle == CurrentThreadPseudoHandle())
        return CurrentThreadObject();
    HandleTable& table = Handles();
    std::shared_lock lock(table.lock);
    const auto it = table.objects.find(reinterpret_cast<uintptr_t>(handle));
    return it == table.objects.end() ? nullptr : it->second;
}

bool RemoveHandle(HANDLE handle)
{
    std::shared_ptr<KernelObject> released;  // destroyed after the table lock is let go
    HandleTable& table = Handles();
    std::unique_lock lock(table.lock);
    const auto it = table.objects.find(reinterpret_cast<uintptr_t>(handle));
    if (it == table.objects.end())
        return false;
    released = std::move(it->second);
    table.objects.erase(it);
    lock.unlock();
    return true;
}

// The name lock stays held from lookup to store, so two threads asking for one name cannot both
// create it. `create` runs under that lock and must not call FindOrCreateNamed or FindNamed, which
// would lock the same mutex again.
std::shared_ptr<KernelObject>
FindOrCreateNamed(const std::string& name, const std::function<std::shared_ptr<KernelObject>()>& create, bool* existed)
{
    NameTable& names = Names();
    std::lock_guard lock(names.lock);
    // Forget names whose objects are gone so the table does not grow without bound.
    std::erase_if(names.objects, [](const auto& entry) { return entry.second.expired(); });
    if (auto object = names.objects[name].lock()) {
        *existed = true;
        return object;
    }
    *existed = false;
    auto object = create();
    names.objects[name] = object;
    return object;
}

// Returns null both for an unknown name and for one whose object is gone; the dead entry stays
// until FindOrCreateNamed next sweeps.
std::shared_ptr<KernelObject> FindNamed(const std::string& name)
{
    NameTable& names = Names();
    std::lock_guard lock(names.lock);
    const auto it = names.objects.find(name);
    return it == names.objects.end() ? nullptr : it->second.lock();
}

}  // namespace platform::kernel
