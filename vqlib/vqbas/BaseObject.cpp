// Reference-counted objects and scoped locks.
#include "vqlib/vqbas/BaseObject.h"

#include "vqlib/vqbas/BaseLog.h"

namespace Base {

CRITICAL_SECTION* InitializeSection(CRITICAL_SECTION* section)
{
    ::InitializeCriticalSection(section);
    // Returning the section lets the CObject constructor allocate and initialise its lock in one
    // initialiser.
    return section;
}

void DeleteSection(CRITICAL_SECTION* section)
{
    ::DeleteCriticalSection(section);
}

void EnterSection(CRITICAL_SECTION* section)
{
    ::EnterCriticalSection(section);
}

void LeaveSection(CRITICAL_SECTION* section)
{
    ::LeaveCriticalSection(section);
}

void FreeSection(CRITICAL_SECTION* section)
{
    if (!section)
        return;
    ::DeleteCriticalSection(section);
    delete section;
}

// ---- CObject -------------------------------------------------------------------------------

CObject::CObject(const char* name)
    : m_Name(name && *name ? name : "CObject"), m_pLock(InitializeSection(new CRITICAL_SECTION))
{
}

CObject::~CObject()
{
    // Release reaches this point with count 0 and the deleting mark set; a plain delete lacks the
    // mark and is reported by the second check. Both checks only report, and destruction goes on.
    BASE_CHECK(m_RefCount == 0, "A object (%s) derived from Base::CObject must be destroyed via Release!!!!",
               m_Name.GetString());
    BASE_CHECK(m_IsDeleting, "Invalid state");
}

bool CObject::AddRef(const char* caller)
{
    platform::CriticalSectionGuard guard(*m_pLock);
    // Tested under the same lock in which Release sets the mark, so a reference is either counted
    // before the last Release or refused.
    if (!BASE_CHECK(!m_IsDeleting, "Invalid state"))
        return false;
    ++m_RefCount;
    BASE_LOG(BASE_LEVEL_REFCOUNT, "%s->AddRef(%s) called [%d]", m_Name.GetString(), caller ? caller : "",
             static_cast<int>(m_RefCount));
    return true;
}

void CObject::Release(const char* caller)
{
    {
        platform::CriticalSectionGuard guard(*m_pLock);
        BASE_CHECK(!m_IsDeleting, "Invalid state");
        BASE_CHECK(m_RefCount > 0, "Release makes only sense on a AddRefed object (%s)!", m_Name.GetString());
        // The checks above only report and let execution go on; this test is what keeps the count
        // from going below 0.
        if (m_RefCount <= 0 || m_IsDeleting)
            return;
        --m_RefCount;
        BASE_LOG(BASE_LEVEL_REFCOUNT, "%s->Release(%s) called [%d]", m_Name.GetString(), caller ? caller : "",
                 static_cast<int>(m_RefCount));
        if (m_RefCount > 0)
            return;
        // Marked before the lock is left: from here on AddRef refuses, so no other thread can
        // take a reference to an object that may be destroyed in a moment.
        m_IsDeleting = TRUE;
    }

    // Runs outside the lock: deleting the object inside the guarded block would destroy the
    // section that the guard still has to leave.
    const BOOL destroy = OnDestroyPending();
    if (destroy) {
        // No member, the lock included, may be touched after this call.
        OnDestroyDueRefCount();  // deletes this
        return;
    }
    platform::CriticalSectionGuard guard(*m_pLock);
    // The object stays alive with count 0; clearing the mark lets AddRef succeed again.
    m_IsDeleting = FALSE;
}

void CObject::Lock()
{
    // This is the section that guards the count, so other threads wait in AddRef and Release while
    // it is held. The holding thread can still call both, because critical sections are recursive.
    EnterSection(m_pLock.get());
}

void CObject::Unlock()
{
    LeaveSection(m_pLock.get());
}

LONG CObject::GetRefCount()
{
    platform::CriticalSectionGuard guard(*m_pLock);
    return m_RefCount;
}

BOOL CObject::OnDestroyPending()
{
    return TRUE;
}

void CObject::OnDestroyDueRefCount()
{
    BASE_LOG(BASE_LEVEL_DEBUG, "delete %s because RefCount == 0 ...", m_Name.GetString());
    delete this;
}

// ---- CLock ---------------------------------------------------------------------------------

CLock::CLock(CRITICAL_SECTION* section) : m_pSection(section)
{
    if (m_pSection)
        EnterSection(m_pSection);
}

CLock::CLock(CObject* object, const char* caller) : m_Caller(caller ? caller : "")
{
    // The reference is taken first, so the object and its section stay alive while this thread
    // waits in Lock.
    if (object && object->AddRef(m_Caller.GetString())) {
        m_pObject = object;
        m_pObject->Lock();
    }
}

CLock::~CLock()
{
    if (m_pSection)
        LeaveSection(m_pSection);
    if (m_pObject) {
        // Unlock must precede Release, which may delete the object together with its section.
        m_pObject->Unlock();
        m_pObject->Release(m_Caller.GetString());
    }
}

}  // namespace Base
