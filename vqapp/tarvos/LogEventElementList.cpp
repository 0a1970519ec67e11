#include "vqapp/tarvos/LogEventElementList.h"

namespace {

// The class library's allocation step of the list (elements per block).
constexpr INT_PTR kLogEventListBlockSize = 10;

}  // namespace

CLogEventElementList::CLogEventElementList() : CList(kLogEventListBlockSize)
{
    InitializeCriticalSection(&m_lock);
}

CLogEventElementList::~CLogEventElementList()
{
    {
        CLogEventListLock lock(*this);
        while (!IsEmpty())
            delete RemoveHead();
    }
    DeleteCriticalSection(&m_lock);
}

void CLogEventElementList::Lock()
{
    EnterCriticalSection(&m_lock);
}

void CLogEventElementList::Unlock()
{
    LeaveCriticalSection(&m_lock);
}
