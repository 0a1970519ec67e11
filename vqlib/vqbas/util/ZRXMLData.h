// CZRXMLData: the utility classes' own XML document and the reader and writer of its reduced
// XML dialect (the ".xdb" files: "cockpit.xdb", the log settings files). An in-memory tree with
// one root node; every node holds an ordered list of entries (attributes), at most one text, an
// ordered list of sections (self-closing elements with entries only) and its child nodes.
//
// A document is owned by its user and used by one thread at a time; it owns every node,
// section and entry, and pointers handed out stay valid until that element is removed or the
// document is cleared or destroyed. Lookups by name ignore case and take the first match in
// insertion order. Nothing here logs or throws: failures give false, NULL, "" or the default.
//
// The writer never produces a text that its own reader would read back differently: GetText,
// GetTextW and SaveToFile refuse such a document (false, reason in GetErrorText()) instead of
// writing it. The text format has no escaping, so what it cannot hold (a quotation mark in a
// value, a tab or line break in a value or text, "<" in a text, blanks in names, nesting deeper
// than kMaxDepth) is refused, not altered.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Collections.h"
#include "platform/core/Types.h"
#include "vqlib/vqbas/util/ZRList.h"

#include <cstdarg>
#include <cstdint>

class CZRXMLData {
public:
    // Deepest nesting of nodes (the root counts as level 1) that the reader can read back.
    static constexpr int kMaxDepth = 257;
    // Limit of the reader's stack of open element names (it holds limit + 1 names).
    static constexpr int kStackLimit = 256;

    class CEntry {
    public:
        CEntry(const char* name, const char* value) : m_name(name), m_value(value) {}
        CString m_name;
        CString m_value;
    };

    class CSection {
    public:
        explicit CSection(const char* name) : m_name(name) {}
        virtual ~CSection() = default;
        CSection(const CSection&) = delete;
        CSection& operator=(const CSection&) = delete;

        CString m_name;
        CZRList<CEntry> m_entries;
    };

    class CNode {
    public:
        CNode(CNode* parent, const char* name) : m_parent(parent), m_name(name) {}
        // Deletes the whole subtree without recursion, so any depth is safe.
        ~CNode();
        CNode(const CNode&) = delete;
        CNode& operator=(const CNode&) = delete;

        CNode* m_parent;  // NULL for the root
        CString m_name;
        CString m_text;   // empty when the element has no text
        CZRList<CEntry> m_entries;
        CZRList<CSection> m_sections;
        CZRList<CNode> m_children;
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
    CZRXMLData(const CZRXMLData&) = delete;
    CZRXMLData& operator=(const CZRXMLData&) = delete;

    // --- document ---------------------------------------------------------------------------
    bool IsEmpty() const { return m_nodes.IsEmpty(); }
    bool HasNodes() const { return !IsEmpty(); }
    void Clear() { m_nodes.RemoveAll(); }
    // Exchanges the whole content (nodes, version, encoding, error text) with another document.
    void Swap(CZRXMLData& other);
    bool CreateRoot(const char* name);
    CNode* GetRootNode() const { return m_nodes.GetHead(); }
    // Reads the text (refused when the document holds a node). On failure the document is
    // empty and GetErrorText() tells why. Besides what the dialect's rules refuse, text after
    // the last element and an entry value without quotation marks are refused with their line
    // and column, instead of being dropped or joined to a name.
    bool Parse(const char* text);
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

    // True when the writer can hold the text as an entry value / a node text / a name unchanged.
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
    friend class CZRXMLWriter;

    int DepthOf(const CNode* node) const;

    CZRList<CNode> m_nodes;       // at most one node: the root
    CString m_version;            // "1.0" unless a parsed declaration said otherwise
    CString m_encoding;           // "UTF-8" unless a parsed declaration said otherwise
    mutable CString m_errorText;  // reason of the last failure
};
