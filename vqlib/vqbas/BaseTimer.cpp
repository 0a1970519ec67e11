// Window and callback timers: the timer state of this deliverable (lock, running and unused
// records, the lookup of a tick's identifier) and the CTimer operations on it.
#include "vqlib/vqbas/BaseTimer.h"

#include "platform/core/Sync.h"
#include "platform/core/Timers.h"
#include "vqlib/vqbas/BaseLog.h"
#include "vqlib/vqbas/BaseObject.h"

#include <cstddef>
#include <functional>
#include <new>
#include <unordered_map>
#include <vector>

namespace Base {

// One running timer: which timer object, which system timer, and the ticks left.
class CTimer::CTimerMapper {
public:
    const CTimerID& GetTimerID() const { return m_ID; }
    int GetCount() const { return m_nCount; }

    void Fill(CTimer* timer, const CTimerID& id, HWND hWnd, int count)
    {
        m_pTimer = timer;
        m_ID = id;
        m_hWnd = hWnd;
        m_nCount = count;
    }
    void Clear() { Fill(nullptr, CTimerID{}, nullptr, 0); }

    CTimer* m_pTimer = nullptr;  // not owned
    CTimerID m_ID;
    HWND m_hWnd = nullptr;  // window of a window-mode timer, else null
    int m_nCount = 0;       // ticks left; -1 endless

    // Links of the list the record is in (running or unused).
    CTimerMapper* m_pPrev = nullptr;
    CTimerMapper* m_pNext = nullptr;
};

namespace {

using CTimerMapper = CTimer::CTimerMapper;
using CTimerID = CTimer::CTimerID;

}  // namespace

// The lists and the index are fields of the timer state, so they share its linkage.

// A list of records linked through the records themselves: moving a record between the
// running and the unused list allocates nothing. The list owns nothing; the timer state
// deletes the records.
class CMapperList {
public:
    int GetCount() const { return m_Count; }
    bool IsEmpty() const { return m_Count == 0; }
    CTimerMapper* GetHead() const { return m_pHead; }

    void AddTail(CTimerMapper* record)
    {
        record->m_pPrev = m_pTail;
        record->m_pNext = nullptr;
        (m_pTail ? m_pTail->m_pNext : m_pHead) = record;
        m_pTail = record;
        ++m_Count;
    }
    void Remove(CTimerMapper* record)
    {
        (record->m_pPrev ? record->m_pPrev->m_pNext : m_pHead) = record->m_pNext;
        (record->m_pNext ? record->m_pNext->m_pPrev : m_pTail) = record->m_pPrev;
        record->m_pPrev = record->m_pNext = nullptr;
        --m_Count;
    }
    CTimerMapper* RemoveHead()
    {
        CTimerMapper* head = m_pHead;
        if (head)
            Remove(head);
        return head;
    }
    void DeleteAll()
    {
        while (CTimerMapper* record = RemoveHead())
            delete record;
    }

private:
    CTimerMapper* m_pHead = nullptr;
    CTimerMapper* m_pTail = nullptr;
    int m_Count = 0;
};

// Finds the running record of a tick by (mode, identifier) in constant time, however many
// timers run. Nodes of removed entries are kept and reused, so steady start/stop churn
// allocates nothing.
class CTimerIndex {
public:
    CTimerMapper* Find(const CTimerID& id) const
    {
        const auto it = m_Map.find(Key{id.ID, id.m_Mode});
        return it == m_Map.end() ? nullptr : it->second;
    }
    void Insert(const CTimerID& id, CTimerMapper* record)
    {
        const Key key{id.ID, id.m_Mode};
        if (const auto it = m_Map.find(key); it != m_Map.end()) {
            it->second = record;
            return;
        }
        if (m_SpareNodes.empty()) {
            m_Map.emplace(key, record);
            return;
        }
        Map::node_type node = std::move(m_SpareNodes.back());
        m_SpareNodes.pop_back();
        node.key() = key;
        node.mapped() = record;
        m_Map.insert(std::move(node));
    }
    void Erase(const CTimerID& id)
    {
        Map::node_type node = m_Map.extract(Key{id.ID, id.m_Mode});
        if (!node.empty())
            m_SpareNodes.push_back(std::move(node));
    }
    // Empties the index and gives its memory back.
    void Release()
    {
        Map().swap(m_Map);
        std::vector<Map::node_type>().swap(m_SpareNodes);
    }

private:
    struct Key {
        UINT_PTR id;
        int mode;
        bool operator==(const Key& other) const { return id == other.id && mode == other.mode; }
    };
    struct KeyHash {
        size_t operator()(const Key& key) const
        {
            return std::hash<UINT_PTR>()(key.id) ^ (static_cast<size_t>(key.mode) * 0x9E3779B97F4A7C15ull);
        }
    };
    using Map = std::unordered_map<Key, CTimerMapper*, KeyHash>;

