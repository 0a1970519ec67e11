// CZRXMLData: the utility classes' own XML document and the reader and writer of its text
// (the ".xdb" files: "cockpit.xdb", the log settings files). An in-memory tree with one root
// node; every node holds an ordered list of entries (attributes), at most one text, an ordered
// list of sections (empty-element tags with entries only) and its child nodes. A section keeps
// its place among the node's children as the text had it (a section read after a child is
// written after it again); one the program adds follows the node's last section.
//
// A document is owned by its user and used by one thread at a time; it owns every node,
// section and entry, and pointers handed out stay valid until that element is removed or the
// document is cleared or destroyed. An element is used only with the document that made it.
// Lookups by name ignore case and take the first match in insertion order. Nothing here logs
// or throws: failures give false, NULL, "" or the default.
//
// The elements and their strings live in large blocks of the document's own (a node is four
// pointers, with three more and its text once it has children, entries or sections; an entry
// three; a section three with its entries packed until they are used; a string of up to six
// bytes sits in its pointer's room), so that even a document of many small nodes costs less than
// three times its text; what an edit removes is reused by the next.
//
// The text is XML 1.0 (ZRXMLReader.cpp tells what the reader takes) or, for a text that is not
// well-formed XML of the store's shape, the store's own dialect (ZRXMLDialect.cpp). The writer
// escapes what must be escaped; a document whose names are no XML names ("4", "A&B") or that
// holds an entry name twice in one element is written in the dialect, unescaped. It never
// produces a text that Parse would read back differently: GetText, GetTextW and SaveToFile refuse
// such a document (false, reason in GetErrorText()) instead of writing it. What neither form can
// hold (characters XML does not allow, white space around a node's text, nesting deeper than
// kMaxDepth; in the dialect also quotation marks, tabs and line breaks) is refused, not altered.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Collections.h"
#include "platform/core/Types.h"

#include <bit>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

class CZRXMLArena;
namespace zrxml {
class CBuildTarget;
class CCompareTarget;
namespace dialect {
class CReader;
}
}  // namespace zrxml

class CZRXMLData {
public:
    // Deepest nesting of nodes (the root counts as level 1) that the reader can read back.
    static constexpr int kMaxDepth = 257;
    // The limit of a stack of open element names (CStringStack: it holds limit + 1 names).
    static constexpr int kStackLimit = 256;

    // Nodes, sections and entries live in the document's own memory (see the top of this file):
    // they are made and removed only through the document's functions, which is also the only
    // way to read them. Strings are NUL-terminated and owned by the document; NULL is "".
    // Each list of elements is a ring through m_next whose owner holds its last element.

    // A string of the document in one pointer's room: up to kInlineBytes bytes are kept in
    // place (most names and values of a store are that short), a longer one in the document's
    // memory. The pointer handed out is valid until the string is changed or its element goes.
    class CText {
    public:
        static constexpr size_t kInlineBytes = sizeof(void*) - 2;

        CText() = default;
        CText(const CText&) = delete;
        CText& operator=(const CText&) = delete;

        const char* Get() const
        {
            const uintptr_t bits = Bits();
            if ((bits & kInlineMark) != 0)
                return reinterpret_cast<const char*>(m_bytes) + 1;
            return reinterpret_cast<const char*>(bits);
        }
        operator const char*() const { return Get(); }

    private:
        friend class CZRXMLData;
        static constexpr uintptr_t kInlineMark = 1;  // in the lowest byte: a string in place

        uintptr_t Bits() const
        {
            uintptr_t bits = 0;
            std::memcpy(&bits, m_bytes, sizeof bits);
            return bits;
        }
        void SetBits(uintptr_t bits) { std::memcpy(m_bytes, &bits, sizeof bits); }

        // The lowest byte of Bits() is m_bytes[0]: the mark of a string in place, or the low
        // bits of a pointer, which are 0 in pieces of the document's memory.
        alignas(void*) unsigned char m_bytes[sizeof(void*)] = {};
    };
    static_assert(std::endian::native == std::endian::little, "CText keeps its mark in the lowest byte");

    class CEntry {
    public:
        CEntry() = default;
        CEntry(const CEntry&) = delete;
        CEntry& operator=(const CEntry&) = delete;

        CEntry* m_next = nullptr;
        CText m_name;
        CText m_value;
    };

    class CEntryCursor;

    // A section's entries are kept packed as they are read ("name\0value\0" each, up to seven
    // bytes in place of the pointer, more in the document's memory), and made entries of their
    // own when the section's entries are first used through the functions below; a store of
    // many small sections then costs little more than its text. The writer reads them packed.
    class CSection {
    public:
        CSection() = default;
        CSection(const CSection&) = delete;
        CSection& operator=(const CSection&) = delete;

