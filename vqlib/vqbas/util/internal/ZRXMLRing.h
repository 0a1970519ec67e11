// CZRXMLRing: the lists of a CZRXMLData document (a node's children, entries and sections, a
// section's entries) as rings linked through the elements' m_next: the owner keeps only its
// last element, whose m_next is the first, so appending and reaching the first element take one
// step and a list costs its owner one pointer. A POSITION of these lists is the element it
// stands for. Private to the utility classes; stateless.
#pragma once

#include "platform/core/Collections.h"
#include "platform/core/Types.h"

template <typename T>
struct CZRXMLRing {
    static T* First(T* last) { return last != nullptr ? last->m_next : nullptr; }
    // The element after `element`; NULL after the last.
    static T* Next(const T* last, const T* element) { return element == last ? nullptr : element->m_next; }

    static void Append(T*& last, T* element)
    {
        element->m_next = last != nullptr ? last->m_next : element;
        if (last != nullptr)
            last->m_next = element;
        last = element;
    }

    // Links the element in after `previous`, or first when previous is NULL.
    static void InsertAfter(T*& last, T* previous, T* element)
    {
        if (last == nullptr || previous == last) {
            Append(last, element);
            return;
        }
        if (previous == nullptr)
            previous = last;  // after the last one is first
        element->m_next = previous->m_next;
        previous->m_next = element;
    }

    // Unlinks the element after `previous` (previous == last: the first one).
    static void UnlinkAfter(T*& last, T* previous)
    {
        T* element = previous->m_next;
        if (element == previous) {
            last = nullptr;  // it was the only one
            return;
        }
        previous->m_next = element->m_next;
        if (element == last)
            last = previous;
    }

    // Unlinks the element; false when it is not in the ring.
    static bool Unlink(T*& last, const T* element)
    {
        if (last == nullptr || element == nullptr)
            return false;
        T* previous = last;
        do {
            if (previous->m_next == element) {
                UnlinkAfter(last, previous);
                return true;
            }
            previous = previous->m_next;
        } while (previous != last);
        return false;
    }

    static INT_PTR Count(T* last)
    {
        INT_PTR count = 0;
        for (T* element = First(last); element != nullptr; element = Next(last, element))
            ++count;
        return count;
    }

    static POSITION ToPosition(T* element) { return reinterpret_cast<POSITION>(element); }
    // The element at pos, and pos moved to the next one.
    static T* Take(T* last, POSITION& pos)
    {
        T* element = reinterpret_cast<T*>(pos);
        pos = ToPosition(Next(last, element));
        return element;
    }
};
