// The document model of CZRXMLData: nodes, entries and sections in the document's arena. The
// typed entries live in ZRXMLTypedEntries.cpp, the reader and the writer of the text form in
// ZRXMLReader.cpp and ZRXMLWriter.cpp.
#include "vqlib/vqbas/util/ZRXMLData.h"

#include "vqlib/vqbas/util/ZREncoding.h"
#include "vqlib/vqbas/util/ZRString.h"
#include "vqlib/vqbas/util/internal/ZRXMLArena.h"
#include "vqlib/vqbas/util/internal/ZRXMLRing.h"

#include <cstring>
#include <utility>

namespace {

using CEntry = CZRXMLData::CEntry;
using CNode = CZRXMLData::CNode;
using CSection = CZRXMLData::CSection;
using EntryRing = CZRXMLRing<CEntry>;
using NodeRing = CZRXMLRing<CNode>;
using SectionRing = CZRXMLRing<CSection>;

CString XdbSafeText(const char* text)
{
    return CString(text != nullptr ? text : "");
}

std::string_view XdbSafeView(const char* text)
{
    return text != nullptr ? std::string_view(text) : std::string_view();
}

// Independent of the locale and limited to ASCII, so the bytes of UTF-8 characters pass unchanged.
char XdbAsciiLower(char ch)
{
    return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch;
}

// Names are looked up without regard to the case of ASCII letters.
bool XdbSameNameNoCase(const char* stored, std::string_view wanted)
{
    const std::string_view name = XdbSafeView(stored);
    if (name.size() != wanted.size())
        return false;
    for (size_t i = 0; i < name.size(); ++i) {
        if (XdbAsciiLower(name[i]) != XdbAsciiLower(wanted[i]))
            return false;
    }
    return true;
}

// --- entry lists ----------------------------------------------------------------------------

// The entry before the first one of that name (the last entry when it is the first); NULL when
// there is none.
CEntry* XdbFindPrevious(CEntry* last, const char* name)
{
    if (last == nullptr)
        return nullptr;
    const std::string_view wanted = XdbSafeView(name);
    // A list is a ring known by its last entry, and last->m_next is the first. Starting at last
    // therefore tests the first entry first and has its predecessor at hand, which UnlinkAfter
    // needs. In a ring of one the entry is its own predecessor.
    CEntry* previous = last;
    do {
        if (XdbSameNameNoCase(previous->m_next->m_name, wanted))
            return previous;
        previous = previous->m_next;
    } while (previous != last);
    return nullptr;
}

// Returns the first entry of that name; duplicates behind it stay hidden until it is removed or
// renamed.
CEntry* XdbFindEntryIn(CEntry* last, const char* name)
{
    CEntry* previous = XdbFindPrevious(last, name);
    return previous != nullptr ? previous->m_next : nullptr;
}

}  // namespace

// --- CStringStack ---------------------------------------------------------------------------

void CZRXMLData::CStringStack::Push(const CString& text)
{
    // Push and Pop both work at the head, so the text dropped from the tail is the oldest one.
    if (m_texts.GetCount() > m_limit)
        m_texts.RemoveTail();
    m_texts.AddHead(text);
}

CString CZRXMLData::CStringStack::Pop()
{
    return m_texts.IsEmpty() ? CString() : m_texts.RemoveHead();
}

// --- the document's elements ------------------------------------------------------------------

CZRXMLData::CNode* CZRXMLData::MakeNode(CNode* parent, std::string_view name)
{
    // Node and name live in the document's arena. Without a parent the node is linked nowhere, and
    // the caller has to keep it as m_root. The name is stored as given and the depth is not
    // checked; AddNode does both before it calls.
    auto* node = m_arena->New<CNode>();
    node->m_parent = parent;
    ReplaceString(node->m_name, name);
    if (parent != nullptr)
        NodeRing::Append(ListsOf(parent).m_lastChild, node);
    return node;
}

// place is the number of child nodes that stand before the section in the text. The section goes
// to the end of the ring, so its place must not be lower than that of the section before it:
// RemoveNode and the search below a node rely on places that never fall along the ring.
CZRXMLData::CSection* CZRXMLData::MakeSection(CNode* node, std::string_view name, uint32_t place)
{
    auto* section = m_arena->New<CSection>();
    ReplaceString(section->m_name, name);
    SectionRing::Append(ListsOf(node).m_lastSection, section);
    SetPlace(section, place);
    return section;
}

// Places of 0 are not stored, so a section missing from the map stands before the first child.
uint32_t CZRXMLData::PlaceOf(const CSection* section) const
{
    if (m_sectionPlaces.empty())
        return 0;
    const auto found = m_sectionPlaces.find(section);
    return found != m_sectionPlaces.end() ? found->second : 0;
}

// Setting 0 erases the record. DeleteSection depends on this: the key is an address, and a later
// section at the same address would otherwise inherit the old place.
void CZRXMLData::SetPlace(const CSection* section, uint32_t place)
{
    if (place != 0)
        m_sectionPlaces[section] = place;
    else if (!m_sectionPlaces.empty())
        m_sectionPlaces.erase(section);
}