        CSection* m_next = nullptr;
        CText m_name;

    private:
        friend class CZRXMLData;
        friend class CEntryCursor;
        static constexpr uintptr_t kInlineMark = 1;  // the entries packed in place
        static constexpr uintptr_t kPackedMark = 2;  // a pointer to the packed entries

        uintptr_t Bits() const { return reinterpret_cast<uintptr_t>(m_lastEntry); }

        CEntry* m_lastEntry = nullptr;  // or the packed entries, marked in the low bits
    };

    class CNode;
    // What a node has besides its name and a text: made when it gets its first child, entry or
    // section (a store has many nodes of only a name and maybe a short text).
    class CNodeLists {
    public:
        CNodeLists() = default;
        CNodeLists(const CNodeLists&) = delete;
        CNodeLists& operator=(const CNodeLists&) = delete;

        CNode* m_lastChild = nullptr;
        CEntry* m_lastEntry = nullptr;
        CSection* m_lastSection = nullptr;
        CText m_text;
    };

    class CNode {
    public:
        CNode() = default;
        CNode(const CNode&) = delete;
        CNode& operator=(const CNode&) = delete;

        CNode* LastChild() const { return Lists() != nullptr ? Lists()->m_lastChild : nullptr; }
        CEntry* LastEntry() const { return Lists() != nullptr ? Lists()->m_lastEntry : nullptr; }
        CSection* LastSection() const { return Lists() != nullptr ? Lists()->m_lastSection : nullptr; }
        // NULL when the element has no text.
        const char* Text() const { return Lists() != nullptr ? Lists()->m_text.Get() : m_textOrLists.Get(); }

        CNode* m_parent = nullptr;  // NULL for the root
        CNode* m_next = nullptr;    // the next sibling
        CText m_name;

    private:
        friend class CZRXMLData;
        static constexpr uintptr_t kListsMark = 2;  // in the low bits: the pointer is to CNodeLists

        CNodeLists* Lists() const
        {
            const uintptr_t bits = m_textOrLists.Bits();
            return (bits & (CText::kInlineMark | kListsMark)) == kListsMark
                       ? reinterpret_cast<CNodeLists*>(bits & ~kListsMark)
                       : nullptr;
        }

        // The text while the node has no lists; then the lists, marked, which hold the text.
        CText m_textOrLists;
    };

    // Reads the entries of a node or section in order, packed or not, without changing the
    // document.
    class CEntryCursor {
    public:
        CEntryCursor() = default;
        explicit CEntryCursor(const CNode* node);
        explicit CEntryCursor(const CSection* section);
        // The next entry; false after the last.
        bool Next(std::string_view& name, std::string_view& value);
        bool AtEnd() const;

    private:
        bool IsPacked() const { return m_inlined || m_heap != nullptr; }
        const char* Packed() const { return (m_inlined ? m_inline + 1 : m_heap) + m_at; }

        const CEntry* m_last = nullptr;  // of entries of their own
        const CEntry* m_entry = nullptr;
        const char* m_heap = nullptr;  // packed entries in the document's memory
        bool m_inlined = false;        // packed entries in m_inline (a copy of the pointer's room)
        char m_inline[sizeof(void*)] = {};
        size_t m_at = 0;  // bytes of the packed entries read
    };

    // The reader's stack of open element names: Push drops the bottom name when the stack holds
    // more than `limit` names already, so it holds at most limit + 1; Pop of an empty stack
    // gives "".
    class CStringStack {
    public:
        explicit CStringStack(int limit) : m_limit(limit) {}
        virtual ~CStringStack() = default;
        void Push(const CString& text);
        CString Pop();
        bool IsEmpty() const { return m_texts.IsEmpty(); }
        INT_PTR GetCount() const { return m_texts.GetCount(); }

    private:
        int m_limit;
        CStringList m_texts;  // head is the top
    };

    CZRXMLData();
    virtual ~CZRXMLData();
    // A closed or cleared document's memory is kept (up to a few megabytes) for the next one the
    // process opens; this gives it back to the heap.
    static void ReleaseKeptMemory();
    CZRXMLData(const CZRXMLData&) = delete;
    CZRXMLData& operator=(const CZRXMLData&) = delete;

