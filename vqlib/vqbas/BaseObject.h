// Base::CObject, objects that several owners share and that destroy themselves when the last
// owner lets go, and Base::CLock, the scoped lock of the base library and the protocols, with
// thin wrappers around the platform's critical sections.
//
// Threads: AddRef and Release may be called from any thread; each holds the object's own lock
// while it changes the count. Destruction runs outside that lock, in the thread that made the
// last Release. A CLock is used by the thread that constructs it.
// Ownership: a CObject owns its lock; it is deleted through Release (never with delete while
// references are held). A CLock owns nothing: it holds a section or one reference for a block.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Sync.h"

#include <memory>

namespace Base {

// Critical-section wrappers. InitializeSection returns the section it initialised;
// FreeSection deletes a heap-allocated section and frees its memory.
CRITICAL_SECTION* InitializeSection(CRITICAL_SECTION* section);
void DeleteSection(CRITICAL_SECTION* section);
void EnterSection(CRITICAL_SECTION* section);
void LeaveSection(CRITICAL_SECTION* section);
void FreeSection(CRITICAL_SECTION* section);

class CObject {
public:
    // An empty name becomes "CObject". Count 0, not deleting.
    explicit CObject(const char* name = nullptr);
    virtual ~CObject();
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;

    // Takes a reference for `caller` (named in the log). Refused (false, reported as the
    // check "!m_IsDeleting") while the object decides about or performs its destruction, so
    // nobody gains a reference to an object that is going away.
    bool AddRef(const char* caller);
    // Drops a reference of `caller`. The Release that brings the count to 0 asks
    // OnDestroyPending and, when it agrees, deletes the object through OnDestroyDueRefCount.
    // A Release at count 0 is reported and changes nothing.
    void Release(const char* caller);

    // Enters and leaves the object's lock (Lock is what the object form of CLock takes).
    void Lock();
    void Unlock();

    const CString& GetObjectName() const { return m_Name; }
    // The current count, read under the object's lock (for diagnostics).
    LONG GetRefCount();

protected:
    // Asked once the count has dropped to 0: release resources here and return true to let
    // the object be destroyed, or false to keep it alive (a later AddRef revives it).
    virtual BOOL OnDestroyPending();
    // Logs "delete <name> because RefCount == 0 ..." and deletes the object.
    virtual void OnDestroyDueRefCount();

private:
    struct SectionDeleter {
        void operator()(CRITICAL_SECTION* section) const { FreeSection(section); }
    };

    CString m_Name;
    LONG m_RefCount = 0;
    BOOL m_IsDeleting = FALSE;  // true from the last Release until the object is gone or revived
    std::unique_ptr<CRITICAL_SECTION, SectionDeleter> m_pLock;
};

// Holds a critical section (plain form) or one reference to a CObject and its lock (object
// form) for the life of the block; left on every exit path, exceptions included.
class CLock {
public:
    explicit CLock(CRITICAL_SECTION* section);
    // Takes a reference for `caller`, then the object's lock. When the object refuses the
    // reference (it is being destroyed) the lock holds nothing (see HoldsObject).
    CLock(CObject* object, const char* caller);
    ~CLock();
    CLock(const CLock&) = delete;
    CLock& operator=(const CLock&) = delete;

    bool HoldsObject() const { return m_pObject != nullptr; }

private:
    CRITICAL_SECTION* m_pSection = nullptr;
    CObject* m_pObject = nullptr;
    CString m_Caller;
};

}  // namespace Base