// Shifts the places from the given section to the end of the ring, by -1 after a child was removed
// and by 1 after one was inserted. The signed 64-bit sum makes the negative step work: place 3
// becomes 2, and 1 becomes 0, which drops its record. With -1 each of these places must be at
// least 1.
void CZRXMLData::MovePlaces(CNode* node, CSection* from, int by)
{
    CSection* last = node->LastSection();
    for (CSection* section = from; section != nullptr; section = SectionRing::Next(last, section))
        SetPlace(section, static_cast<uint32_t>(static_cast<int64_t>(PlaceOf(section)) + by));
}

// Appends without looking for the name, so duplicates are possible; SetIn searches first. The
// append moves last, which is why it is passed by reference.
CZRXMLData::CEntry* CZRXMLData::MakeEntry(CEntry*& last, std::string_view name, std::string_view value)
{
    auto* entry = m_arena->New<CEntry>();
    ReplaceString(entry->m_name, name);
    ReplaceString(entry->m_value, value);
    EntryRing::Append(last, entry);
    return entry;
}

// A node that has had nothing but text keeps it directly in m_textOrLists. The first need for
// children, entries or sections moves the text into a new CNodeLists and puts the marked address
// of that in the same word. A reference from TextOf taken before this call no longer names the
// text afterwards. Code that merely reads should use Lists(), which allocates nothing.
CZRXMLData::CNodeLists& CZRXMLData::ListsOf(CNode* node)
{
    if (CNodeLists* lists = node->Lists())
        return *lists;
    auto* lists = m_arena->New<CNodeLists>();
    lists->m_text.SetBits(node->m_textOrLists.Bits());  // the text moves into the lists
    node->m_textOrLists.SetBits(reinterpret_cast<uintptr_t>(lists) | CNode::kListsMark);
    return *lists;
}

CZRXMLData::CText& CZRXMLData::TextOf(CNode* node)
{
    CNodeLists* lists = node->Lists();
    return lists != nullptr ? lists->m_text : node->m_textOrLists;
}

// Stores an empty value as 0, a value of up to kInlineBytes inside the word itself, and a longer
// one as a copy in the arena.
void CZRXMLData::ReplaceString(CText& text, std::string_view value)
{
    if (XdbSafeView(text.Get()) == value)
        return;
    uintptr_t bits = 0;
    if (value.empty()) {
        bits = 0;
    } else if (value.size() <= CText::kInlineBytes) {
        // On a little-endian machine the first byte in memory holds the low bits of the word,
        // which an aligned pointer leaves free. A single mask can therefore tell inline text from
        // an address, as ReleaseString does.
        unsigned char bytes[sizeof bits] = {};
        bytes[0] = CText::kInlineMark;
        std::memcpy(bytes + 1, value.data(), value.size());
        std::memcpy(&bits, bytes, sizeof bits);
    } else {
        bits = reinterpret_cast<uintptr_t>(m_arena->CopyString(value));
    }
    // Only now the old one goes: value may be it.
    ReleaseString(text);
    text.SetBits(bits);
}

void CZRXMLData::ReleaseString(CText& text)
{
    // Inline text owns no storage, so the arena gets back just the strings it handed out.
    if ((text.Bits() & CText::kInlineMark) == 0)
        m_arena->ReleaseString(text.Get());
    text.SetBits(0);
}

void CZRXMLData::DeleteEntries(CEntry*& last)
{
    // Each round takes the first entry out of the ring before it is freed. UnlinkAfter keeps last
    // up to date and sets it to null with the final entry, which ends the loop.
    while (last != nullptr) {
        CEntry* entry = last->m_next;
        EntryRing::UnlinkAfter(last, last);
        ReleaseString(entry->m_name);
        ReleaseString(entry->m_value);
        m_arena->Delete(entry);
    }
}

// The caller must have taken the section out of its ring already. The place is dropped while the
// address still identifies this section.
void CZRXMLData::DeleteSection(CSection* section)
{
    SetPlace(section, 0);
    // EntriesFor turns packed entries into a ring, so one way of deleting serves all forms.
    DeleteEntries(*EntriesFor(section));
    ReleaseString(section->m_name);
    m_arena->Delete(section);
}