    // --- document ---------------------------------------------------------------------------
    bool IsEmpty() const { return m_root == nullptr; }
    bool HasNodes() const { return !IsEmpty(); }
    void Clear();
    // Exchanges the whole content (nodes, version, encoding, error text) with another document.
    void Swap(CZRXMLData& other);
    bool CreateRoot(const char* name);
    CNode* GetRootNode() const { return m_root; }
    // Reads the text (refused when the document holds a node). A text that is well-formed XML of
    // the store's shape is read as XML (ParseWellFormed); every other one in the store's own
    // dialect (ZRXMLDialect.cpp), as the earlier installations read it. On failure the document
    // is empty and GetErrorText() tells why in the words of the reading that had the last say.
    bool Parse(const char* text);
    // Well-formed XML of the store's shape only; a refusal tells where (line and column). A text
    // of only an XML declaration and comments or processing instructions reads as an empty
    // document.
    bool ParseWellFormed(const char* text);
    // Reads a file in any encoding that ReadTextFile knows and parses it.
    bool LoadFromFile(const char* path);
    // The document's text as UTF-8, with the XML declaration unless omitHeader is exactly 1.
    // False (output unchanged) for an empty document or one that the text cannot hold.
    bool GetText(CString& text, int omitHeader = 0) const;
    // The same text as UTF-16; on failure the output is emptied.
    bool GetTextW(CStringW& text, int omitHeader = 0) const;
    // Writes the text (UTF-8, no byte-order mark) atomically; false when the document is empty,
    // cannot be held by the text, would make a file larger than ReadTextFile reads
    // (kZRMaxTextFileBytes) or the file cannot be written (the old file then stays whole).
    bool SaveToFile(const char* path) const;

    const CString& GetVersion() const { return m_version; }
    const CString& GetEncoding() const { return m_encoding; }
    // Why the last Parse, GetText or SaveToFile failed; empty after a successful parse.
    const CString& GetErrorText() const { return m_errorText; }

    // True when the writer can hold the text as an entry value / a node text / a name unchanged:
    // a value of characters XML allows, a text of them without white space at its ends, an XML name.
    static bool IsWritableValue(const char* value);
    static bool IsWritableText(const char* text);
    static bool IsWritableName(const char* name);

    // --- nodes ------------------------------------------------------------------------------
    // Appends a child (blanks of the name become "_"); no parent means the root. NULL when no
    // parent is given and the document is empty, or when the node would lie deeper than
    // kMaxDepth.
    CNode* AddNode(CNode* parent, const char* name);
    // As AddNode with a parent; without one it creates the root of an empty document.
    CNode* CreateNode(CNode* parent, const char* name);
    // Deletes the node with its whole subtree. Removing the root empties the document.
    void RemoveNode(CNode* node);
    // Depth-first, pre-order search from `start` (itself first; NULL: the root).
    CNode* FindNode(const char* name, CNode* start = nullptr) const;
    // Each part of the path (split at the separator, trimmed, empty parts dropped) searched with
    // FindNode from the node found so far; NULL when a part is missing or the path is empty.
    CNode* FindNodePath(const char* path, const char* separator, CNode* start = nullptr) const;
    POSITION GetFirstChildPosition() const { return GetFirstChildPosition(GetRootNode()); }
    POSITION GetFirstChildPosition(CNode* node) const;
    CNode* GetNextChild(CNode* node, POSITION& pos) const;
    INT_PTR GetChildCount(CNode* node) const;
    bool HasChildNodes(CNode* node) const;
    CNode* GetParentNode(CNode* node) const;
    CString GetNodeName(CNode* node) const;
    CString GetNodeText(CNode* node) const;
    void SetNodeName(CNode* node, const char* name);
    void SetNodeText(CNode* node, const char* text);
    bool HasText(CNode* node) const;

    // --- entries of a node ------------------------------------------------------------------
    bool AddEntry(CNode* node, const char* name, const char* value);
    bool SetEntry(CNode* node, const char* name, const char* value);
    CString GetEntry(CNode* node, const char* name, const char* defaultValue) const;
    CEntry* FindEntry(CNode* node, const char* name) const;
    void RemoveEntry(CNode* node, const char* name);
    void RemoveEntry(CNode* node, CEntry* entry);
    bool HasEntries(CNode* node) const;
    POSITION GetFirstEntryPosition(CNode* node) const;
    CEntry* GetNextEntry(CNode* node, POSITION& pos) const;
    CString GetEntryName(CEntry* entry) const;
    CString GetEntryValue(CEntry* entry, const char* defaultValue) const;
    bool SetEntryName(CEntry* entry, const char* name);
    bool SetEntryValue(CEntry* entry, const char* value);

