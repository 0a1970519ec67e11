// The events of the diagnosis log window: CLogEventElement, one event as the log control handed
// it over, and CLogEventElementList, the newest events (at most 20, newest at the head) with the
// lock that guards them.
//
// Threads: the list is written by whichever thread logs an event (the diagnosis log's sink) and
// read on the control's user-interface thread; every access holds the list's lock (Lock/Unlock or
// CLogEventListLock). Ownership: the list owns its elements (the diagnosis log's handler owns the
// list); an element still in the list when it is destroyed is freed with it.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Collections.h"
#include "platform/core/Sync.h"

class CLogEventElement {
public:
    CString m_strTime;     // local time as the log control renders it ("hh:mm:ss.mmm")
    int m_nLevel = 0;      // one level bit (1 Error, 2 Warning, 4 Information, 8 Success, ...)
    CString m_strType;     // the level's name as the logging component gave it
    CString m_strMessage;  // the event's text
};

class CLogEventElementList : public CList<CLogEventElement*, CLogEventElement*> {
public:
    // The most events the list holds; the oldest one makes room for a new one.
    static constexpr int kMaxElements = 20;

    CLogEventElementList();
    ~CLogEventElementList();
    CLogEventElementList(const CLogEventElementList&) = delete;
    CLogEventElementList& operator=(const CLogEventElementList&) = delete;

    // Recursive: the thread that holds the lock may take it again.
    void Lock();
    void Unlock();

private:
    CRITICAL_SECTION m_lock;
};

// Holds a list's lock for its own lifetime.
class CLogEventListLock {
public:
    explicit CLogEventListLock(CLogEventElementList& list) : m_list(list) { m_list.Lock(); }
    ~CLogEventListLock() { m_list.Unlock(); }
    CLogEventListLock(const CLogEventListLock&) = delete;
    CLogEventListLock& operator=(const CLogEventListLock&) = delete;

private:
    CLogEventElementList& m_list;
};