    Map m_Map;
    std::vector<Map::node_type> m_SpareNodes;
};

// The timer state of this deliverable. Created on first use in static storage and never
// destroyed, so timer objects constructed or destroyed during static initialisation or teardown
// still find it; everything it allocates goes with the last timer object, so a deliverable that
// is unloaded after its timers are gone leaves nothing behind.
class CTimerState {
public:
    static CTimerState& Instance()
    {
        alignas(CTimerState) static unsigned char storage[sizeof(CTimerState)];
        static CTimerState* const state = new (storage) CTimerState;
        return *state;
    }

    CRITICAL_SECTION* GetLock() { return &m_Lock; }

    // The following run under the timer lock.

    void OnTimerConstructed()
    {
        if (ms_TimerCount == 0) {
            BASE_CHECK(ms_pActiveTimerObjects == NULL, "invalid");
            BASE_CHECK(ms_pUnusedTimerObjects == NULL, "invalid");
            DeleteLists();
            ms_pActiveTimerObjects = new CMapperList;
            ms_pUnusedTimerObjects = new CMapperList;
        }
        ++ms_TimerCount;
    }

    void OnTimerDestroyed()
    {
        if (!BASE_CHECK(ms_TimerCount > 0, "TimerCount <= 0"))
            return;
        if (--ms_TimerCount > 0)
            return;
        if (BASE_CHECK(ms_pActiveTimerObjects, "must be valid"))
            BASE_CHECK(ms_pActiveTimerObjects->IsEmpty(),
                       "destroying last timer object ... and there are timers active!!!");
        DeleteLists();
    }

    int GetNextTimerID()
    {
        // 2, 3, ..., 0x7FFFFFFF, 1, 2, ...: the counter never goes through 0 or below.
        m_WindowTimerID = (m_WindowTimerID >= 0x7FFFFFFF || m_WindowTimerID < 1) ? 1 : m_WindowTimerID + 1;
        return m_WindowTimerID;
    }

    CTimerMapper* CreateTimerMapper(CTimer* timer, const CTimerID& id, HWND hWnd, int count)
    {
        CTimerMapper* pRet = ms_pUnusedTimerObjects->RemoveHead();
        if (!pRet)
            pRet = new CTimerMapper;
        BASE_CHECK(pRet, "must be available");
        // A surplus of unused records is worth one report per excursion, not one per Start.
        const int unused = ms_pUnusedTimerObjects->GetCount();
        if (unused < 255)
            m_UnusedSurplusReported = false;
        else if (!m_UnusedSurplusReported) {
            m_UnusedSurplusReported = true;
            BASE_CHECK(ms_pUnusedTimerObjects->GetCount() < 255, "there are %d unused TimerMapper objects!", unused);
        }
        pRet->Fill(timer, id, hWnd, count);
        ms_pActiveTimerObjects->AddTail(pRet);
        m_Index.Insert(id, pRet);
        return pRet;
    }

