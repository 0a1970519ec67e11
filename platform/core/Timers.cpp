// SetTimer/KillTimer and the per-thread timer queue behind them.
#include "platform/core/Timers.h"

#include "platform/core/LastError.h"
#include "platform/core/internal/MsgInternalQueue.h"
#include "platform/core/internal/MsgInternalTimers.h"
#include "platform/core/internal/MsgInternalWindow.h"

#include <algorithm>
#include <atomic>

#include <time.h>

namespace platform::detail {

namespace {

// The coarse monotonic clock's resolution (its tick), 0 when it has none.
std::chrono::nanoseconds CoarseResolution()
{
    timespec resolution{};
    if (clock_getres(CLOCK_MONOTONIC_COARSE, &resolution) != 0)
        return std::chrono::nanoseconds(0);
    return std::chrono::seconds(resolution.tv_sec) + std::chrono::nanoseconds(resolution.tv_nsec);
}

// A time the steady clock (CLOCK_MONOTONIC) has certainly not reached yet, read from memory: the
// coarse monotonic clock holds the same clock's reading at the last scheduler tick, so it trails
// by less than one tick; two ticks are added. time_point::max() when there is no coarse clock.
TimerQueue::Clock::time_point SteadyNowUpperBound()
{
    static const std::chrono::nanoseconds margin = 2 * CoarseResolution();
    timespec now{};
    if (margin.count() == 0 || clock_gettime(CLOCK_MONOTONIC_COARSE, &now) != 0)
        return TimerQueue::Clock::time_point::max();
    return TimerQueue::Clock::time_point(std::chrono::duration_cast<TimerQueue::Clock::duration>(
        std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec) + margin));
}

}  // namespace

void TimerQueue::Set(HWND hwnd, UINT_PTR id, std::chrono::milliseconds interval, TIMERPROC proc, Clock::time_point now)
{
    Timer& timer = m_timers[Key{hwnd, id}];
    ClearReady(timer);
    timer.hwnd = hwnd;
    timer.id = id;
    timer.interval = interval;
    timer.proc = proc;
    timer.deadline = now + interval;
    Schedule(timer);
    CompactIfStale();
}

bool TimerQueue::Kill(HWND hwnd, UINT_PTR id)
{
    const auto it = m_timers.find(Key{hwnd, id});
    if (it == m_timers.end())
        return false;
    ClearReady(it->second);
    m_timers.erase(it);
    m_topLive = false;
    CompactIfStale();
    return true;
}

void TimerQueue::KillAllOf(HWND hwnd)
{
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        if (it->first.hwnd == hwnd) {
            ClearReady(it->second);
            it = m_timers.erase(it);
            m_topLive = false;
        } else {
            ++it;
        }
    }
    CompactIfStale();
}

void TimerQueue::Clear()
{
    m_timers.clear();
    m_heap.clear();
    m_readyOrder.clear();
    m_readyCount = 0;
    m_topLive = false;
}

bool TimerQueue::Contains(HWND hwnd, UINT_PTR id) const
{
    return m_timers.count(Key{hwnd, id}) != 0;
}

bool TimerQueue::HasProc(HWND hwnd, UINT_PTR id, TIMERPROC proc) const
{
    const auto it = m_timers.find(Key{hwnd, id});
    return it != m_timers.end() && it->second.proc == proc;
}

void TimerQueue::CollectExpired(Clock::time_point now)
{
    while (!m_heap.empty() && m_heap.front().deadline <= now) {
        std::pop_heap(m_heap.begin(), m_heap.end());
        const HeapEntry entry = m_heap.back();
        m_heap.pop_back();
        m_topLive = false;
        if (!IsLive(entry))
            continue;
        Timer& timer = m_timers.find(entry.key)->second;
        if (!timer.ready) {
            timer.ready = true;
            timer.readyStamp = m_nextStamp++;
            m_readyOrder.push_back(ReadyEntry{entry.key, timer.readyStamp});
            ++m_readyCount;
        }
        // Keep the phase; after a stall start over from now instead of catching up.
        timer.deadline += timer.interval;
        if (timer.deadline <= now)
            timer.deadline = now + timer.interval;
        Schedule(timer);
    }
}

const TimerQueue::Timer* TimerQueue::FirstReady(const std::function<bool(HWND)>& accepts)
{
    if (m_readyCount == 0)
        return nullptr;
    // Drop consumed or killed entries at the front so the order stays short.
    while (!m_readyOrder.empty()) {
        const ReadyEntry& front = m_readyOrder.front();
        const auto it = m_timers.find(front.key);
        if (it != m_timers.end() && it->second.ready && it->second.readyStamp == front.stamp)
            break;
        m_readyOrder.pop_front();
    }
    for (const ReadyEntry& entry : m_readyOrder) {
        const auto it = m_timers.find(entry.key);
        if (it == m_timers.end() || !it->second.ready || it->second.readyStamp != entry.stamp)
            continue;
        if (accepts(it->second.hwnd))
            return &it->second;
    }
    return nullptr;
}