// The node must be out of its parent's ring already. Its parent is cleared so that the climb ends
// here instead of going on into the rest of the document.
void CZRXMLData::DeleteSubtree(CNode* node)
{
    // Without recursion, so any depth is safe: a node goes once it has no children left.
    node->m_parent = nullptr;
    while (node != nullptr) {
        CNodeLists* lists = node->Lists();
        if (lists != nullptr && lists->m_lastChild != nullptr) {
            // Takes the first child out and goes down into it, with m_parent as the way back. A
            // node with children A and B is visited, then A goes, then B, and the node itself
            // last.
            CNode* child = lists->m_lastChild->m_next;
            NodeRing::UnlinkAfter(lists->m_lastChild, lists->m_lastChild);
            child->m_parent = node;
            node = child;
            continue;
        }
        // Read now, because the node is gone before the loop moves up.
        CNode* parent = node->m_parent;
        if (lists != nullptr) {
            DeleteEntries(lists->m_lastEntry);
            while (lists->m_lastSection != nullptr) {
                CSection* section = lists->m_lastSection->m_next;
                SectionRing::UnlinkAfter(lists->m_lastSection, lists->m_lastSection);
                DeleteSection(section);
            }
            // The text is in the lists when they exist and in the node otherwise, so one of the
            // two branches releases it.
            ReleaseString(lists->m_text);
            m_arena->Delete(lists);
        } else {
            ReleaseString(node->m_textOrLists);
        }
        ReleaseString(node->m_name);
        m_arena->Delete(node);
        node = parent;
    }
}

void CZRXMLData::SetIn(CEntry*& last, const char* name, const char* value)
{
    // With duplicates the first entry of that name is changed and the others keep their values.
    if (CEntry* entry = XdbFindEntryIn(last, name))
        ReplaceString(entry->m_value, XdbSafeView(value));
    else
        MakeEntry(last, XdbSafeView(name), XdbSafeView(value));
}

void CZRXMLData::RemoveIn(CEntry*& last, const char* name)
{
    // Removes one entry per call, the first of that name. The predecessor from the search allows
    // the unlinking without a second walk.
    if (CEntry* previous = XdbFindPrevious(last, name)) {
        CEntry* entry = previous->m_next;
        EntryRing::UnlinkAfter(last, previous);
        ReleaseString(entry->m_name);
        ReleaseString(entry->m_value);
        m_arena->Delete(entry);
    }
}

void CZRXMLData::RemoveEntryIn(CEntry*& last, CEntry* entry)
{
    // The entry is freed only when Unlink has taken it out of this very ring; going by pointer
    // also reaches a later duplicate that a name would not find.
    if (EntryRing::Unlink(last, entry)) {
        ReleaseString(entry->m_name);
        ReleaseString(entry->m_value);
        m_arena->Delete(entry);
    }
}

CString CZRXMLData::GetIn(CEntry* const* last, const char* name, const char* defaultValue)
{
    // The default stands in for a missing entry. An entry with an empty value returns the empty
    // text.
    const CEntry* entry = last != nullptr ? XdbFindEntryIn(*last, name) : nullptr;
    return entry != nullptr ? XdbSafeText(entry->m_value) : XdbSafeText(defaultValue);
}

CZRXMLData::CEntry* const* CZRXMLData::EntriesOf(const CNode* node)
{
    // A node without lists has no m_lastEntry to point at, so this shared null acts as its empty
    // list. A null result is kept for a null node.
    static CEntry* const kNone = nullptr;
    if (node == nullptr)
        return nullptr;
    const CNodeLists* lists = node->Lists();
    return lists != nullptr ? &lists->m_lastEntry : &kNone;
}

CZRXMLData::CEntry* const* CZRXMLData::EntriesOf(const CSection* section) const
{
    // The cast is needed because reading may unpack the section; that changes how the entries are
    // held, not what they are.
    return EntriesFor(const_cast<CSection*>(section));
}

CZRXMLData::CEntry** CZRXMLData::EntriesFor(CNode* node)
{
    return node != nullptr ? &ListsOf(node).m_lastEntry : nullptr;
}

// A section holds its entries in one of three forms, told apart by the mark bits: packed inside
// the pointer word, packed in an arena block, or as a ring. Whoever needs CEntry objects comes
// through here, and a packed section becomes a ring for good. CEntryCursor reads the packed forms
// without this step.
CZRXMLData::CEntry** CZRXMLData::EntriesFor(CSection* section) const
{
    if (section == nullptr)
        return nullptr;
    const uintptr_t bits = section->Bits();
    if ((bits & (CSection::kInlineMark | CSection::kPackedMark)) != 0) {
        // Unpacked once; the section's entries stay what they were.
        char inlineBytes[sizeof bits] = {};
        const char* packed = nullptr;
        if ((bits & CSection::kInlineMark) != 0) {
            std::memcpy(inlineBytes, &section->m_lastEntry, sizeof bits);
            packed = inlineBytes + 1;
        } else {
            packed = reinterpret_cast<const char*>(bits & ~CSection::kPackedMark);
        }
        CEntry* last = nullptr;
        // Packed entries are names and values, each closed by a zero byte, and an empty name ends
        // them. For the bytes a, 0, 1, 0, 0 the loop makes one entry a = 1 and then stands on the
        // last zero.
        for (const char* at = packed; *at != '\0';) {
            const std::string_view name(at);
            const std::string_view value(name.data() + name.size() + 1);
            const_cast<CZRXMLData*>(this)->MakeEntry(last, name, value);
            at = value.data() + value.size() + 1;
        }
        // Released after the loop, since the names and values were views into the block. Release
        // wants the size, which PackedSize works out again from the content.
        if ((bits & CSection::kInlineMark) == 0)
            m_arena->Release(const_cast<char*>(packed), PackedSize(packed));
        section->m_lastEntry = last;
    }
    return &section->m_lastEntry;
}

