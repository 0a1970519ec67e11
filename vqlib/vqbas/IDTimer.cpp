// ID timers: one-shot time-outs of one owner, identified by small numbers.
#include "vqlib/vqbas/IDTimer.h"

#include "vqlib/vqbas/BaseLog.h"
#include "vqlib/vqbas/BaseObject.h"

#include <type_traits>

namespace Base {

// Claims a number by compare-and-swap: when another thread was faster, `current` is reloaded and
// the loop tries again, so two threads cannot take the same step. After 0xFFFFFFFF the stored
// value wraps to 0; the next call returns 10 and stores 11. Hence 0 is never an ID and can mean
// failure elsewhere.
UINT CIDTimerCounter::TakeID()
{
    UINT current = m_Next.load(std::memory_order_relaxed);
    for (;;) {
        const UINT id = current == 0 ? kFirstID : current;
        if (m_Next.compare_exchange_weak(current, id + 1, std::memory_order_relaxed)) {
            if (current == 0)
                BASE_CHECK_FALSE("impossible");
            return id;
        }
    }
}

// ---- CSingleTimer --------------------------------------------------------------------------

CIDTimer::CSingleTimer::CSingleTimer(CIDTimer* owner) : m_pOwner(owner), m_ID(CIDTimer::GetIDCounter().TakeID()) {}

UINT CIDTimer::CSingleTimer::Start(int msTimeout, int nCount, HWND hWnd)
{
    CLock lock(&m_pOwner->m_Lock);
    // CTimer::Start runs only when SetTimer accepted the values; either refusal gives 0, and the
    // caller puts the timer back in the idle queue.
    if (SetTimer(msTimeout, nCount, hWnd) && CTimer::Start())
        return m_ID;
    return 0;
}

void CIDTimer::CSingleTimer::OnTimer()
{
    // After its last tick the base has already made this timer inactive: it is idle from now
    // on and may be reused by a Start inside OnIDTimeout. A repeating timer stays active.
    {
        // The inner block releases the lock before OnIDTimeout, so other threads can start and
        // stop time-outs while the callback runs.
        CLock lock(&m_pOwner->m_Lock);
        if (!IsActive())
            m_pOwner->QueueIdle(this);
    }
    BASE_LOG(BASE_LEVEL_TIMER, "CIDTimer: %d signalled", static_cast<int>(m_ID));
    m_pOwner->OnIDTimeout(m_ID);
}

// ---- CIDTimer ------------------------------------------------------------------------------

static_assert(std::is_trivially_destructible_v<CIDTimerCounter>,
              "the counter must outlive every timer of the deliverable");

CIDTimerCounter& CIDTimer::GetIDCounter()
{
    static CIDTimerCounter counter;  // trivially destructible: usable until the deliverable unloads
    return counter;
}

CIDTimer::CIDTimer()
{
    ::InitializeCriticalSection(&m_Lock);
}

CIDTimer::~CIDTimer()
{
    {
        // The inner block ends the lock's scope before DeleteCriticalSection, which must not run
        // while the section is still held.
        CLock lock(&m_Lock);
        for (std::unique_ptr<CSingleTimer>& timer : m_SingleTimers) {
            timer->Stop();
            timer.reset();
        }
        m_SingleTimers.clear();
    }
    ::DeleteCriticalSection(&m_Lock);
}

UINT CIDTimer::Start(int msTimeout, int nCount, HWND hWnd)
{
    BASE_LOG(BASE_LEVEL_TIMER, "CIDTimer::Start(msTimeout=%d, nCount=%d) called", msTimeout, nCount);
    UINT result = 0;
    {
        // Held over both steps: CreateSingleTimer has taken the timer out of the idle queue and
        // Start makes it active, with no other thread in between. Both calls enter the same lock
        // again, which works because a critical section is recursive.
        CLock lock(&m_Lock);
        CSingleTimer* pTimer = CreateSingleTimer();
        if (BASE_CHECK(pTimer, "pTimer must be valid after CreateSingleTimer")) {
            result = pTimer->Start(msTimeout, nCount, hWnd);
            // The timer is no longer queued at this point; without this a failed start would leave
            // it idle but never reused.
            if (result == 0)
                QueueIdle(pTimer);
        }
    }
    BASE_LOG(BASE_LEVEL_TIMER, "CIDTimer::Start() returns: %d", static_cast<int>(result));
    return result;
}

void CIDTimer::Stop(UINT TimerID)
{
    BASE_LOG(BASE_LEVEL_TIMER, "CIDTimer::Stop(TimerID=%d) called", static_cast<int>(TimerID));
    CLock lock(&m_Lock);
    const auto it = m_IndexByID.find(TimerID);
    if (it == m_IndexByID.end())
        return;
    CSingleTimer* timer = m_SingleTimers[it->second].get();
    // A timer that expired was already queued by OnTimer, so only a running one is stopped and
    // queued here.
    if (timer->IsActive()) {
        timer->Stop();
        QueueIdle(timer);
    }
}

BOOL CIDTimer::IsActive(UINT TimerID)
{
    BOOL result = FALSE;
    {
        CLock lock(&m_Lock);
        const auto it = m_IndexByID.find(TimerID);
        if (it != m_IndexByID.end())
            result = m_SingleTimers[it->second]->IsActive() ? TRUE : FALSE;
    }
    BASE_LOG(BASE_LEVEL_TIMER, "CIDTimer::IsActive(TimerID=%d) returns: %d", static_cast<int>(TimerID), result);
    return result;
}

BOOL CIDTimer::HasActiveTimer()
{
    CLock lock(&m_Lock);
    for (const std::unique_ptr<CSingleTimer>& timer : m_SingleTimers)
        if (timer->IsActive())
            return TRUE;
    return FALSE;
}

int CIDTimer::GetSingleTimerCount()
{
    CLock lock(&m_Lock);
    return static_cast<int>(m_SingleTimers.size());
}

CIDTimer::CSingleTimer* CIDTimer::CreateSingleTimer()
{
    CLock lock(&m_Lock);
    CSingleTimer* pTimer = nullptr;
    // The smallest index comes out first: with timers 0 and 2 idle and 1 running, 0 is reused.
    // When the queue runs dry a new timer is made.
    while (!pTimer && !m_IdleQueue.empty()) {
        CSingleTimer* candidate = m_SingleTimers[m_IdleQueue.top()].get();
        m_IdleQueue.pop();
        candidate->m_IsQueuedIdle = false;
        // A stale entry (started again since it was queued) is dropped; the timer queues
        // itself again when it is idle.
        if (!candidate->IsActive())
            pTimer = candidate;
    }
    if (!pTimer) {
        auto timer = std::make_unique<CSingleTimer>(this);
        // The index stays right because timers are only appended until the destructor clears the
        // list; the idle queue and m_IndexByID both refer to timers by it. Removing one from the
        // middle would make them point at the wrong timers.
        timer->m_Index = m_SingleTimers.size();
        m_IndexByID[timer->GetTimerID()] = timer->m_Index;
        pTimer = timer.get();
        m_SingleTimers.push_back(std::move(timer));
    }
    BASE_LOG(BASE_LEVEL_TIMER, "CIDTimer: %d Timers in List", static_cast<int>(m_SingleTimers.size()));
    return pTimer;
}

void CIDTimer::QueueIdle(CSingleTimer* timer)
{
    if (timer->m_IsQueuedIdle)
        return;
    // Set with the push and cleared with the pop, so a timer has at most one entry in the queue.
    timer->m_IsQueuedIdle = true;
    m_IdleQueue.push(timer->m_Index);
}

}  // namespace Base
