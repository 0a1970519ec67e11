// The high-resolution timer service behind timeSetEvent: one thread, absolute deadlines on
// the steady clock, callbacks outside the lock.
#include "platform/core/HighResTimer.h"

#include "platform/core/Time.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr UINT kMinDelayMs = 1;
constexpr UINT kMaxDelayMs = 1000000;

class HighResTimerService {
public:
    static HighResTimerService& Instance()
    {
        // Destroyed at exit: the destructor stops and joins the thread.
        static HighResTimerService service;
        return service;
    }

    ~HighResTimerService()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_changed.notify_all();
        if (m_thread.joinable()) {
            if (m_thread.get_id() == std::this_thread::get_id())
                m_thread.detach();  // exit() called from a callback
            else
                m_thread.join();
        }
    }

    UINT Start(UINT delayMs, bool periodic, LPTIMECALLBACK callback, DWORD_PTR user)
    {
        std::lock_guard lock(m_mutex);
        if (m_stopping)
            return 0;
        if (!m_thread.joinable())
            m_thread = std::thread([this] { Run(); });
        UINT id = m_nextId++;
        if (id == 0)
            id = m_nextId++;
        Timer& timer = m_timers[id];
        timer.period = std::chrono::milliseconds(delayMs);
        timer.periodic = periodic;
        timer.callback = callback;
        timer.user = user;
        timer.deadline = Clock::now() + timer.period;
        m_deadlines.push(Entry{timer.deadline, id, timer.generation});
        m_changed.notify_all();
        return id;
    }

    MMRESULT Kill(UINT id)
    {
        std::unique_lock lock(m_mutex);
        // A one-shot timer is forgotten when it fires, but its callback may still run.
        const bool known = m_timers.erase(id) > 0;
        if (!known && (id == 0 || m_running != id))
            return MMSYSERR_INVALPARAM;
        // Wait for a running callback of this timer, unless this is that callback.
        if (std::this_thread::get_id() != m_thread.get_id())
            m_callbackDone.wait(lock, [&] { return m_running != id; });
        return TIMERR_NOERROR;
    }

private:
    struct Timer {
        std::chrono::milliseconds period{0};
        bool periodic = false;
        LPTIMECALLBACK callback = nullptr;
        DWORD_PTR user = 0;
        Clock::time_point deadline;
        uint64_t generation = 0;
    };
    struct Entry {
        Clock::time_point deadline;
        UINT id;
        uint64_t generation;
        bool operator<(const Entry& other) const { return deadline > other.deadline; }  // earliest on top
    };

    HighResTimerService() = default;

    void Run()
    {
        std::unique_lock lock(m_mutex);
        while (!m_stopping) {
            if (m_deadlines.empty()) {
                m_changed.wait(lock);
                continue;
            }
            const Entry next = m_deadlines.top();
            const auto it = m_timers.find(next.id);
            if (it == m_timers.end() || it->second.generation != next.generation) {
                m_deadlines.pop();  // killed or rescheduled
                continue;
            }
            if (Clock::now() < next.deadline) {
                m_changed.wait_until(lock, next.deadline);
                continue;
            }
            m_deadlines.pop();
            Timer& timer = it->second;
            const LPTIMECALLBACK callback = timer.callback;
            const DWORD_PTR user = timer.user;
            if (timer.periodic) {
                // Keep the phase; skip periods missed during a stall.
                const auto now = Clock::now();
                timer.deadline += timer.period;
                if (timer.deadline <= now) {
                    const auto missed = (now - timer.deadline) / timer.period + 1;
                    timer.deadline += timer.period * missed;
                }
                ++timer.generation;
                m_deadlines.push(Entry{timer.deadline, next.id, timer.generation});
            } else {
                m_timers.erase(it);
            }
            m_running = next.id;
            lock.unlock();
            callback(next.id, 0, user, 0, 0);
            lock.lock();
            m_running = 0;
            m_callbackDone.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;       // timers added or the service stops
    std::condition_variable m_callbackDone;  // a callback returned
    std::map<UINT, Timer> m_timers;
    std::priority_queue<Entry> m_deadlines;  // may hold stale entries (killed or rescheduled)
    UINT m_nextId = 1;
    UINT m_running = 0;  // id of the timer whose callback runs now, 0 none
    bool m_stopping = false;
    std::thread m_thread;
};

}  // namespace

MMRESULT timeSetEvent(UINT delayMs, UINT /*resolutionMs*/, LPTIMECALLBACK callback, DWORD_PTR user, UINT fuEvent)
{
    if (!callback || delayMs < kMinDelayMs || delayMs > kMaxDelayMs)
        return 0;
    if (fuEvent & (TIME_CALLBACK_EVENT_SET | TIME_CALLBACK_EVENT_PULSE))
        return 0;
    return HighResTimerService::Instance().Start(delayMs, (fuEvent & TIME_PERIODIC) != 0, callback, user);
}

MMRESULT timeKillEvent(UINT timerId)
{
    return HighResTimerService::Instance().Kill(timerId);
}

DWORD timeGetTime()
{
    return GetTickCount();  // the same steady milliseconds as MSG.time
}

MMRESULT timeBeginPeriod(UINT periodMs)
{
    return periodMs == 0 ? TIMERR_NOCANDO : TIMERR_NOERROR;
}

MMRESULT timeEndPeriod(UINT periodMs)
{
    return periodMs == 0 ? TIMERR_NOCANDO : TIMERR_NOERROR;
}

MMRESULT timeGetDevCaps(LPTIMECAPS caps, UINT size)
{
    if (!caps || size < sizeof(TIMECAPS))
        return MMSYSERR_INVALPARAM;
    caps->wPeriodMin = kMinDelayMs;
    caps->wPeriodMax = kMaxDelayMs;
    return TIMERR_NOERROR;
}
