// The process-wide registry of window records: handles with generations, parent/child links.
#include "platform/core/internal/MsgInternalWindow.h"

#include <algorithm>
#include <functional>

namespace platform::detail {

namespace {

// A handle is (generation << 32) | (slot + kSlotBias): never NULL, never one of the small or
// negative special values (HWND_MESSAGE, HWND_TOPMOST ...), and a reused slot gives a new
// value. Generations stay below 2^31 so handles are positive as LONG_PTR.
constexpr uintptr_t kSlotBias = 0x10000;
constexpr uint32_t kMaxGeneration = 0x7FFFFFFF;
// A freed slot waits until this many others are free before it is reused, so a stale handle
// also meets a different slot for a good while.
constexpr size_t kFreeSlotsBeforeReuse = 1024;

// Slot 5 with generation 1 gives 0x0000000100010005. Slot plus bias must stay below 2^32, or it
// would spill into the generation half.
HWND Encode(uint32_t slot, uint32_t generation)
{
    return reinterpret_cast<HWND>((static_cast<uintptr_t>(generation) << 32) | (slot + kSlotBias));
}

// Reverses Encode: 0x0000000100010005 gives slot 5 and generation 1. NULL fails because its low
// half is below the bias. A negative value such as -3 does pass, but its generation 0xFFFFFFFF is
// above kMaxGeneration, so LiveSlot finds no match.
bool Decode(HWND hwnd, uint32_t* slot, uint32_t* generation)
{
    const uintptr_t value = reinterpret_cast<uintptr_t>(hwnd);
    const uintptr_t low = value & 0xFFFFFFFFu;
    if (low < kSlotBias)
        return false;
    *slot = static_cast<uint32_t>(low - kSlotBias);
    *generation = static_cast<uint32_t>(value >> 32);
    return true;
}

}  // namespace

WindowRegistry& WindowRegistry::Instance()
{
    // Never destroyed: threads may still post while the process exits.
    static WindowRegistry* registry = new WindowRegistry;
    return *registry;
}

// Stores the record, assigns its handle and links it to its parent in one exclusive lock, so other
// threads never see it half linked.
HWND WindowRegistry::Insert(const std::shared_ptr<WindowRecord>& record, HWND parent)
{
    std::unique_lock lock(m_mutex);
    uint32_t slot;
    // Reuse starts once 1025 slots are waiting, and takes the one that was freed longest ago.
    if (m_freeSlots.size() > kFreeSlotsBeforeReuse) {
        slot = m_freeSlots.front();
        m_freeSlots.pop_front();
    } else {
        slot = static_cast<uint32_t>(m_slots.size());
        m_slots.emplace_back();
    }
    Slot& entry = m_slots[slot];
    entry.record = record;
    record->handle = Encode(slot, entry.generation);
    // Slot numbers stop reflecting age once slots are reused, so TopLevel sorts by this serial
    // instead.
    record->creationSerial = m_nextSerial++;
    // With a dead parent the record is still inserted, just not linked. A new child goes last
    // among its siblings, whereas Reparent puts it first.
    if (WindowRecord* parentRecord = parent ? Lookup(parent) : nullptr) {
        record->parent = parent;
        parentRecord->children.push_back(record->handle);
    }
    return record->handle;
}

// Hands the record back so that it outlives the lock and the caller can finish with it. A second
// call for the same handle returns null.
std::shared_ptr<WindowRecord> WindowRegistry::Remove(HWND hwnd)
{
    std::unique_lock lock(m_mutex);
    if (!Lookup(hwnd))
        return nullptr;
    uint32_t slot = 0;
    uint32_t generation = 0;
    Decode(hwnd, &slot, &generation);
    Slot& entry = m_slots[slot];
    // From here on Lookup no longer finds this window, while the local pointer keeps the record
    // alive for Unlink.
    std::shared_ptr<WindowRecord> record = std::move(entry.record);
    entry.record.reset();
    Unlink(*record);
    // The increment makes old handles fail the generation test when the slot gets a new record.
    if (entry.generation < kMaxGeneration) {
        ++entry.generation;
        m_freeSlots.push_back(slot);
    }  // else the slot is retired for good
    return record;
}

// Works in two passes because Remove needs the exclusive lock, which cannot be taken while the
// shared one is held. A window removed by someone else in between is skipped.
std::vector<std::shared_ptr<WindowRecord>> WindowRegistry::RemoveOwnedBy(const ThreadQueue* queue)
{
    std::vector<HWND> owned;
    {
        std::shared_lock lock(m_mutex);
        for (const Slot& entry : m_slots) {
            if (entry.record && entry.record->queue.get() == queue)
                owned.push_back(entry.record->handle);
        }
    }
    std::vector<std::shared_ptr<WindowRecord>> removed;
    for (HWND hwnd : owned) {
        if (std::shared_ptr<WindowRecord> record = Remove(hwnd))
            removed.push_back(std::move(record));
    }
    return removed;
}

std::shared_ptr<WindowRecord> WindowRegistry::Find(HWND hwnd) const
{
    std::shared_lock lock(m_mutex);
    const Slot* entry = LiveSlot(hwnd);
    return entry ? entry->record : nullptr;
}

// The caller must hold m_mutex. A match does not prove that a window exists: a retired slot keeps
// its last generation but has no record, so callers also test the record.
const WindowRegistry::Slot* WindowRegistry::LiveSlot(HWND hwnd) const
{
    uint32_t slot = 0;
    uint32_t generation = 0;
    if (!Decode(hwnd, &slot, &generation) || slot >= m_slots.size())
        return nullptr;
    const Slot& entry = m_slots[slot];
    return entry.generation == generation ? &entry : nullptr;
}

// Takes no lock, so methods already holding m_mutex can use it. The raw pointer is good only while
// that lock is held; Find returns a shared pointer for use beyond it.
WindowRecord* WindowRegistry::Lookup(HWND hwnd) const
{
    const Slot* entry = LiveSlot(hwnd);
    return entry ? entry->record.get() : nullptr;
}

// Needs the exclusive lock, as it edits the parent's and the children's records too.
void WindowRegistry::Unlink(WindowRecord& record)
{
    if (WindowRecord* parent = record.parent ? Lookup(record.parent) : nullptr) {
        auto& siblings = parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), record.handle), siblings.end());
    }
    // Children still linked here belong to other threads (the owner thread destroys its
    // own children first); they become top-level orphans rather than point at a dead parent.
    for (HWND child : record.children) {
        if (WindowRecord* childRecord = Lookup(child))
            childRecord->parent = nullptr;
    }
    record.children.clear();
}