// The name must not be empty, or readers would take it for the end and lose what follows. The
// closing zero is not written here; SetPackedEntries supplies it.
void CZRXMLData::AppendPacked(std::string& packed, std::string_view name, std::string_view value)
{
    packed.append(name);
    packed += '\0';
    packed.append(value);
    packed += '\0';
}

size_t CZRXMLData::PackedSize(const char* packed)
{
    const char* at = packed;
    while (*at != '\0') {
        at += std::strlen(at) + 1;  // the name
        at += std::strlen(at) + 1;  // the value
    }
    // Counts the closing zero as well: the bytes a, 0, 1, 0, 0 move at by 4 and give 5, the size
    // SetPackedEntries allocated.
    return static_cast<size_t>(at - packed) + 1;
}

// Overwrites the entry word without releasing anything, so the section must have no entries yet.
// packed should hold at least one entry, because even an empty one sets a mark, and
// HasSectionEntries takes a non-zero word for entries.
void CZRXMLData::SetPackedEntries(CSection& section, std::string_view packed)
{
    uintptr_t bits = 0;
    // The word needs one byte for the mark and one for the closing zero. With 8-byte words up to 6
    // bytes fit: a = 1 packs into 4 and stays inline, while 7 bytes go to the arena.
    if (packed.size() + 1 < sizeof bits) {
        unsigned char bytes[sizeof bits] = {};
        bytes[0] = CSection::kInlineMark;
        std::memcpy(bytes + 1, packed.data(), packed.size());
        std::memcpy(&bits, bytes, sizeof bits);
    } else {
        auto* piece = static_cast<char*>(m_arena->Allocate(packed.size() + 1));
        std::memcpy(piece, packed.data(), packed.size());
        piece[packed.size()] = '\0';
        // Relies on the arena returning addresses in which this bit is clear; EntriesFor and the
        // cursor mask it off again.
        bits = reinterpret_cast<uintptr_t>(piece) | CSection::kPackedMark;
    }
    section.m_lastEntry = reinterpret_cast<CEntry*>(bits);
}

// --- CEntryCursor ---------------------------------------------------------------------------

CZRXMLData::CEntryCursor::CEntryCursor(const CNode* node)
    : m_last(node != nullptr ? node->LastEntry() : nullptr), m_entry(EntryRing::First(const_cast<CEntry*>(m_last)))
{
}

// Reads each form where it lies, so a walk leaves the section packed. Inline bytes are copied into
// the cursor, and the views from Next then end with the cursor. While it walks a packed block, do
// not call a method that goes through EntriesFor for that section, because that releases the
// block.
CZRXMLData::CEntryCursor::CEntryCursor(const CSection* section)
{
    const uintptr_t bits = section->Bits();
    if ((bits & CSection::kInlineMark) != 0) {
        std::memcpy(m_inline, &bits, sizeof bits);
        m_inlined = true;
    } else if ((bits & CSection::kPackedMark) != 0) {
        m_heap = reinterpret_cast<const char*>(bits & ~CSection::kPackedMark);
    } else {
        m_last = section->m_lastEntry;
        m_entry = EntryRing::First(const_cast<CEntry*>(m_last));
    }
}

bool CZRXMLData::CEntryCursor::AtEnd() const
{
    return IsPacked() ? *Packed() == '\0' : m_entry == nullptr;
}

bool CZRXMLData::CEntryCursor::Next(std::string_view& name, std::string_view& value)
{
    if (IsPacked()) {
        const char* at = Packed();
        if (*at == '\0')
            return false;
        name = std::string_view(at);
        value = std::string_view(name.data() + name.size() + 1);
        // The 2 stands for the zero bytes behind name and value: a = 1 moves on by 4.
        m_at += name.size() + value.size() + 2;
        return true;
    }
    if (m_entry == nullptr)
        return false;
    name = XdbSafeView(m_entry->m_name);
    value = XdbSafeView(m_entry->m_value);
    m_entry = EntryRing::Next(m_last, m_entry);
    return true;
}

// --- document -------------------------------------------------------------------------------

CZRXMLData::CZRXMLData() : m_arena(std::make_unique<CZRXMLArena>()), m_version("1.0"), m_encoding("UTF-8") {}

CZRXMLData::~CZRXMLData() = default;

void CZRXMLData::ReleaseKeptMemory()
{
    CZRXMLArena::ReleaseShelvedBlocks();
}

// Gives back the whole arena at once instead of walking the tree, so node, section and entry
// pointers obtained before are invalid. The places must go too, as their keys are addresses in
// that arena. Version, encoding and error text stay.
void CZRXMLData::Clear()
{
    m_root = nullptr;
    m_sectionPlaces.clear();
    m_arena->Clear();
}