    void DeleteTimerMapper(CTimerMapper* record)
    {
        m_Index.Erase(record->GetTimerID());
        ms_pActiveTimerObjects->Remove(record);
        record->Clear();
        ms_pUnusedTimerObjects->AddTail(record);
    }

    CTimerMapper* FindTimerMapper(const CTimerID& id) const
    {
        return ms_pActiveTimerObjects ? m_Index.Find(id) : nullptr;
    }

    // Kills the system timer and moves the record to the unused list.
    void StopTimer(CTimer& timer)
    {
        if (!timer.m_IsActive)
            return;
        CTimerMapper* pTimerMapper = timer.m_pMapper;
        if (!BASE_CHECK(pTimerMapper, "there must be a TimerMapper for a active timer")) {
            timer.m_IsActive = FALSE;
            return;
        }
        BASE_CHECK((pTimerMapper->GetTimerID().m_Mode != CTimerID::None), "impossible");
        // A callback-mode timer can only be killed on the thread that started it; from any
        // other thread this fails and the orphan is killed at its next tick (see Deliver).
        ::KillTimer(pTimerMapper->m_hWnd, pTimerMapper->GetTimerID().ID);
        DeleteTimerMapper(pTimerMapper);
        timer.m_pMapper = nullptr;
        timer.m_IsActive = FALSE;
    }

    int GetActiveCount() const { return ms_pActiveTimerObjects ? ms_pActiveTimerObjects->GetCount() : 0; }
    int GetTimerCount() const { return ms_TimerCount; }

    // One tick of (mode, id): counts it down and calls OnTimer outside the lock.
    void Deliver(CTimerID::EMode mode, UINT_PTR id, const char* zeroCountMessage)
    {
        CTimer* target = nullptr;
        bool stopped = false;
        bool orphan = false;
        {
            CLock lock(&m_Lock);
            CTimerMapper* pTimerMapper = FindTimerMapper(CTimerID{id, mode});
            if (!pTimerMapper || !pTimerMapper->m_pTimer) {
                // A thread timer of this deliverable's callback that no record knows was stopped
                // from another thread; this is its own thread, so it can be killed now.
                orphan = mode == CTimerID::Callback && !pTimerMapper;
            } else {
                BASE_CHECK(pTimerMapper->GetCount() != 0, "%s", zeroCountMessage);
                const int count = pTimerMapper->GetCount();
                if (count == -1 || count > 0) {
                    target = pTimerMapper->m_pTimer;
                    if (count != -1 && --pTimerMapper->m_nCount == 0) {
                        StopTimer(*target);  // before the last OnTimer, which may start it again
                        stopped = true;
                    }
                }
            }
        }
        if (orphan) {
            ::KillTimer(nullptr, id);
            return;
        }
        if (stopped)
            BASE_LOG(BASE_LEVEL_TIMER, "CTimer::Stop() called");
        if (target) {
            BASE_LOG(BASE_LEVEL_TIMER, "CTimer::OnTimer() called");
            target->OnTimer();
        }
    }

private:
    CTimerState() { ::InitializeCriticalSection(&m_Lock); }

    void DeleteLists()
    {
        m_Index.Release();
        for (CMapperList** list : {&ms_pActiveTimerObjects, &ms_pUnusedTimerObjects}) {
            if (*list) {
                (*list)->DeleteAll();
                delete *list;
                *list = nullptr;
            }
        }
    }