    // Typed entries: int "%d", ULONG (32-bit) "%u" (read in base 16 when the text holds "0x"),
    // 64-bit "%lld", double "%g" (six significant digits, "C" locale), binary as two upper-case
    // hex digits a byte, last byte first, DWORD as 4 and GUID as 16 such bytes.
    bool SetEntryInt(CNode* node, const char* name, int value);
    int GetEntryInt(CNode* node, const char* name, int defaultValue) const;
    bool SetEntryULong(CNode* node, const char* name, ULONG value);
    ULONG GetEntryULong(CNode* node, const char* name, ULONG defaultValue) const;
    bool SetEntryInt64(CNode* node, const char* name, int64_t value);
    int64_t GetEntryInt64(CNode* node, const char* name, int64_t defaultValue) const;
    bool SetEntryDouble(CNode* node, const char* name, double value);
    double GetEntryDouble(CNode* node, const char* name, double defaultValue) const;
    bool SetEntryString(CNode* node, const char* name, const char* value);
    CString GetEntryString(CNode* node, const char* name, const char* defaultValue) const;
    bool SetEntryBinary(CNode* node, const char* name, const void* bytes, size_t size);
    bool GetEntryBinary(CNode* node, const char* name, void* bytes, size_t size) const;
    bool SetEntryDWord(CNode* node, const char* name, DWORD value);
    DWORD GetEntryDWord(CNode* node, const char* name, DWORD defaultValue) const;
    // guid: 16 bytes. Without a default the result is all zero unless the entry is readable.
    bool SetEntryGUID(CNode* node, const char* name, const void* guid);
    void GetEntryGUID(CNode* node, const char* name, void* guid, const void* defaultGuid = nullptr) const;
    // printf-formatted value; a NULL format removes the entry; a refused format stores itself.
    bool SetEntryFormat(CNode* node, const char* name, const char* format, ...) __attribute__((format(printf, 4, 5)));
    bool SetEntryFormatV(CNode* node, const char* name, const char* format, va_list args);

    // --- sections of a node -----------------------------------------------------------------
    CSection* AddSection(CNode* node, const char* name);
    CSection* FindSection(CNode* node, const char* name) const;
    bool RemoveSection(CNode* node, CSection* section);
    bool RemoveSection(CNode* node, const char* name);
    bool HasSections(CNode* node) const;
    POSITION GetFirstSectionPosition(CNode* node) const;
    CSection* GetNextSection(CNode* node, POSITION& pos) const;
    CString GetSectionName(CSection* section) const;
    bool SetSectionName(CSection* section, const char* name);
    // The first section of that name in the subtree of `start` (NULL: the root) in the order of
    // the text (a node's sections and children as they stand, depth first), and the node that
    // holds it in `owner`; NULL when there is none.
    CSection* FindSectionBelow(const char* name, CNode* start, CNode*& owner) const;
    // Makes a section of the node a child node of the same name and entries, at the section's
    // place among the children (an empty-element tag that is to hold more than entries); the
    // section is gone. NULL when the section is not the node's or the child would lie deeper
    // than kMaxDepth.
    CNode* ConvertSectionToNode(CNode* node, CSection* section);

    bool AddSectionEntry(CSection* section, const char* name, const char* value);
    bool SetSectionEntry(CSection* section, const char* name, const char* value);
    CString GetSectionEntry(CSection* section, const char* name, const char* defaultValue) const;
    CEntry* FindSectionEntry(CSection* section, const char* name) const;
    void RemoveSectionEntry(CSection* section, const char* name);
    void RemoveSectionEntry(CSection* section, CEntry* entry);
    bool HasSectionEntries(CSection* section) const;
    POSITION GetFirstSectionEntryPosition(CSection* section) const;
    CEntry* GetNextSectionEntry(CSection* section, POSITION& pos) const;