// Arena, root and places belong together and have to change hands as one. Existing node pointers
// stay valid but belong to the other document afterwards.
void CZRXMLData::Swap(CZRXMLData& other)
{
    std::swap(m_arena, other.m_arena);
    std::swap(m_root, other.m_root);
    std::swap(m_sectionPlaces, other.m_sectionPlaces);
    std::swap(m_version, other.m_version);
    std::swap(m_encoding, other.m_encoding);
    std::swap(m_errorText, other.m_errorText);
}

bool CZRXMLData::CreateRoot(const char* name)
{
    return HasNodes() ? false : CreateNode(nullptr, name) != nullptr;
}

bool CZRXMLData::LoadFromFile(const char* path)
{
    // Loading does not replace content; a document with nodes has to be cleared first.
    if (HasNodes()) {
        m_errorText = "The document is not empty.";
        return false;
    }
    CString text;
    if (ReadTextFile(path, text) == ZR_ENCODING_NONE) {
        m_errorText = FormatString("Cannot read the file '%s'.", path != nullptr ? path : "");
        return false;
    }
    return Parse(text);
}

// "My Node" becomes "My_Node". The searches do not apply this, so FindNode and FindSection must be
// given the form with underscores.
CString CZRXMLData::MakeXMLTagName(const char* text)
{
    CString name = XdbSafeText(text);
    name.Replace(' ', '_');
    return name;
}

// Counts the node itself: the root has depth 1 and null has 0.
int CZRXMLData::DepthOf(const CNode* node) const
{
    int depth = 0;
    for (; node != nullptr; node = node->m_parent)
        ++depth;
    return depth;
}

// Climbs to the top and compares it with m_root, so a node of another document gives false.
bool CZRXMLData::Holds(const CNode* node) const
{
    while (node != nullptr && node->m_parent != nullptr)
        node = node->m_parent;
    return node != nullptr && node == m_root;
}

// --- nodes ----------------------------------------------------------------------------------

CZRXMLData::CNode* CZRXMLData::AddNode(CNode* parent, const char* name)
{
    // No parent means the root here, whereas CreateNode takes it as the wish for a new root. The
    // parent must belong to this document, since the child comes from this arena.
    if (parent == nullptr)
        parent = GetRootNode();
    // The parent must lie above the limit, so the deepest node added here has depth kMaxDepth.
    if (parent == nullptr || DepthOf(parent) >= kMaxDepth)
        return nullptr;
    return MakeNode(parent, MakeXMLTagName(name).View());
}

CZRXMLData::CNode* CZRXMLData::CreateNode(CNode* parent, const char* name)
{
    if (parent != nullptr)
        return AddNode(parent, name);
    // A document has one root; a second one is refused instead of replacing the first.
    if (HasNodes())
        return nullptr;
    m_root = MakeNode(nullptr, MakeXMLTagName(name).View());
    return m_root;
}

void CZRXMLData::RemoveNode(CNode* node)
{
    if (node == nullptr)
        return;
    if (node->m_parent == nullptr) {
        // Removing the root clears the whole document. A node without a parent that is not the
        // root is left alone.
        if (node == GetRootNode())
            Clear();
        return;
    }
    CNode* parent = node->m_parent;
    if (!Holds(node) || parent->Lists() == nullptr)
        return;
    // The sections that stood after the node stand one child earlier.
    CSection* firstAfter = nullptr;
    if (!m_sectionPlaces.empty() && parent->LastSection() != nullptr) {
        // index counts the siblings before the node. When B goes from A, B, C, index is 1: a
        // section with place 1 stands before B and stays, while places 2 and 3 each drop by one.
        // This has to happen before the unlinking, as the walk needs the node in its ring.
        uint32_t index = 0;
        for (const CNode* child = NodeRing::First(parent->LastChild()); child != nullptr && child != node;
             child = NodeRing::Next(parent->LastChild(), child))
            ++index;
        // Places never fall along the ring, so the first section beyond the index marks the start
        // of all that have to move.
        for (CSection* section = SectionRing::First(parent->LastSection()); section != nullptr && firstAfter == nullptr;
             section = SectionRing::Next(parent->LastSection(), section)) {
            if (PlaceOf(section) > index)
                firstAfter = section;
        }
    }
    if (!NodeRing::Unlink(parent->Lists()->m_lastChild, node))
        return;
    if (firstAfter != nullptr)
        MovePlaces(parent, firstAfter, -1);
    DeleteSubtree(node);
}

// The start node itself is tested first, then its descendants; nothing outside its subtree is
// searched.
CZRXMLData::CNode* CZRXMLData::FindNode(const char* name, CNode* start) const
{
    if (start == nullptr)
        start = GetRootNode();
    if (start == nullptr)
        return nullptr;
    const std::string_view wanted = XdbSafeView(name);
    // Depth-first, pre-order, without recursion: up through the parents to the next sibling.
    CNode* node = start;
    for (;;) {
        if (XdbSameNameNoCase(node->m_name, wanted))
            return node;
        if (CNode* lastChild = node->LastChild()) {
            node = NodeRing::First(lastChild);
            continue;
        }
        // Climbs as long as the node is the last child of its parent, since its m_next would lead
        // round to the first sibling. The test for start comes first so that the climb never
        // leaves the subtree.
        while (node != start && node->m_parent->LastChild() == node)
            node = node->m_parent;
        if (node == start)
            return nullptr;
        node = node->m_next;
    }
}