    CRITICAL_SECTION m_Lock;                        // recursive; never deleted
    CMapperList* ms_pActiveTimerObjects = nullptr;  // running timers, in start order
    CMapperList* ms_pUnusedTimerObjects = nullptr;  // cleared records kept for reuse
    CTimerIndex m_Index;                            // (mode, id) -> running record
    int ms_TimerCount = 0;                          // timer objects alive
    int m_WindowTimerID = 1;                        // last window-mode id handed out
    bool m_UnusedSurplusReported = false;
};

// ---- CTimer --------------------------------------------------------------------------------

CTimer::CTimer()
{
    CTimerState& state = CTimerState::Instance();
    CLock lock(state.GetLock());
    state.OnTimerConstructed();
}

CTimer::~CTimer()
{
    CTimerState& state = CTimerState::Instance();
    CLock lock(state.GetLock());
    if (m_IsActive) {
        BASE_CHECK(!m_IsActive, "Stop timer before you destroy timer object)");
        state.StopTimer(*this);
    }
    state.OnTimerDestroyed();
}

bool CTimer::SetTimer(int msTimeout, int nCount, HWND hWnd)
{
    bool result = false;
    {
        CLock lock(CTimerState::Instance().GetLock());
        m_hWnd = hWnd;
        if (msTimeout != 0) {
            m_msInterval = msTimeout;
            m_nCount = nCount;
            result = true;
        }
    }
    BASE_LOG(BASE_LEVEL_TIMER, "CTimer::SetTimer(msTimeout=%d, nCount=%d) returns: %d", msTimeout, nCount,
             result ? 1 : 0);
    return result;
}

bool CTimer::Start()
{
    CTimerState& state = CTimerState::Instance();
    bool result = false;
    bool restarted = false;
    {
        CLock lock(state.GetLock());
        if (m_IsActive) {
            state.StopTimer(*this);
            restarted = true;
        }
        // A negative interval would be a huge unsigned one: the system caps it.
        const UINT interval = static_cast<UINT>(m_msInterval);
        CTimerID id;
        if (m_hWnd) {
            id.ID = static_cast<UINT_PTR>(state.GetNextTimerID());
            id.m_Mode = CTimerID::Window;
            if (::SetTimer(m_hWnd, id.ID, interval, nullptr) == 0)
                id.ID = 0;
        } else {
            id.ID = ::SetTimer(nullptr, 0, interval, &CTimer::TimerProc);
            id.m_Mode = CTimerID::Callback;
        }
        if (id.ID != 0) {
            m_pMapper = state.CreateTimerMapper(this, id, m_hWnd, m_nCount);
            m_IsActive = TRUE;
            result = true;
        }
    }
    if (restarted)
        BASE_LOG(BASE_LEVEL_TIMER, "CTimer::Stop() called");
    BASE_LOG(BASE_LEVEL_TIMER, "CTimer::Start() returns: %d", result ? 1 : 0);
    return result;
}

void CTimer::Stop()
{
    BASE_LOG(BASE_LEVEL_TIMER, "CTimer::Stop() called");
    CTimerState& state = CTimerState::Instance();
    CLock lock(state.GetLock());
    state.StopTimer(*this);
}

bool CTimer::IsActive()
{
    CLock lock(CTimerState::Instance().GetLock());
    return m_IsActive != FALSE;
}

CTimer::CTimerID CTimer::GetTimerID()
{
    CLock lock(CTimerState::Instance().GetLock());
    return m_pMapper ? m_pMapper->GetTimerID() : CTimerID{};
}

void CTimer::NotifyWndTimer(UINT_PTR nIDEvent)
{
    CTimerState::Instance().Deliver(CTimerID::Window, nIDEvent, "must be > 0");
}

void CTimer::TimerProc(HWND, UINT, UINT_PTR nIDEvent, DWORD)
{
    CTimerState::Instance().Deliver(CTimerID::Callback, nIDEvent, "must be != 0");
}

int CTimer::GetTimerObjectCount()
{
    CTimerState& state = CTimerState::Instance();
    CLock lock(state.GetLock());
    return state.GetTimerCount();
}

int CTimer::GetActiveTimerCount()
{
    CTimerState& state = CTimerState::Instance();
    CLock lock(state.GetLock());
    return state.GetActiveCount();
}

}  // namespace Base