    // As the node's typed entries; GetSectionEntryULong always reads in base 10.
    bool SetSectionEntryInt(CSection* section, const char* name, int value);
    int GetSectionEntryInt(CSection* section, const char* name, int defaultValue) const;
    bool SetSectionEntryULong(CSection* section, const char* name, ULONG value);
    ULONG GetSectionEntryULong(CSection* section, const char* name, ULONG defaultValue) const;
    bool SetSectionEntryInt64(CSection* section, const char* name, int64_t value);
    int64_t GetSectionEntryInt64(CSection* section, const char* name, int64_t defaultValue) const;
    bool SetSectionEntryDouble(CSection* section, const char* name, double value);
    double GetSectionEntryDouble(CSection* section, const char* name, double defaultValue) const;
    bool SetSectionEntryString(CSection* section, const char* name, const char* value);
    CString GetSectionEntryString(CSection* section, const char* name, const char* defaultValue) const;
    bool SetSectionEntryBinary(CSection* section, const char* name, const void* bytes, size_t size);
    bool GetSectionEntryBinary(CSection* section, const char* name, void* bytes, size_t size) const;
    bool SetSectionEntryDWord(CSection* section, const char* name, DWORD value);
    DWORD GetSectionEntryDWord(CSection* section, const char* name, DWORD defaultValue) const;
    bool SetSectionEntryGUID(CSection* section, const char* name, const void* guid);
    void GetSectionEntryGUID(CSection* section, const char* name, void* guid, const void* defaultGuid = nullptr) const;
    bool SetSectionEntryFormat(CSection* section, const char* name, const char* format, ...)
        __attribute__((format(printf, 4, 5)));
    bool SetSectionEntryFormatV(CSection* section, const char* name, const char* format, va_list args);

    // A copy of the text with every blank made "_".
    static CString MakeXMLTagName(const char* text);

private:
    friend class CZRXMLReader;
    friend class zrxml::dialect::CReader;
    friend class CZRXMLWriter;
    friend class zrxml::CBuildTarget;
    friend class zrxml::CCompareTarget;

    int DepthOf(const CNode* node) const;
    // Whether the node lies in this document's tree.
    bool Holds(const CNode* node) const;
    // The parts of the document's elements, made in its arena.
    CNode* MakeNode(CNode* parent, std::string_view name);
    // `place`: the number of the node's children that stand before the section.
    CSection* MakeSection(CNode* node, std::string_view name, uint32_t place);
    CEntry* MakeEntry(CEntry*& last, std::string_view name, std::string_view value);
    // The node's lists, made when it has none yet.
    CNodeLists& ListsOf(CNode* node);
    // The slot of the node's text.
    static CText& TextOf(CNode* node);
    void ReplaceString(CText& text, std::string_view value);
    void ReleaseString(CText& text);
    void DeleteEntries(CEntry*& last);
    void DeleteSection(CSection* section);
    // Where a section stands among its node's children: the number of children before it.
    uint32_t PlaceOf(const CSection* section) const;
    void SetPlace(const CSection* section, uint32_t place);
    // The node's sections from `from` to its last one stand `by` children further on.
    void MovePlaces(CNode* node, CSection* from, int by);
    // Gives the subtree's memory back to the arena; the node must be unlinked already.
    void DeleteSubtree(CNode* node);
    // Entry lists of nodes and sections.
    void SetIn(CEntry*& last, const char* name, const char* value);
    void RemoveIn(CEntry*& last, const char* name);
    void RemoveEntryIn(CEntry*& last, CEntry* entry);
    // The value of the first entry of that name; `last` is NULL for a missing owner.
    static CString GetIn(CEntry* const* last, const char* name, const char* defaultValue);
    // The entries to read (never NULL for an element: a node without lists has none) and the
    // entries to change (the node's lists are made); NULL for a missing element.
    static CEntry* const* EntriesOf(const CNode* node);
    // A section's packed entries are made entries of their own here (the content stays).
    CEntry* const* EntriesOf(const CSection* section) const;
    CEntry** EntriesFor(CNode* node);
    CEntry** EntriesFor(CSection* section) const;
    // Packed entries of a section: appended to a buffer, then given to the section (which has
    // none yet); their size with the closing NUL.
    static void AppendPacked(std::string& packed, std::string_view name, std::string_view value);
    void SetPackedEntries(CSection& section, std::string_view packed);
    static size_t PackedSize(const char* packed);
    // SetIn of a value; false without a list (`last` NULL: a missing node or section).
    bool SetTyped(CEntry** last, const char* name, const CString& value);
    bool SetBinaryIn(CEntry** last, const char* name, const void* bytes, size_t size);
    bool SetFormatIn(CEntry** last, const char* name, const char* format, va_list args);

    std::unique_ptr<CZRXMLArena> m_arena;  // the memory of every element and string
    CNode* m_root = nullptr;
    // The places of the sections that stand after one or more of their node's children (all
    // others stand before the first child). Places only grow along a node's sections, and never
    // exceed its number of children. A document laid out as the writer lays it out has none.
    std::unordered_map<const CSection*, uint32_t> m_sectionPlaces;
    CString m_version;            // "1.0" unless a parsed declaration said otherwise
    CString m_encoding;           // "UTF-8" unless a parsed declaration said otherwise
    mutable CString m_errorText;  // reason of the last failure
};