HWND WindowRegistry::Parent(HWND hwnd) const
{
    std::shared_lock lock(m_mutex);
    const WindowRecord* record = Lookup(hwnd);
    return record ? record->parent : nullptr;
}

// Checks only that both windows are live. The caller must rule out a new parent inside the
// window's own subtree, since a cycle would keep Subtree from ending.
bool WindowRegistry::Reparent(HWND hwnd, HWND newParent)
{
    std::unique_lock lock(m_mutex);
    WindowRecord* record = Lookup(hwnd);
    WindowRecord* parentRecord = Lookup(newParent);
    if (!record || !parentRecord)
        return false;
    // Erasing before inserting also makes the same parent work: moving C within A, B, C gives C,
    // A, B.
    if (WindowRecord* oldParent = record->parent ? Lookup(record->parent) : nullptr) {
        auto& siblings = oldParent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), hwnd), siblings.end());
    }
    record->parent = newParent;
    parentRecord->children.insert(parentRecord->children.begin(), hwnd);
    return true;
}

// Returns a copy, so the caller can destroy or move windows while walking it; some handles may be
// dead by then.
std::vector<HWND> WindowRegistry::Children(HWND hwnd) const
{
    std::shared_lock lock(m_mutex);
    const WindowRecord* record = Lookup(hwnd);
    return record ? record->children : std::vector<HWND>();
}

std::vector<HWND> WindowRegistry::Subtree(HWND hwnd) const
{
    std::shared_lock lock(m_mutex);
    std::vector<HWND> result;
    // Lists a window before its children: if A has B and C, and B has D, the result is A, B, D, C.
    // One lock covers the whole walk.
    const std::function<void(HWND)> visit = [&](HWND node) {
        const WindowRecord* record = Lookup(node);
        if (!record)
            return;
        result.push_back(node);
        for (HWND child : record->children)
            visit(child);
    };
    visit(hwnd);
    return result;
}

bool WindowRegistry::IsDescendant(HWND ancestor, HWND hwnd) const
{
    std::shared_lock lock(m_mutex);
    const WindowRecord* record = Lookup(hwnd);
    // The test starts at the parent, so a window is not its own descendant, and a null ancestor
    // never matches.
    while (record && record->parent) {
        if (record->parent == ancestor)
            return true;
        record = Lookup(record->parent);
    }
    return false;
}

// Thread id 0 selects the windows of all threads.
std::vector<HWND> WindowRegistry::TopLevel(DWORD threadId) const
{
    std::vector<std::pair<uint64_t, HWND>> found;
    {
        std::shared_lock lock(m_mutex);
        for (const Slot& entry : m_slots) {
            const WindowRecord* record = entry.record.get();
            if (!record || record->messageOnly || record->parent)
                continue;
            if (threadId != 0 && record->threadId != threadId)
                continue;
            found.emplace_back(record->creationSerial, record->handle);
        }
    }
    // Descending serials put the newest first: 7, 3, 9 becomes 9, 7, 3. Only copied values are
    // sorted, so the lock is already released.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<HWND> result;
    result.reserve(found.size());
    for (const auto& item : found)
        result.push_back(item.second);
    return result;
}

std::vector<HWND> WindowRegistry::OwnedBy(HWND owner) const
{
    std::vector<HWND> result;
    std::shared_lock lock(m_mutex);
    for (const Slot& entry : m_slots) {
        const WindowRecord* record = entry.record.get();
        if (!record || record->parent)
            continue;
        // Taken while m_mutex is held, so code holding a record's fieldsMutex must not call into
        // the registry, or the two locks could deadlock.
        std::lock_guard fields(record->fieldsMutex);
        if (record->owner == owner)
            result.push_back(record->handle);
    }
    return result;
}

}  // namespace platform::detail
