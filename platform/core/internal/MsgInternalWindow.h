// Window records, window classes and their process-wide registries (message core internals).
//
// WindowRegistry maps HWNDs to records. Any thread may look records up (shared lock); only
// the owner thread creates and removes its windows. A record is shared: the dispatcher
// holds a reference for the length of one dispatch, so a handler that destroys its own
// window never frees the record under itself. Lock order: registry mutex, then a queue
// mutex (PostMessage pushes while holding the registry's shared lock); never the reverse.
// Both registries are created on first use and live until the process ends.
#pragma once

#include "platform/core/Types.h"
#include "platform/core/Window.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::detail {

class ThreadQueue;

struct WindowClassRecord {
    std::string name;
    ATOM atom = 0;
    UINT style = 0;
    WNDPROC wndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = nullptr;
    HICON hIcon = nullptr;
    HCURSOR hCursor = nullptr;
    HBRUSH hbrBackground = nullptr;
    LPCSTR menuName = nullptr;  // points into menuNameText, or an integer resource id
    std::string menuNameText;
    HICON hIconSm = nullptr;
    std::atomic<int> windowCount{0};  // live windows of this class (UnregisterClass refuses while > 0)
};

class ClassRegistry {
public:
    static ClassRegistry& Instance();

    // 0 + last error on failure.
    ATOM Register(const WNDCLASSEX& wndClass);
    BOOL Unregister(LPCSTR nameOrAtom);
    // nullptr when no class has that name (or atom, see MAKEINTATOM).
    std::shared_ptr<WindowClassRecord> Find(LPCSTR nameOrAtom) const;

private:
    mutable std::mutex m_mutex;
    std::unordered_map<std::string, std::shared_ptr<WindowClassRecord>> m_byName;  // key: lower-case name
    std::unordered_map<ATOM, std::shared_ptr<WindowClassRecord>> m_byAtom;
    ATOM m_nextAtom = 0xC000;  // registered class atoms live in 0xC000..0xFFFF
};

struct WindowRecord {
    // Fixed at creation.
    HWND handle = nullptr;
    DWORD threadId = 0;
    std::shared_ptr<ThreadQueue> queue;  // the owner thread's queue
    std::shared_ptr<WindowClassRecord> windowClass;
    bool messageOnly = false;
    platform::IWindowBackend* backend = nullptr;  // the backend that made its widget; NULL: headless
    uint64_t creationSerial = 0;                  // creation order, for enumeration

    std::atomic<WNDPROC> wndProc{nullptr};
    std::atomic<bool> destroying{false};  // DestroyWindow has started (owner thread sets it)

    // Guarded by fieldsMutex.
    mutable std::mutex fieldsMutex;
    std::string text;  // UTF-8
    DWORD style = 0;
    DWORD exStyle = 0;
    LONG_PTR controlId = 0;  // GWLP_ID
    LONG_PTR userData = 0;   // GWLP_USERDATA
    HINSTANCE hInstance = nullptr;
    HWND owner = nullptr;                   // owner of a top-level window
    std::vector<unsigned char> extraBytes;  // cbWndExtra of the class
    void* backendData = nullptr;

    // Guarded by the registry mutex.
    HWND parent = nullptr;       // WS_CHILD parent
    std::vector<HWND> children;  // creation order; one moved here by SetParent comes first

    LRESULT Call(UINT message, WPARAM wParam, LPARAM lParam)
    {
        return wndProc.load(std::memory_order_acquire)(handle, message, wParam, lParam);
    }
};

class WindowRegistry {
public:
    static WindowRegistry& Instance();

    // Gives the record its handle and links it below `parent` (may be NULL).
    HWND Insert(const std::shared_ptr<WindowRecord>& record, HWND parent);
    // Unlinks the record; nullptr when the handle was already dead.
    std::shared_ptr<WindowRecord> Remove(HWND hwnd);
    // Removes every record owned by the queue (its thread is ending).
    std::vector<std::shared_ptr<WindowRecord>> RemoveOwnedBy(const ThreadQueue* queue);

    std::shared_ptr<WindowRecord> Find(HWND hwnd) const;
    // Calls fn(record) under the shared lock; false (fn not called) for a dead handle.
    // fn must not call back into the registry for writing.
    template <class Fn>
    bool WithRecord(HWND hwnd, Fn&& fn) const
    {
        std::shared_lock lock(m_mutex);
        WindowRecord* record = Lookup(hwnd);
        if (!record)
            return false;
        fn(*record);
        return true;
    }

    HWND Parent(HWND hwnd) const;
    // Unlinks a child from its parent and links it first below `newParent`; false for a dead
    // handle.
    bool Reparent(HWND hwnd, HWND newParent);
    std::vector<HWND> Children(HWND hwnd) const;
    // hwnd and all its descendants (through WS_CHILD links).
    std::vector<HWND> Subtree(HWND hwnd) const;
    bool IsDescendant(HWND ancestor, HWND hwnd) const;
    // Live windows that are not children and not message-only, newest first; threadId 0 = any.
    std::vector<HWND> TopLevel(DWORD threadId) const;
    // Live windows (same thread as `owner`) whose owner is `owner`.
    std::vector<HWND> OwnedBy(HWND owner) const;

private:
    struct Slot {
        uint32_t generation = 1;
        std::shared_ptr<WindowRecord> record;
    };

    // The slot of a live handle (caller holds the lock); nullptr for a dead or bogus one.
    const Slot* LiveSlot(HWND hwnd) const;
    WindowRecord* Lookup(HWND hwnd) const;
    void Unlink(WindowRecord& record);

    mutable std::shared_mutex m_mutex;
    std::vector<Slot> m_slots;
    std::deque<uint32_t> m_freeSlots;  // reused oldest first, and only once many are free
    uint64_t m_nextSerial = 1;
};

}  // namespace platform::detail