// Each part is searched in the whole subtree of the previous hit, not just among its children, and
// that hit is tested too, so "a/a" can end on the same node twice. The first hit for a part is
// final: when a later part is missing below it, no other branch is tried.
CZRXMLData::CNode* CZRXMLData::FindNodePath(const char* path, const char* separator, CNode* start) const
{
    CStringList parts;
    SplitToList(XdbSafeText(path), XdbSafeText(separator), parts);
    if (parts.IsEmpty())
        return nullptr;
    CNode* node = start;
    for (POSITION pos = parts.GetHeadPosition(); pos != nullptr;) {
        node = FindNode(parts.GetNext(pos), node);
        if (node == nullptr)
            return nullptr;
    }
    return node;
}

POSITION CZRXMLData::GetFirstChildPosition(CNode* node) const
{
    // Positions stand for nodes of the ring, so removing the node a position stands for makes that
    // position unusable.
    return node != nullptr ? NodeRing::ToPosition(NodeRing::First(node->LastChild())) : nullptr;
}

CZRXMLData::CNode* CZRXMLData::GetNextChild(CNode* node, POSITION& pos) const
{
    // node must be the parent the position came from, because its last child tells Take where the
    // ring ends.
    return node != nullptr && pos != nullptr ? NodeRing::Take(node->LastChild(), pos) : nullptr;
}

INT_PTR CZRXMLData::GetChildCount(CNode* node) const
{
    return node != nullptr ? NodeRing::Count(node->LastChild()) : 0;
}

bool CZRXMLData::HasChildNodes(CNode* node) const
{
    return node != nullptr && node->LastChild() != nullptr;
}

CZRXMLData::CNode* CZRXMLData::GetParentNode(CNode* node) const
{
    return node != nullptr ? node->m_parent : nullptr;
}

CString CZRXMLData::GetNodeName(CNode* node) const
{
    return node != nullptr ? XdbSafeText(node->m_name) : CString();
}

CString CZRXMLData::GetNodeText(CNode* node) const
{
    return node != nullptr ? XdbSafeText(node->Text()) : CString();
}

void CZRXMLData::SetNodeName(CNode* node, const char* name)
{
    if (node != nullptr)
        ReplaceString(node->m_name, XdbSafeView(name));
}

void CZRXMLData::SetNodeText(CNode* node, const char* text)
{
    if (node != nullptr)
        ReplaceString(TextOf(node), XdbSafeView(text));
}

bool CZRXMLData::HasText(CNode* node) const
{
    // ReplaceString stores an empty text as none, so this is false after SetNodeText with "".
    return node != nullptr && node->Text() != nullptr;
}

// --- entries of a node ----------------------------------------------------------------------

bool CZRXMLData::AddEntry(CNode* node, const char* name, const char* value)
{
    if (node == nullptr)
        return false;
    // Adds a second entry when the name exists already; lookups by name then still find the older
    // one.
    MakeEntry(ListsOf(node).m_lastEntry, XdbSafeView(name), XdbSafeView(value));
    return true;
}

bool CZRXMLData::SetEntry(CNode* node, const char* name, const char* value)
{
    return SetTyped(EntriesFor(node), name, XdbSafeText(value));
}

CString CZRXMLData::GetEntry(CNode* node, const char* name, const char* defaultValue) const
{
    // Reads through EntriesOf, which creates no lists for a plain node; a null node gives the
    // default value.
    return GetIn(EntriesOf(node), name, defaultValue);
}

CZRXMLData::CEntry* CZRXMLData::FindEntry(CNode* node, const char* name) const
{
    return node != nullptr ? XdbFindEntryIn(node->LastEntry(), name) : nullptr;
}

void CZRXMLData::RemoveEntry(CNode* node, const char* name)
{
    // Asks Lists() and not ListsOf, so that removing from a node without entries does not allocate
    // lists for it.
    if (node != nullptr && node->Lists() != nullptr)
        RemoveIn(node->Lists()->m_lastEntry, name);
}

void CZRXMLData::RemoveEntry(CNode* node, CEntry* entry)
{
    if (node != nullptr && node->Lists() != nullptr)
        RemoveEntryIn(node->Lists()->m_lastEntry, entry);
}

bool CZRXMLData::HasEntries(CNode* node) const
{
    return node != nullptr && node->LastEntry() != nullptr;
}

POSITION CZRXMLData::GetFirstEntryPosition(CNode* node) const
{
    return node != nullptr ? EntryRing::ToPosition(EntryRing::First(node->LastEntry())) : nullptr;
}