void TimerQueue::Consume(HWND hwnd, UINT_PTR id)
{
    const auto it = m_timers.find(Key{hwnd, id});
    if (it != m_timers.end())
        ClearReady(it->second);
}

bool TimerQueue::MayHaveExpired() const
{
    // The heap's top may be a stale entry: an earlier deadline than any live one, which only
    // costs a clock reading too many.
    return !m_heap.empty() && m_heap.front().deadline <= SteadyNowUpperBound();
}

std::optional<TimerQueue::Clock::time_point> TimerQueue::NextDeadline()
{
    PruneHeapTop();
    if (m_heap.empty())
        return std::nullopt;
    return m_heap.front().deadline;
}

void TimerQueue::Schedule(Timer& timer)
{
    timer.heapStamp = m_nextStamp++;
    m_topLive = false;
    m_heap.push_back(HeapEntry{timer.deadline, Key{timer.hwnd, timer.id}, timer.heapStamp});
    std::push_heap(m_heap.begin(), m_heap.end());
}

void TimerQueue::ClearReady(Timer& timer)
{
    if (timer.ready) {
        timer.ready = false;
        --m_readyCount;
    }
}

bool TimerQueue::IsLive(const HeapEntry& entry) const
{
    const auto it = m_timers.find(entry.key);
    return it != m_timers.end() && it->second.heapStamp == entry.stamp;
}

void TimerQueue::PruneHeapTop()
{
    // A loop that sleeps on an unchanged set of timers asks for the same top on every pass.
    if (m_topLive)
        return;
    while (!m_heap.empty() && !IsLive(m_heap.front())) {
        std::pop_heap(m_heap.begin(), m_heap.end());
        m_heap.pop_back();
    }
    m_topLive = !m_heap.empty();
}

void TimerQueue::CompactIfStale()
{
    // Replaced and killed timers leave entries behind; rebuild once they outnumber the live
    // ones so memory stays proportional to the number of timers.
    const size_t limit = 2 * m_timers.size() + 64;
    if (m_heap.size() > limit) {
        m_heap.clear();
        m_topLive = false;
        for (const auto& [key, timer] : m_timers)
            m_heap.push_back(HeapEntry{timer.deadline, key, timer.heapStamp});
        std::make_heap(m_heap.begin(), m_heap.end());
    }
    if (m_readyOrder.size() > limit) {
        std::deque<ReadyEntry> live;
        for (const ReadyEntry& entry : m_readyOrder) {
            const auto it = m_timers.find(entry.key);
            if (it != m_timers.end() && it->second.ready && it->second.readyStamp == entry.stamp)
                live.push_back(entry);
        }
        m_readyOrder.swap(live);
    }
}

namespace {

// Ids of thread timers are unique in the process, so a stray KillTimer(NULL, id) of one
// thread never hits another thread's timer by accident.
UINT_PTR NewThreadTimerId()
{
    static std::atomic<UINT_PTR> next{0x7FF0'0000};
    UINT_PTR id = next.fetch_add(1, std::memory_order_relaxed);
    if (id == 0)
        id = next.fetch_add(1, std::memory_order_relaxed);
    return id;
}

}  // namespace

}  // namespace platform::detail

using platform::detail::ThreadQueue;
using platform::detail::WindowRegistry;

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc)
{
    if (!hwnd) {
        ThreadQueue* queue = ThreadQueue::Current();
        if (!queue) {
            SetLastError(ERROR_INVALID_THREAD_ID);
            return 0;
        }
        if (id == 0 || !queue->HasTimer(nullptr, id))
            id = platform::detail::NewThreadTimerId();
        queue->SetTimer(nullptr, id, elapseMs, proc);
        return id;
    }
    std::shared_ptr<ThreadQueue> owner;
    WindowRegistry::Instance().WithRecord(hwnd, [&](platform::detail::WindowRecord& record) { owner = record.queue; });
    if (!owner || !owner->SetTimer(hwnd, id, elapseMs, proc)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    return id != 0 ? id : 1;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
    std::shared_ptr<ThreadQueue> owner;
    if (!hwnd) {
        ThreadQueue* queue = ThreadQueue::Current();
        if (queue)
            owner = queue->shared_from_this();
    } else {
        WindowRegistry::Instance().WithRecord(hwnd,
                                              [&](platform::detail::WindowRecord& record) { owner = record.queue; });
        if (!owner) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
    }
    if (!owner || !owner->KillTimer(hwnd, id)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}
