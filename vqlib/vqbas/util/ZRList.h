// CZRList: the owning pointer list of the utility classes. It holds pointers in insertion order
// and deletes every element it still holds when it is emptied or destroyed.
// Owned by its holder and used on one thread at a time.
#pragma once

#include "platform/core/Collections.h"
#include "platform/core/Types.h"

template <typename T>
class CZRList {
public:
    CZRList() = default;
    ~CZRList() { RemoveAll(); }
    CZRList(const CZRList&) = delete;
    CZRList& operator=(const CZRList&) = delete;

    INT_PTR GetCount() const { return m_items.GetCount(); }
    bool IsEmpty() const { return m_items.IsEmpty(); }

    // Takes ownership of the element.
    POSITION AddTail(T* element) { return m_items.AddTail(element); }
    POSITION GetHeadPosition() const { return m_items.GetHeadPosition(); }
    T* GetNext(POSITION& pos) const { return m_items.GetNext(pos); }
    T* GetAt(POSITION pos) const { return m_items.GetAt(pos); }
    T* GetHead() const { return m_items.IsEmpty() ? nullptr : m_items.GetHead(); }
    POSITION Find(const T* element) const { return m_items.Find(const_cast<T*>(element)); }

    // Unlinks the element at pos and hands it back to the caller, who owns it from now on.
    T* Detach(POSITION pos)
    {
        T* element = m_items.GetAt(pos);
        m_items.RemoveAt(pos);
        return element;
    }
    // Unlinks and deletes the element at pos.
    void DeleteAt(POSITION pos) { delete Detach(pos); }
    // Deletes every element.
    void RemoveAll()
    {
        while (!m_items.IsEmpty())
            delete m_items.RemoveHead();
    }

private:
    CList<T*, T*> m_items;
};
