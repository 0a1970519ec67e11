// Base::CIDTimer gives one owner any number of one-shot time-outs at once, each identified by a
// small number (the ID). The owner starts a time-out, keeps its ID with whatever waits for it,
// and either stops it by ID or is told through OnIDTimeout that it expired. Every device
// protocol derives from it.
//
// Each time-out runs on a CSingleTimer (a one-tick Base::CTimer). Idle single timers are reused
// (the first idle one in creation order), so an owner keeps as many as it ever had running at
// once; a single timer keeps its ID for its whole life, so a reused one hands out the same ID
// again and an owner must forget an ID once its time-out has expired or been stopped.
//
// Threads: Start and Stop may be called from any thread; the owner's lock serialises them.
// OnIDTimeout runs in the thread that owns the window given to Start, or without a window in
// the thread that called Start (which must dispatch messages), without the owner's lock.
// Ownership: the owner owns its single timers; they die with it (stopped first).
#pragma once

#include "platform/core/Sync.h"
#include "platform/core/Types.h"
#include "vqlib/vqbas/BaseTimer.h"

#include <atomic>
#include <memory>
#include <queue>
#include <unordered_map>
#include <vector>

namespace Base {

// The numbering of single timers: 10, 11, ... A value of 0 (after 2^32 IDs) is reported as the
// check "FALSE" ("impossible", with the error box) and the numbering restarts at 10. Safe for
// owners on different threads taking IDs at the same moment.
class CIDTimerCounter {
public:
    static constexpr UINT kFirstID = 10;

    explicit CIDTimerCounter(UINT next = kFirstID) : m_Next(next) {}
    // The current value, advancing the counter by one.
    UINT TakeID();

private:
    std::atomic<UINT> m_Next;
};

class CIDTimer {
public:
    class CSingleTimer final : public CTimer {
    public:
        // Takes the next ID of the process-wide counter.
        explicit CSingleTimer(CIDTimer* owner);

        // nCount ticks of msTimeout ms (-1 endless); returns the ID, 0 on failure.
        UINT Start(int msTimeout, int nCount, HWND hWnd);
        UINT GetTimerID() const { return m_ID; }

    private:
        friend class CIDTimer;
        void OnTimer() override;

        CIDTimer* m_pOwner;           // not owned
        const UINT m_ID;              // fixed for the life of the single timer
        size_t m_Index = 0;           // position in the owner's list (creation order)
        bool m_IsQueuedIdle = false;  // in the owner's idle queue; guarded by the owner's lock
    };

    CIDTimer();
    virtual ~CIDTimer();
    CIDTimer(const CIDTimer&) = delete;
    CIDTimer& operator=(const CIDTimer&) = delete;

    // Starts a time-out of msTimeout ms and returns its ID, 0 on failure (the system refused
    // the timer, or msTimeout is 0). nCount ticks: 1 once, -1 endlessly until stopped; a timer
    // is no longer active when its last tick's OnIDTimeout runs.
    // With a window the time-out runs in window mode (that window's WM_TIMER handler must
    // call Base::CTimer::NotifyWndTimer), without one in callback mode.
    UINT Start(int msTimeout, int nCount = 1, HWND hWnd = nullptr);
    // Stops the owner's time-out with that ID; an ID not in use (never started, expired,
    // another owner's, 0) is ignored.
    void Stop(UINT TimerID);

    // Nonzero while the owner's timer with that ID runs; 0 for an ID of no timer of the owner.
    BOOL IsActive(UINT TimerID);
    // True while any timer of the owner runs (logs nothing).
    BOOL HasActiveTimer();
    // The same query under the name the guide page's runs use.
    BOOL IsAnyActive() { return HasActiveTimer(); }

    // Called at every tick; may start new time-outs (after the last tick even getting this ID
    // again).
    virtual void OnIDTimeout(UINT TimerID) = 0;

    // Number of single timers this owner holds (running and idle).
    int GetSingleTimerCount();

    // The process-wide (per deliverable) ID counter.
    static CIDTimerCounter& GetIDCounter();

protected:
    // An idle single timer of the owner, created when none is idle. Under the owner's lock.
    CSingleTimer* CreateSingleTimer();

private:
    void QueueIdle(CSingleTimer* timer);  // under the owner's lock

    CRITICAL_SECTION m_Lock;  // recursive; guards the list, the idle queue and the ID lookup
    std::vector<std::unique_ptr<CSingleTimer>> m_SingleTimers;  // creation order
    // Idle single timers by creation index, smallest first: the first idle one is found without
    // walking the list. An entry may be stale (its timer was started again); it is skipped.
    std::priority_queue<size_t, std::vector<size_t>, std::greater<size_t>> m_IdleQueue;
    std::unordered_map<UINT, size_t> m_IndexByID;
};

}  // namespace Base
