// TimerQueue: the SetTimer timers of one thread's message queue.
//
// Lives inside a ThreadQueue and is guarded by that queue's mutex (any thread may set or
// kill a window timer; expiry is checked by the owner thread). Deadlines sit in a min-heap
// with lazy deletion, so a tick costs O(log n) however many timers are idle. A timer whose
// deadline passed becomes "ready": it then stands for one pending WM_TIMER until the queue
// hands that message out (coalescing: never two pending, no catch-up burst after a stall).
#pragma once

#include "platform/core/Export.h"
#include "platform/core/Types.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

namespace platform::detail {

// Exported for its tests.
class PLATFORM_API TimerQueue {
public:
    using Clock = std::chrono::steady_clock;

    struct Timer {
        HWND hwnd = nullptr;  // NULL for a thread timer
        UINT_PTR id = 0;
        std::chrono::milliseconds interval{0};
        TIMERPROC proc = nullptr;
        Clock::time_point deadline;  // next expiry
        uint64_t heapStamp = 0;      // identifies this timer's live heap entry
        bool ready = false;          // a WM_TIMER is pending
        uint64_t readyStamp = 0;     // identifies this timer's live entry in the ready order
    };

    // Starts or replaces the timer (hwnd, id); a replaced timer loses its pending WM_TIMER.
    void Set(HWND hwnd, UINT_PTR id, std::chrono::milliseconds interval, TIMERPROC proc, Clock::time_point now);
    // False when there is no such timer.
    bool Kill(HWND hwnd, UINT_PTR id);
    void KillAllOf(HWND hwnd);
    void Clear();

    bool Contains(HWND hwnd, UINT_PTR id) const;
    // True when (hwnd, id) exists and calls `proc` (guards DispatchMessage against forged
    // WM_TIMER messages carrying arbitrary function pointers).
    bool HasProc(HWND hwnd, UINT_PTR id, TIMERPROC proc) const;
    size_t Size() const { return m_timers.size(); }

    // Marks every timer whose deadline has passed as ready and schedules its next expiry
    // (keeping its phase, or `now + interval` after a stall).
    void CollectExpired(Clock::time_point now);
    // False when no deadline can have passed yet, told without reading the steady clock's time
    // counter: the earliest one lies beyond the coarse clock's bound on the time (see
    // SteadyNowUpperBound). True when it may have passed: CollectExpired then decides.
    bool MayHaveExpired() const;
    // The ready timer that became ready first among those whose window passes `accepts`.
    const Timer* FirstReady(const std::function<bool(HWND)>& accepts);
    bool AnyReady() const { return m_readyCount > 0; }
    // Hands out the pending WM_TIMER of (hwnd, id).
    void Consume(HWND hwnd, UINT_PTR id);
    // Earliest deadline of any timer, if there is one.
    std::optional<Clock::time_point> NextDeadline();

private:
    struct Key {
        HWND hwnd;
        UINT_PTR id;
        bool operator==(const Key& other) const { return hwnd == other.hwnd && id == other.id; }
    };
    struct KeyHash {
        size_t operator()(const Key& key) const
        {
            return std::hash<const void*>()(key.hwnd) ^ (std::hash<UINT_PTR>()(key.id) * 0x9E3779B97F4A7C15ull);
        }
    };
    struct HeapEntry {
        Clock::time_point deadline;
        Key key;
        uint64_t stamp;
        // std heap algorithms build a max-heap; "greater" puts the earliest deadline on top.
        bool operator<(const HeapEntry& other) const { return deadline > other.deadline; }
    };
    struct ReadyEntry {
        Key key;
        uint64_t stamp;
    };

    void Schedule(Timer& timer);
    void ClearReady(Timer& timer);
    bool IsLive(const HeapEntry& entry) const;
    void PruneHeapTop();
    void CompactIfStale();

    std::unordered_map<Key, Timer, KeyHash> m_timers;
    std::vector<HeapEntry> m_heap;        // may hold stale entries (replaced or killed timers)
    std::deque<ReadyEntry> m_readyOrder;  // may hold stale entries (consumed or killed timers)
    size_t m_readyCount = 0;
    uint64_t m_nextStamp = 1;
    // The heap's top entry is known to be live; false after anything that may change the top
    // or the timer it stands for.
    bool m_topLive = false;
};

}  // namespace platform::detail