CZRXMLData::CEntry* CZRXMLData::GetNextEntry(CNode* node, POSITION& pos) const
{
    return node != nullptr && pos != nullptr ? EntryRing::Take(node->LastEntry(), pos) : nullptr;
}

CString CZRXMLData::GetEntryName(CEntry* entry) const
{
    return entry != nullptr ? XdbSafeText(entry->m_name) : CString();
}

CString CZRXMLData::GetEntryValue(CEntry* entry, const char* defaultValue) const
{
    return entry != nullptr ? XdbSafeText(entry->m_value) : XdbSafeText(defaultValue);
}

bool CZRXMLData::SetEntryName(CEntry* entry, const char* name)
{
    if (entry == nullptr)
        return false;
    // The entry keeps its position in the ring, and no check is made for another entry of the same
    // name.
    ReplaceString(entry->m_name, XdbSafeView(name));
    return true;
}

bool CZRXMLData::SetEntryValue(CEntry* entry, const char* value)
{
    if (entry == nullptr)
        return false;
    ReplaceString(entry->m_value, XdbSafeView(value));
    return true;
}

// --- sections -------------------------------------------------------------------------------

CZRXMLData::CSection* CZRXMLData::AddSection(CNode* node, const char* name)
{
    if (node == nullptr)
        return nullptr;
    const CSection* last = node->LastSection();
    // Taking the place of the last section keeps the places in order. The first section of a node
    // gets 0 and so stands before its children in the text, even when they were added earlier.
    return MakeSection(node, MakeXMLTagName(name).View(), last != nullptr ? PlaceOf(last) : 0);
}

CZRXMLData::CSection* CZRXMLData::FindSection(CNode* node, const char* name) const
{
    if (node == nullptr)
        return nullptr;
    const std::string_view wanted = XdbSafeView(name);
    // Looks at the node's own sections; FindSectionBelow also goes through the children.
    for (CSection* section = SectionRing::First(node->LastSection()); section != nullptr;
         section = SectionRing::Next(node->LastSection(), section)) {
        if (XdbSameNameNoCase(section->m_name, wanted))
            return section;
    }
    return nullptr;
}

bool CZRXMLData::RemoveSection(CNode* node, CSection* section)
{
    // Unlink comes last in the condition and doubles as the check that the section is this node's;
    // the section is freed only after it succeeded.
    if (node == nullptr || section == nullptr || node->Lists() == nullptr ||
        !SectionRing::Unlink(node->Lists()->m_lastSection, section))
        return false;
    DeleteSection(section);
    return true;
}

bool CZRXMLData::RemoveSection(CNode* node, const char* name)
{
    return RemoveSection(node, FindSection(node, name));
}

namespace {

// The first section of that name in the node's subtree in the order of the text.
template <typename PlaceOfSection>
CSection* XdbFindSectionBelow(CNode* node, std::string_view wanted, const PlaceOfSection& placeOf, CNode*& owner)
{
    CSection* const lastSection = node->LastSection();
    CSection* section = SectionRing::First(lastSection);
    // Tests the sections with at most the given number of children before them. section is shared
    // by all calls, so each call goes on where the last one stopped and no section is tested
    // twice.
    const auto matchUpTo = [&](uint32_t children) -> CSection* {
        for (; section != nullptr && placeOf(section) <= children; section = SectionRing::Next(lastSection, section)) {
            if (XdbSameNameNoCase(section->m_name, wanted)) {
                owner = node;
                return section;
            }
        }
        return nullptr;
    };
    // Before child number index come the sections whose place is not above index, then the child's
    // subtree. With children A and B and sections at places 0 and 1 the order is first section, A,
    // second section, B.
    uint32_t index = 0;
    for (CNode* child = NodeRing::First(node->LastChild()); child != nullptr;
         child = NodeRing::Next(node->LastChild(), child), ++index) {
        if (CSection* found = matchUpTo(index))
            return found;
        // owner is set at the level where the section is found and is passed up unchanged.
        if (CSection* found = XdbFindSectionBelow(child, wanted, placeOf, owner))
            return found;
    }
    // What is left stands after the last child.
    return matchUpTo(UINT32_MAX);
}

}  // namespace

CZRXMLData::CSection* CZRXMLData::FindSectionBelow(const char* name, CNode* start, CNode*& owner) const
{
    owner = nullptr;
    if (start == nullptr)
        start = GetRootNode();
    if (start == nullptr)
        return nullptr;
    return XdbFindSectionBelow(
        start, XdbSafeView(name), [this](const CSection* section) { return PlaceOf(section); }, owner);
}

