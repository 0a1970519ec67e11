// The MFC-shaped collections the system is written against: CArray (a growable array),
// CList (a doubly linked list walked with POSITIONs) and CMap (a hash map walked with
// GetStartPosition/GetNextAssoc), plus the named ones (CStringArray, CPtrList, ...).
// Plain containers: each belongs to its holder and is used by one thread at a time.
// Indexes and counts are INT_PTR as in MFC; an index out of range is a programmer error,
// checked with assert.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

#include <algorithm>
#include <cassert>
#include <functional>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

// A place in a CList or CMap; NULL is "none" (before the first / after the last).
struct KvPositionTag;
typedef KvPositionTag* POSITION;

#define BEFORE_START_POSITION (reinterpret_cast<POSITION>(static_cast<LONG_PTR>(-1)))

// --- CArray -------------------------------------------------------------------------------

template <typename TYPE, typename ARG_TYPE = const TYPE&>
class CArray {
public:
    CArray() = default;

    INT_PTR GetSize() const { return static_cast<INT_PTR>(m_items.size()); }
    INT_PTR GetCount() const { return GetSize(); }
    INT_PTR GetUpperBound() const { return GetSize() - 1; }
    bool IsEmpty() const { return m_items.empty(); }

    // New elements are value-initialised (zero for numbers and pointers). growBy > 0 reserves
    // room for that many more elements at each growth (MFC's growth step); -1 keeps it.
    void SetSize(INT_PTR newSize, INT_PTR growBy = -1)
    {
        assert(newSize >= 0);
        if (growBy >= 0)
            m_growBy = growBy;
        const auto size = static_cast<size_t>(std::max<INT_PTR>(newSize, 0));
        if (m_growBy > 0 && size > m_items.capacity())
            m_items.reserve(size + static_cast<size_t>(m_growBy));
        m_items.resize(size);
    }
    void FreeExtra() { m_items.shrink_to_fit(); }
    void RemoveAll() { m_items.clear(); }

    const TYPE& GetAt(INT_PTR index) const { return m_items[Checked(index)]; }
    TYPE& GetAt(INT_PTR index) { return m_items[Checked(index)]; }
    void SetAt(INT_PTR index, ARG_TYPE element) { m_items[Checked(index)] = element; }
    TYPE& ElementAt(INT_PTR index) { return m_items[Checked(index)]; }
    const TYPE& ElementAt(INT_PTR index) const { return m_items[Checked(index)]; }
    const TYPE& operator[](INT_PTR index) const { return GetAt(index); }
    TYPE& operator[](INT_PTR index) { return GetAt(index); }
    const TYPE* GetData() const { return m_items.data(); }
    TYPE* GetData() { return m_items.data(); }

    // Returns the index of the new element.
    INT_PTR Add(ARG_TYPE element)
    {
        if (m_growBy > 0 && m_items.size() == m_items.capacity()) {
            TYPE copy(element);  // `element` may refer into this array
            Grow(m_items.size() + 1);
            m_items.push_back(std::move(copy));
        } else {
            m_items.push_back(element);
        }
        return GetUpperBound();
    }
    // Grows the array as needed (new elements value-initialised).
    void SetAtGrow(INT_PTR index, ARG_TYPE element)
    {
        assert(index >= 0);
        TYPE copy(element);  // `element` may refer into this array
        if (static_cast<size_t>(index) >= m_items.size())
            SetSize(index + 1);
        m_items[static_cast<size_t>(index)] = std::move(copy);
    }
    // Inserts `count` copies; an index at or beyond the end grows the array first.
    void InsertAt(INT_PTR index, ARG_TYPE element, INT_PTR count = 1)
    {
        assert(index >= 0 && count >= 0);
        TYPE copy(element);  // `element` may refer into this array
        if (static_cast<size_t>(index) > m_items.size())
            SetSize(index);
        Grow(m_items.size() + static_cast<size_t>(count));
        m_items.insert(m_items.begin() + index, static_cast<size_t>(count), copy);
    }
    void InsertAt(INT_PTR startIndex, const CArray* other)
    {
        assert(other != nullptr && startIndex >= 0);
        if (static_cast<size_t>(startIndex) > m_items.size())
            SetSize(startIndex);
        const std::vector<TYPE> copy(other->m_items);
        m_items.insert(m_items.begin() + startIndex, copy.begin(), copy.end());
    }
    void RemoveAt(INT_PTR index, INT_PTR count = 1)
    {
        assert(index >= 0 && count >= 0 && index + count <= GetSize());
        const auto first = m_items.begin() + std::clamp<INT_PTR>(index, 0, GetSize());
        const auto last = m_items.begin() + std::clamp<INT_PTR>(index + count, 0, GetSize());
        m_items.erase(first, last);
    }
    // Appends a copy of another array and returns the index of its first element there.
    INT_PTR Append(const CArray& other)
    {
        const INT_PTR first = GetSize();
        const std::vector<TYPE> copy(other.m_items);
        m_items.insert(m_items.end(), copy.begin(), copy.end());
        return first;
    }
    void Copy(const CArray& other)
    {
        if (&other != this)
            m_items = other.m_items;
    }

    // Range-for support for code of the layer.
    TYPE* begin() { return m_items.data(); }
    TYPE* end() { return m_items.data() + m_items.size(); }
    const TYPE* begin() const { return m_items.data(); }
    const TYPE* end() const { return m_items.data() + m_items.size(); }

private:
    size_t Checked(INT_PTR index) const
    {
        assert(index >= 0 && static_cast<size_t>(index) < m_items.size());
        return static_cast<size_t>(index);
    }
    void Grow(size_t needed)
    {
        if (m_growBy > 0 && needed > m_items.capacity())
            m_items.reserve(needed + static_cast<size_t>(m_growBy));
    }

    std::vector<TYPE> m_items;
    INT_PTR m_growBy = 0;  // elements reserved ahead at each growth; 0 = the vector's own policy
};

// --- CList --------------------------------------------------------------------------------

template <typename TYPE, typename ARG_TYPE = const TYPE&>
class CList {
    struct Node {
        Node* previous;
        Node* next;
        TYPE data;
    };

public:
    CList() = default;
    explicit CList(INT_PTR /*blockSize: MFC's allocation step, not needed here*/) {}
    CList(const CList& other) { AddTail(&other); }
    CList& operator=(const CList& other)
    {
        if (&other != this) {
            RemoveAll();
            AddTail(&other);
        }
        return *this;
    }
    ~CList() { RemoveAll(); }

    INT_PTR GetCount() const { return m_count; }
    INT_PTR GetSize() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }

    TYPE& GetHead() { return Head()->data; }
    const TYPE& GetHead() const { return Head()->data; }
    TYPE& GetTail() { return Tail()->data; }
    const TYPE& GetTail() const { return Tail()->data; }

    POSITION AddHead(ARG_TYPE element) { return InsertNode(nullptr, m_head, element); }
    POSITION AddTail(ARG_TYPE element) { return InsertNode(m_tail, nullptr, element); }
    void AddHead(const CList* other)
    {
        assert(other != nullptr);
        const CList copy(*other);  // `other` may be this list
        for (Node* node = copy.m_tail; node != nullptr; node = node->previous)
            AddHead(node->data);
    }
    void AddTail(const CList* other)
    {
        assert(other != nullptr);
        const INT_PTR count = other->m_count;  // `other` may be this list
        Node* node = other->m_head;
        for (INT_PTR i = 0; i < count; ++i, node = node->next)
            AddTail(node->data);
    }

    TYPE RemoveHead()
    {
        Node* node = Head();
        TYPE data = std::move(node->data);
        Unlink(node);
        return data;
    }
    TYPE RemoveTail()
    {
        Node* node = Tail();
        TYPE data = std::move(node->data);
        Unlink(node);
        return data;
    }
    void RemoveAll()
    {
        while (m_head != nullptr)
            Unlink(m_head);
    }

    POSITION GetHeadPosition() const { return ToPosition(m_head); }
    POSITION GetTailPosition() const { return ToPosition(m_tail); }
    // Return the element at pos and move pos to the next (previous) one, NULL at the end.
    TYPE& GetNext(POSITION& pos)
    {
        Node* node = ToNode(pos);
        pos = ToPosition(node->next);
        return node->data;
    }
    const TYPE& GetNext(POSITION& pos) const
    {
        const Node* node = ToNode(pos);
        pos = ToPosition(node->next);
        return node->data;
    }
    TYPE& GetPrev(POSITION& pos)
    {
        Node* node = ToNode(pos);
        pos = ToPosition(node->previous);
        return node->data;
    }
    const TYPE& GetPrev(POSITION& pos) const
    {
        const Node* node = ToNode(pos);
        pos = ToPosition(node->previous);
        return node->data;
    }
    TYPE& GetAt(POSITION pos) { return ToNode(pos)->data; }
    const TYPE& GetAt(POSITION pos) const { return ToNode(pos)->data; }
    void SetAt(POSITION pos, ARG_TYPE element) { ToNode(pos)->data = element; }
    // Only `pos` itself becomes invalid; every other position stays valid.
    void RemoveAt(POSITION pos) { Unlink(ToNode(pos)); }
    // A NULL position inserts at the head (before) or the tail (after), as MFC does.
    POSITION InsertBefore(POSITION pos, ARG_TYPE element)
    {
        if (pos == nullptr)
            return AddHead(element);
        Node* node = ToNode(pos);
        return InsertNode(node->previous, node, element);
    }
    POSITION InsertAfter(POSITION pos, ARG_TYPE element)
    {
        if (pos == nullptr)
            return AddTail(element);
        Node* node = ToNode(pos);
        return InsertNode(node, node->next, element);
    }
    // Searches after startAfter (from the head when NULL); NULL when not found.
    POSITION Find(ARG_TYPE value, POSITION startAfter = nullptr) const
    {
        Node* node = startAfter == nullptr ? m_head : ToNode(startAfter)->next;
        for (; node != nullptr; node = node->next) {
            if (node->data == value)
                return ToPosition(node);
        }
        return nullptr;
    }
    // The position of the index-th element (0-based); NULL when out of range.
    POSITION FindIndex(INT_PTR index) const
    {
        if (index < 0 || index >= m_count)
            return nullptr;
        Node* node = m_head;
        while (index-- > 0)
            node = node->next;
        return ToPosition(node);
    }