// Replaces the section by a child node with the same name and entries at the same position in the
// text. The checks come before the first change, so a null result leaves the document as it was.
// After success the section pointer is invalid.
CZRXMLData::CNode* CZRXMLData::ConvertSectionToNode(CNode* node, CSection* section)
{
    if (node == nullptr || section == nullptr || node->Lists() == nullptr || !Holds(node) || DepthOf(node) >= kMaxDepth)
        return nullptr;
    CNodeLists& lists = ListsOf(node);
    // The section before it in the ring, to unlink it, and the child it comes after.
    CSection* previous = lists.m_lastSection;
    if (previous == nullptr)
        return nullptr;
    while (previous->m_next != section) {
        previous = previous->m_next;
        if (previous == lists.m_lastSection)
            return nullptr;  // not the node's
    }
    CNode* before = nullptr;
    // Finds the child the section follows: place 0 leaves before null, which inserts at the front,
    // and place 2 ends on the second child. Stopping at the last child keeps the walk from going
    // round the ring, and without children both sides are null and it ends at once.
    for (uint32_t i = 0, place = PlaceOf(section); i < place && before != lists.m_lastChild; ++i)
        before = before == nullptr ? NodeRing::First(lists.m_lastChild) : before->m_next;

    CNode* child = m_arena->New<CNode>();
    child->m_parent = node;
    ReplaceString(child->m_name, XdbSafeView(section->m_name));
    // The entries change owner without being copied, after EntriesFor has unpacked them if needed.
    // The section's own pointer is then cleared, or DeleteSection would free the entries the child
    // now holds.
    CEntry** entries = EntriesFor(section);
    if (*entries != nullptr) {
        ListsOf(child).m_lastEntry = *entries;
        *entries = nullptr;
    }
    NodeRing::InsertAfter(lists.m_lastChild, before, child);
    // What followed the section now follows the new child.
    CSection* const next = SectionRing::Next(lists.m_lastSection, section);
    // With child A and sections S and T both at place 1, converting S makes it the second child,
    // so T moves to 2. The successor is looked up while the section is still in its ring.
    if (next != nullptr)
        MovePlaces(node, next, 1);
    SectionRing::UnlinkAfter(lists.m_lastSection, previous);
    DeleteSection(section);
    return child;
}

bool CZRXMLData::HasSections(CNode* node) const
{
    return node != nullptr && node->LastSection() != nullptr;
}

POSITION CZRXMLData::GetFirstSectionPosition(CNode* node) const
{
    return node != nullptr ? SectionRing::ToPosition(SectionRing::First(node->LastSection())) : nullptr;
}

CZRXMLData::CSection* CZRXMLData::GetNextSection(CNode* node, POSITION& pos) const
{
    return node != nullptr && pos != nullptr ? SectionRing::Take(node->LastSection(), pos) : nullptr;
}

CString CZRXMLData::GetSectionName(CSection* section) const
{
    return section != nullptr ? XdbSafeText(section->m_name) : CString();
}

bool CZRXMLData::SetSectionName(CSection* section, const char* name)
{
    if (section == nullptr)
        return false;
    // Stores the name as it is, while AddSection replaces blanks by underscores.
    ReplaceString(section->m_name, XdbSafeView(name));
    return true;
}

bool CZRXMLData::AddSectionEntry(CSection* section, const char* name, const char* value)
{
    if (section == nullptr)
        return false;
    // EntriesFor unpacks the section first, as an entry can be appended to a ring but not to
    // packed bytes.
    MakeEntry(*EntriesFor(section), XdbSafeView(name), XdbSafeView(value));
    return true;
}

bool CZRXMLData::SetSectionEntry(CSection* section, const char* name, const char* value)
{
    return SetTyped(EntriesFor(section), name, XdbSafeText(value));
}

CString CZRXMLData::GetSectionEntry(CSection* section, const char* name, const char* defaultValue) const
{
    return GetIn(EntriesOf(section), name, defaultValue);
}

CZRXMLData::CEntry* CZRXMLData::FindSectionEntry(CSection* section, const char* name) const
{
    // Packed entries have no CEntry to return, so the lookup goes through EntriesOf, which unpacks
    // them although the method is const.
    return section != nullptr ? XdbFindEntryIn(*EntriesOf(section), name) : nullptr;
}

void CZRXMLData::RemoveSectionEntry(CSection* section, const char* name)
{
    if (section != nullptr)
        RemoveIn(*EntriesFor(section), name);
}

void CZRXMLData::RemoveSectionEntry(CSection* section, CEntry* entry)
{
    if (section != nullptr)
        RemoveEntryIn(*EntriesFor(section), entry);
}

bool CZRXMLData::HasSectionEntries(CSection* section) const
{
    // Each packed form and a ring with entries give a non-zero word, so the answer needs no
    // unpacking.
    return section != nullptr && section->Bits() != 0;
}

POSITION CZRXMLData::GetFirstSectionEntryPosition(CSection* section) const
{
    // The section is a ring from here on, so the positions stay usable for GetNextSectionEntry as
    // long as their entries are not removed.
    return section != nullptr ? EntryRing::ToPosition(EntryRing::First(*EntriesOf(section))) : nullptr;
}

CZRXMLData::CEntry* CZRXMLData::GetNextSectionEntry(CSection* section, POSITION& pos) const
{
    return section != nullptr && pos != nullptr ? EntryRing::Take(*EntriesOf(section), pos) : nullptr;
}