private:
    static POSITION ToPosition(Node* node) { return reinterpret_cast<POSITION>(node); }
    static Node* ToNode(POSITION pos)
    {
        assert(pos != nullptr && pos != BEFORE_START_POSITION);
        return reinterpret_cast<Node*>(pos);
    }
    Node* Head() const
    {
        assert(m_head != nullptr);
        return m_head;
    }
    Node* Tail() const
    {
        assert(m_tail != nullptr);
        return m_tail;
    }
    POSITION InsertNode(Node* previous, Node* next, ARG_TYPE element)
    {
        Node* node = new Node{previous, next, TYPE(element)};
        (previous != nullptr ? previous->next : m_head) = node;
        (next != nullptr ? next->previous : m_tail) = node;
        ++m_count;
        return ToPosition(node);
    }
    void Unlink(Node* node)
    {
        (node->previous != nullptr ? node->previous->next : m_head) = node->next;
        (node->next != nullptr ? node->next->previous : m_tail) = node->previous;
        --m_count;
        delete node;
    }

    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    INT_PTR m_count = 0;
};

// --- CMap ---------------------------------------------------------------------------------

// Hashing of map keys: integers, enumerations, pointers and CStrings.
template <typename KEY>
struct CMapHash {
    size_t operator()(const KEY& key) const noexcept
    {
        if constexpr (std::is_pointer_v<KEY>)
            return std::hash<const void*>()(key);
        else
            return std::hash<KEY>()(key);
    }
};

// Iteration order is the hash table's; removing the pair just returned by GetNextAssoc
// keeps the walk valid, adding pairs during a walk does not.
template <typename KEY, typename ARG_KEY, typename VALUE, typename ARG_VALUE>
class CMap {
    using Table = std::unordered_map<KEY, VALUE, CMapHash<KEY>>;
    using Pair = typename Table::value_type;

public:
    CMap() = default;
    explicit CMap(INT_PTR /*blockSize: MFC's allocation step, not needed here*/) {}

    INT_PTR GetCount() const { return static_cast<INT_PTR>(m_table.size()); }
    INT_PTR GetSize() const { return GetCount(); }
    bool IsEmpty() const { return m_table.empty(); }

    BOOL Lookup(ARG_KEY key, VALUE& value) const
    {
        const auto it = m_table.find(KEY(key));
        if (it == m_table.end())
            return FALSE;
        value = it->second;
        return TRUE;
    }
    // Inserts a value-initialised element when the key is new.
    VALUE& operator[](ARG_KEY key) { return m_table[KEY(key)]; }
    void SetAt(ARG_KEY key, ARG_VALUE value) { m_table[KEY(key)] = value; }
    BOOL RemoveKey(ARG_KEY key) { return m_table.erase(KEY(key)) > 0 ? TRUE : FALSE; }
    void RemoveAll() { m_table.clear(); }
    // hashSize: the expected number of pairs.
    void InitHashTable(UINT hashSize, BOOL /*allocNow*/ = TRUE) { m_table.reserve(hashSize); }
    UINT GetHashTableSize() const { return static_cast<UINT>(m_table.bucket_count()); }

    POSITION GetStartPosition() const { return m_table.empty() ? nullptr : ToPosition(*m_table.begin()); }
    // Fills key and value of the pair at pos and moves pos to the next pair (NULL after the last).
    void GetNextAssoc(POSITION& pos, KEY& key, VALUE& value) const
    {
        assert(pos != nullptr);
        const Pair& pair = *reinterpret_cast<const Pair*>(pos);
        auto it = m_table.find(pair.first);
        assert(it != m_table.end());
        key = it->first;
        value = it->second;
        ++it;
        pos = it == m_table.end() ? nullptr : ToPosition(*it);
    }

private:
    static POSITION ToPosition(const Pair& pair) { return reinterpret_cast<POSITION>(const_cast<Pair*>(&pair)); }

    Table m_table;
};

// --- named collections --------------------------------------------------------------------

class CStringArray : public CArray<CString, const CString&> {};
class CPtrArray : public CArray<void*, void*> {};
class CByteArray : public CArray<BYTE, BYTE> {};
class CWordArray : public CArray<WORD, WORD> {};
class CDWordArray : public CArray<DWORD, DWORD> {};
class CUIntArray : public CArray<UINT, UINT> {};
class CStringList : public CList<CString, const CString&> {};
class CPtrList : public CList<void*, void*> {};
class CMapStringToString : public CMap<CString, const char*, CString, const char*> {};
class CMapStringToPtr : public CMap<CString, const char*, void*, void*> {};
class CMapPtrToPtr : public CMap<void*, void*, void*, void*> {};
class CMapWordToPtr : public CMap<WORD, WORD, void*, void*> {};
