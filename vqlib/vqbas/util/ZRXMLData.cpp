// The document model of CZRXMLData: nodes, entries, sections and the typed entry operations.
// The reader and the writer of the text form live in ZRXMLReader.cpp and ZRXMLWriter.cpp.
#include "vqlib/vqbas/util/ZRXMLData.h"

#include "vqlib/vqbas/util/ZREncoding.h"
#include "vqlib/vqbas/util/ZRString.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

using CEntry = CZRXMLData::CEntry;
using CNode = CZRXMLData::CNode;
using EntryList = CZRList<CEntry>;

constexpr size_t kGuidBytes = 16;

CString SafeText(const char* text)
{
    return CString(text != nullptr ? text : "");
}

// --- entry lists ----------------------------------------------------------------------------

POSITION FindPosition(const EntryList& list, const char* name)
{
    const CString wanted = SafeText(name);
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        const POSITION here = pos;
        if (list.GetNext(pos)->m_name.CompareNoCase(wanted) == 0)
            return here;
    }
    return nullptr;
}

CEntry* FindIn(const EntryList& list, const char* name)
{
    const POSITION pos = FindPosition(list, name);
    return pos != nullptr ? list.GetAt(pos) : nullptr;
}

void SetIn(EntryList& list, const char* name, const char* value)
{
    if (CEntry* entry = FindIn(list, name))
        entry->m_value = SafeText(value);
    else
        list.AddTail(new CEntry(SafeText(name), SafeText(value)));
}

CString GetIn(const EntryList& list, const char* name, const char* defaultValue)
{
    const CEntry* entry = FindIn(list, name);
    return entry != nullptr ? entry->m_value : SafeText(defaultValue);
}

void RemoveIn(EntryList& list, const char* name)
{
    if (const POSITION pos = FindPosition(list, name))
        list.DeleteAt(pos);
}

void RemoveEntryIn(EntryList& list, CEntry* entry)
{
    if (entry == nullptr)
        return;
    if (const POSITION pos = list.Find(entry))
        list.DeleteAt(pos);
}

// --- conversions ------------------------------------------------------------------------------

int ToInt(const CString& text)
{
    // atoi's meaning without its undefined overflow: the leading number, clamped to int.
    const long long value = std::strtoll(text, nullptr, 10);
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

ULONG ToULong(const CString& text, bool allowHex)
{
    const int base = allowHex && text.Find("0x") >= 0 ? 16 : 10;
    errno = 0;
    const unsigned long long value = std::strtoull(text, nullptr, base);
    if (errno == ERANGE || value > 0xFFFFFFFFull)
        return 0xFFFFFFFFu;  // as a 32-bit strtoul saturates
    return static_cast<ULONG>(value);
}

int64_t ToInt64(const CString& text)
{
    return static_cast<int64_t>(std::strtoll(text, nullptr, 10));
}

// "%g" in the "C" locale, whatever locale the program chose.
CString FormatDouble(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return CString(buffer, static_cast<int>(result.ptr - buffer));
}

// "%lf" scanning in the "C" locale: leading white space and a "+" skipped, then the longest
// number; false when there is none.
bool ParseDouble(const CString& text, double& value)
{
    const char* first = text.GetString();
    const char* last = first + text.GetLength();
    while (first < last && (*first == ' ' || (*first >= '\t' && *first <= '\r')))
        ++first;
    if (first < last && *first == '+' && (first + 1 == last || first[1] != '-'))
        ++first;
    double parsed = 0;
    const auto result = std::from_chars(first, last, parsed);
    if (result.ec == std::errc::invalid_argument || result.ptr == first)
        return false;
    value = parsed;  // out of range: from_chars leaves parsed alone; take the saturated form
    if (result.ec == std::errc::result_out_of_range)
        value = std::strtod(CString(first, static_cast<int>(result.ptr - first)), nullptr);
    return true;
}

CString HexOfBytes(const void* bytes, size_t size)
{
    static const char kHex[] = "0123456789ABCDEF";
    const auto* data = static_cast<const unsigned char*>(bytes);
    std::string text;
    text.reserve(size * 2);
    for (size_t i = size; i-- > 0;) {
        text += kHex[data[i] >> 4];
        text += kHex[data[i] & 0x0F];
    }
    return CString(std::move(text));
}

int UpperHexValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

// Exactly 2 x size hex digits, last byte first. Anything else leaves the buffer untouched.
bool BytesOfHex(const CString& value, void* bytes, size_t size)
{
    if (bytes == nullptr || value.IsEmpty() || static_cast<size_t>(value.GetLength()) != size * 2)
        return false;
    CString upper(value);
    upper.MakeUpper();
    std::vector<unsigned char> decoded(size);
    const int length = upper.GetLength();
    for (size_t i = 0; i < size; ++i) {
        const int at = length - 2 * static_cast<int>(i) - 2;
        const int high = UpperHexValue(upper.GetAt(at));
        const int low = UpperHexValue(upper.GetAt(at + 1));
        if (high < 0 || low < 0)
            return false;  // a damaged value reads as missing, not as some number
        decoded[i] = static_cast<unsigned char>(high << 4 | low);
    }
    std::memcpy(bytes, decoded.data(), size);
    return true;
}

void DWordToBytes(DWORD value, unsigned char (&bytes)[4])
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

DWORD DWordFromBytes(const unsigned char (&bytes)[4])
{
    DWORD value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<DWORD>(bytes[i]) << (8 * i);
    return value;
}

// Typed operations shared by nodes and sections; `list` is NULL for a missing owner.
struct TypedEntries {
    static bool SetInt(EntryList* list, const char* name, int value)
    {
        return Set(list, name, FormatString("%d", value));
    }
    static int GetInt(const EntryList* list, const char* name, int defaultValue)
    {
        return list == nullptr ? defaultValue : ToInt(GetIn(*list, name, FormatString("%d", defaultValue)));
    }
    static bool SetULong(EntryList* list, const char* name, ULONG value)
    {
        return Set(list, name, FormatString("%u", value));
    }
    static ULONG GetULong(const EntryList* list, const char* name, ULONG defaultValue, bool allowHex)
    {
        return list == nullptr ? defaultValue
                               : ToULong(GetIn(*list, name, FormatString("%u", defaultValue)), allowHex);
    }
    static bool SetInt64(EntryList* list, const char* name, int64_t value)
    {
        return Set(list, name, FormatString("%lld", static_cast<long long>(value)));
    }
    static int64_t GetInt64(const EntryList* list, const char* name, int64_t defaultValue)
    {
        return list == nullptr
                   ? defaultValue
                   : ToInt64(GetIn(*list, name, FormatString("%lld", static_cast<long long>(defaultValue))));
    }
    static bool SetDouble(EntryList* list, const char* name, double value)
    {
        return Set(list, name, FormatDouble(value));
    }
    static double GetDouble(const EntryList* list, const char* name, double defaultValue)
    {
        if (list == nullptr)
            return defaultValue;
        double value = defaultValue;
        const CString text = GetIn(*list, name, "");
        if (text.IsEmpty() || !ParseDouble(text, value))
            return defaultValue;
        return value;
    }
    static bool SetBinary(EntryList* list, const char* name, const void* bytes, size_t size)
    {
        if (bytes == nullptr && size > 0)
            return false;
        return Set(list, name, HexOfBytes(bytes, size));
    }
    static bool GetBinary(const EntryList* list, const char* name, void* bytes, size_t size)
    {
        return list != nullptr && BytesOfHex(GetIn(*list, name, ""), bytes, size);
    }
    static bool SetDWord(EntryList* list, const char* name, DWORD value)
    {
        unsigned char bytes[4];
        DWordToBytes(value, bytes);
        return SetBinary(list, name, bytes, sizeof bytes);
    }
    static DWORD GetDWord(const EntryList* list, const char* name, DWORD defaultValue)
    {
        unsigned char bytes[4];
        return GetBinary(list, name, bytes, sizeof bytes) ? DWordFromBytes(bytes) : defaultValue;
    }
    static void GetGuid(const EntryList* list, const char* name, void* guid, const void* defaultGuid)
    {
        if (guid == nullptr)
            return;
        if (GetBinary(list, name, guid, kGuidBytes))
            return;
        if (defaultGuid != nullptr)
            std::memmove(guid, defaultGuid, kGuidBytes);
        else
            std::memset(guid, 0, kGuidBytes);
    }
    static bool SetFormatV(EntryList* list, const char* name, const char* format, va_list args)
    {
        if (list == nullptr)
            return false;
        if (format == nullptr) {
            RemoveIn(*list, name);
            return true;
        }
        return Set(list, name, FormatStringV(format, args));
    }
    static bool Set(EntryList* list, const char* name, const CString& value)
    {
        if (list == nullptr)
            return false;
        SetIn(*list, name, value);
        return true;
    }
};

EntryList* EntriesOf(CNode* node)
{
    return node != nullptr ? &node->m_entries : nullptr;
}

EntryList* EntriesOf(CZRXMLData::CSection* section)
{
    return section != nullptr ? &section->m_entries : nullptr;
}

}  // namespace

// --- CNode ----------------------------------------------------------------------------------

CZRXMLData::CNode::~CNode()
{
    std::vector<CNode*> pending;
    const auto detachChildren = [&pending](CNode* node) {
        while (!node->m_children.IsEmpty())
            pending.push_back(node->m_children.Detach(node->m_children.GetHeadPosition()));
    };
    detachChildren(this);
    while (!pending.empty()) {
        CNode* node = pending.back();
        pending.pop_back();
        detachChildren(node);
        delete node;  // has no children left: no recursion
    }
}

// --- CStringStack ---------------------------------------------------------------------------

void CZRXMLData::CStringStack::Push(const CString& text)
{
    if (m_texts.GetCount() > m_limit)
        m_texts.RemoveTail();
    m_texts.AddHead(text);
}

CString CZRXMLData::CStringStack::Pop()
{
    return m_texts.IsEmpty() ? CString() : m_texts.RemoveHead();
}

// --- document -------------------------------------------------------------------------------

CZRXMLData::CZRXMLData() : m_version("1.0"), m_encoding("UTF-8") {}

CZRXMLData::~CZRXMLData() = default;

void CZRXMLData::Swap(CZRXMLData& other)
{
    CNode* mine = m_nodes.IsEmpty() ? nullptr : m_nodes.Detach(m_nodes.GetHeadPosition());
    CNode* theirs = other.m_nodes.IsEmpty() ? nullptr : other.m_nodes.Detach(other.m_nodes.GetHeadPosition());
    if (theirs != nullptr)
        m_nodes.AddTail(theirs);
    if (mine != nullptr)
        other.m_nodes.AddTail(mine);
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

CString CZRXMLData::MakeXMLTagName(const char* text)
{
    CString name = SafeText(text);
    name.Replace(' ', '_');
    return name;
}

int CZRXMLData::DepthOf(const CNode* node) const
{
    int depth = 0;
    for (; node != nullptr; node = node->m_parent)
        ++depth;
    return depth;
}

// --- nodes ----------------------------------------------------------------------------------

CZRXMLData::CNode* CZRXMLData::AddNode(CNode* parent, const char* name)
{
    if (parent == nullptr)
        parent = GetRootNode();
    if (parent == nullptr || DepthOf(parent) >= kMaxDepth)
        return nullptr;
    CNode* node = new CNode(parent, MakeXMLTagName(name));
    parent->m_children.AddTail(node);
    return node;
}

CZRXMLData::CNode* CZRXMLData::CreateNode(CNode* parent, const char* name)
{
    if (parent != nullptr)
        return AddNode(parent, name);
    if (HasNodes())
        return nullptr;
    CNode* root = new CNode(nullptr, MakeXMLTagName(name));
    m_nodes.AddTail(root);
    return root;
}

void CZRXMLData::RemoveNode(CNode* node)
{
    if (node == nullptr)
        return;
    if (node->m_parent == nullptr) {
        if (node == GetRootNode())
            Clear();
        return;
    }
    CZRList<CNode>& siblings = node->m_parent->m_children;
    if (const POSITION pos = siblings.Find(node))
        siblings.DeleteAt(pos);
}

CZRXMLData::CNode* CZRXMLData::FindNode(const char* name, CNode* start) const
{
    if (start == nullptr)
        start = GetRootNode();
    if (start == nullptr)
        return nullptr;
    if (start->m_name.CompareNoCase(SafeText(name)) == 0)
        return start;
    for (POSITION pos = start->m_children.GetHeadPosition(); pos != nullptr;) {
        if (CNode* found = FindNode(name, start->m_children.GetNext(pos)))
            return found;
    }
    return nullptr;
}

CZRXMLData::CNode* CZRXMLData::FindNodePath(const char* path, const char* separator, CNode* start) const
{
    CStringList parts;
    SplitToList(SafeText(path), SafeText(separator), parts);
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
    return node != nullptr ? node->m_children.GetHeadPosition() : nullptr;
}

CZRXMLData::CNode* CZRXMLData::GetNextChild(CNode* node, POSITION& pos) const
{
    return node != nullptr && pos != nullptr ? node->m_children.GetNext(pos) : nullptr;
}

INT_PTR CZRXMLData::GetChildCount(CNode* node) const
{
    return node != nullptr ? node->m_children.GetCount() : 0;
}

bool CZRXMLData::HasChildNodes(CNode* node) const
{
    return node != nullptr && !node->m_children.IsEmpty();
}

CZRXMLData::CNode* CZRXMLData::GetParentNode(CNode* node) const
{
    return node != nullptr ? node->m_parent : nullptr;
}

CString CZRXMLData::GetNodeName(CNode* node) const
{
    return node != nullptr ? node->m_name : CString();
}

CString CZRXMLData::GetNodeText(CNode* node) const
{
    return node != nullptr ? node->m_text : CString();
}

void CZRXMLData::SetNodeName(CNode* node, const char* name)
{
    if (node != nullptr)
        node->m_name = SafeText(name);
}

void CZRXMLData::SetNodeText(CNode* node, const char* text)
{
    if (node != nullptr)
        node->m_text = SafeText(text);
}

bool CZRXMLData::HasText(CNode* node) const
{
    return node != nullptr && !node->m_text.IsEmpty();
}

// --- entries of a node ----------------------------------------------------------------------

bool CZRXMLData::AddEntry(CNode* node, const char* name, const char* value)
{
    if (node == nullptr)
        return false;
    node->m_entries.AddTail(new CEntry(SafeText(name), SafeText(value)));
    return true;
}

bool CZRXMLData::SetEntry(CNode* node, const char* name, const char* value)
{
    return TypedEntries::Set(EntriesOf(node), name, SafeText(value));
}

CString CZRXMLData::GetEntry(CNode* node, const char* name, const char* defaultValue) const
{
    return node != nullptr ? GetIn(node->m_entries, name, defaultValue) : SafeText(defaultValue);
}

CZRXMLData::CEntry* CZRXMLData::FindEntry(CNode* node, const char* name) const
{
    return node != nullptr ? FindIn(node->m_entries, name) : nullptr;
}

void CZRXMLData::RemoveEntry(CNode* node, const char* name)
{
    if (node != nullptr)
        RemoveIn(node->m_entries, name);
}

void CZRXMLData::RemoveEntry(CNode* node, CEntry* entry)
{
    if (node != nullptr)
        RemoveEntryIn(node->m_entries, entry);
}

bool CZRXMLData::HasEntries(CNode* node) const
{
    return node != nullptr && !node->m_entries.IsEmpty();
}

POSITION CZRXMLData::GetFirstEntryPosition(CNode* node) const
{
    return node != nullptr ? node->m_entries.GetHeadPosition() : nullptr;
}

CZRXMLData::CEntry* CZRXMLData::GetNextEntry(CNode* node, POSITION& pos) const
{
    return node != nullptr && pos != nullptr ? node->m_entries.GetNext(pos) : nullptr;
}

CString CZRXMLData::GetEntryName(CEntry* entry) const
{
    return entry != nullptr ? entry->m_name : CString();
}

CString CZRXMLData::GetEntryValue(CEntry* entry, const char* defaultValue) const
{
    return entry != nullptr ? entry->m_value : SafeText(defaultValue);
}

bool CZRXMLData::SetEntryName(CEntry* entry, const char* name)
{
    if (entry == nullptr)
        return false;
    entry->m_name = SafeText(name);
    return true;
}

bool CZRXMLData::SetEntryValue(CEntry* entry, const char* value)
{
    if (entry == nullptr)
        return false;
    entry->m_value = SafeText(value);
    return true;
}

bool CZRXMLData::SetEntryInt(CNode* node, const char* name, int value)
{
    return TypedEntries::SetInt(EntriesOf(node), name, value);
}

int CZRXMLData::GetEntryInt(CNode* node, const char* name, int defaultValue) const
{
    return TypedEntries::GetInt(EntriesOf(node), name, defaultValue);
}

bool CZRXMLData::SetEntryULong(CNode* node, const char* name, ULONG value)
{
    return TypedEntries::SetULong(EntriesOf(node), name, value);
}

ULONG CZRXMLData::GetEntryULong(CNode* node, const char* name, ULONG defaultValue) const
{
    return TypedEntries::GetULong(EntriesOf(node), name, defaultValue, true);
}

bool CZRXMLData::SetEntryInt64(CNode* node, const char* name, int64_t value)
{
    return TypedEntries::SetInt64(EntriesOf(node), name, value);
}

int64_t CZRXMLData::GetEntryInt64(CNode* node, const char* name, int64_t defaultValue) const
{
    return TypedEntries::GetInt64(EntriesOf(node), name, defaultValue);
}

bool CZRXMLData::SetEntryDouble(CNode* node, const char* name, double value)
{
    return TypedEntries::SetDouble(EntriesOf(node), name, value);
}

double CZRXMLData::GetEntryDouble(CNode* node, const char* name, double defaultValue) const
{
    return TypedEntries::GetDouble(EntriesOf(node), name, defaultValue);
}

bool CZRXMLData::SetEntryString(CNode* node, const char* name, const char* value)
{
    return SetEntry(node, name, value);
}

CString CZRXMLData::GetEntryString(CNode* node, const char* name, const char* defaultValue) const
{
    return GetEntry(node, name, defaultValue);
}

bool CZRXMLData::SetEntryBinary(CNode* node, const char* name, const void* bytes, size_t size)
{
    return TypedEntries::SetBinary(EntriesOf(node), name, bytes, size);
}

bool CZRXMLData::GetEntryBinary(CNode* node, const char* name, void* bytes, size_t size) const
{
    return TypedEntries::GetBinary(EntriesOf(node), name, bytes, size);
}

bool CZRXMLData::SetEntryDWord(CNode* node, const char* name, DWORD value)
{
    return TypedEntries::SetDWord(EntriesOf(node), name, value);
}

DWORD CZRXMLData::GetEntryDWord(CNode* node, const char* name, DWORD defaultValue) const
{
    return TypedEntries::GetDWord(EntriesOf(node), name, defaultValue);
}

bool CZRXMLData::SetEntryGUID(CNode* node, const char* name, const void* guid)
{
    return guid != nullptr && TypedEntries::SetBinary(EntriesOf(node), name, guid, kGuidBytes);
}

void CZRXMLData::GetEntryGUID(CNode* node, const char* name, void* guid, const void* defaultGuid) const
{
    TypedEntries::GetGuid(EntriesOf(node), name, guid, defaultGuid);
}

bool CZRXMLData::SetEntryFormat(CNode* node, const char* name, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const bool result = SetEntryFormatV(node, name, format, args);
    va_end(args);
    return result;
}

bool CZRXMLData::SetEntryFormatV(CNode* node, const char* name, const char* format, va_list args)
{
    return TypedEntries::SetFormatV(EntriesOf(node), name, format, args);
}

// --- sections -------------------------------------------------------------------------------

CZRXMLData::CSection* CZRXMLData::AddSection(CNode* node, const char* name)
{
    if (node == nullptr)
        return nullptr;
    CSection* section = new CSection(MakeXMLTagName(name));
    node->m_sections.AddTail(section);
    return section;
}

CZRXMLData::CSection* CZRXMLData::FindSection(CNode* node, const char* name) const
{
    if (node == nullptr)
        return nullptr;
    const CString wanted = SafeText(name);
    for (POSITION pos = node->m_sections.GetHeadPosition(); pos != nullptr;) {
        CSection* section = node->m_sections.GetNext(pos);
        if (section->m_name.CompareNoCase(wanted) == 0)
            return section;
    }
    return nullptr;
}

bool CZRXMLData::RemoveSection(CNode* node, CSection* section)
{
    if (node == nullptr || section == nullptr)
        return false;
    const POSITION pos = node->m_sections.Find(section);
    if (pos == nullptr)
        return false;
    node->m_sections.DeleteAt(pos);
    return true;
}

bool CZRXMLData::RemoveSection(CNode* node, const char* name)
{
    return RemoveSection(node, FindSection(node, name));
}

bool CZRXMLData::HasSections(CNode* node) const
{
    return node != nullptr && !node->m_sections.IsEmpty();
}

POSITION CZRXMLData::GetFirstSectionPosition(CNode* node) const
{
    return node != nullptr ? node->m_sections.GetHeadPosition() : nullptr;
}

CZRXMLData::CSection* CZRXMLData::GetNextSection(CNode* node, POSITION& pos) const
{
    return node != nullptr && pos != nullptr ? node->m_sections.GetNext(pos) : nullptr;
}

CString CZRXMLData::GetSectionName(CSection* section) const
{
    return section != nullptr ? section->m_name : CString();
}

bool CZRXMLData::SetSectionName(CSection* section, const char* name)
{
    if (section == nullptr)
        return false;
    section->m_name = SafeText(name);
    return true;
}

bool CZRXMLData::AddSectionEntry(CSection* section, const char* name, const char* value)
{
    if (section == nullptr)
        return false;
    section->m_entries.AddTail(new CEntry(SafeText(name), SafeText(value)));
    return true;
}

bool CZRXMLData::SetSectionEntry(CSection* section, const char* name, const char* value)
{
    return TypedEntries::Set(EntriesOf(section), name, SafeText(value));
}

CString CZRXMLData::GetSectionEntry(CSection* section, const char* name, const char* defaultValue) const
{
    return section != nullptr ? GetIn(section->m_entries, name, defaultValue) : SafeText(defaultValue);
}

CZRXMLData::CEntry* CZRXMLData::FindSectionEntry(CSection* section, const char* name) const
{
    return section != nullptr ? FindIn(section->m_entries, name) : nullptr;
}

void CZRXMLData::RemoveSectionEntry(CSection* section, const char* name)
{
    if (section != nullptr)
        RemoveIn(section->m_entries, name);
}

void CZRXMLData::RemoveSectionEntry(CSection* section, CEntry* entry)
{
    if (section != nullptr)
        RemoveEntryIn(section->m_entries, entry);
}

bool CZRXMLData::HasSectionEntries(CSection* section) const
{
    return section != nullptr && !section->m_entries.IsEmpty();
}

POSITION CZRXMLData::GetFirstSectionEntryPosition(CSection* section) const
{
    return section != nullptr ? section->m_entries.GetHeadPosition() : nullptr;
}

CZRXMLData::CEntry* CZRXMLData::GetNextSectionEntry(CSection* section, POSITION& pos) const
{
    return section != nullptr && pos != nullptr ? section->m_entries.GetNext(pos) : nullptr;
}

bool CZRXMLData::SetSectionEntryInt(CSection* section, const char* name, int value)
{
    return TypedEntries::SetInt(EntriesOf(section), name, value);
}

int CZRXMLData::GetSectionEntryInt(CSection* section, const char* name, int defaultValue) const
{
    return TypedEntries::GetInt(EntriesOf(section), name, defaultValue);
}

bool CZRXMLData::SetSectionEntryULong(CSection* section, const char* name, ULONG value)
{
    return TypedEntries::SetULong(EntriesOf(section), name, value);
}

ULONG CZRXMLData::GetSectionEntryULong(CSection* section, const char* name, ULONG defaultValue) const
{
    return TypedEntries::GetULong(EntriesOf(section), name, defaultValue, false);
}

bool CZRXMLData::SetSectionEntryInt64(CSection* section, const char* name, int64_t value)
{
    return TypedEntries::SetInt64(EntriesOf(section), name, value);
}

int64_t CZRXMLData::GetSectionEntryInt64(CSection* section, const char* name, int64_t defaultValue) const
{
    return TypedEntries::GetInt64(EntriesOf(section), name, defaultValue);
}

bool CZRXMLData::SetSectionEntryDouble(CSection* section, const char* name, double value)
{
    return TypedEntries::SetDouble(EntriesOf(section), name, value);
}

double CZRXMLData::GetSectionEntryDouble(CSection* section, const char* name, double defaultValue) const
{
    return TypedEntries::GetDouble(EntriesOf(section), name, defaultValue);
}

bool CZRXMLData::SetSectionEntryString(CSection* section, const char* name, const char* value)
{
    return SetSectionEntry(section, name, value);
}

CString CZRXMLData::GetSectionEntryString(CSection* section, const char* name, const char* defaultValue) const
{
    return GetSectionEntry(section, name, defaultValue);
}

bool CZRXMLData::SetSectionEntryBinary(CSection* section, const char* name, const void* bytes, size_t size)
{
    return TypedEntries::SetBinary(EntriesOf(section), name, bytes, size);
}

bool CZRXMLData::GetSectionEntryBinary(CSection* section, const char* name, void* bytes, size_t size) const
{
    return TypedEntries::GetBinary(EntriesOf(section), name, bytes, size);
}

bool CZRXMLData::SetSectionEntryDWord(CSection* section, const char* name, DWORD value)
{
    return TypedEntries::SetDWord(EntriesOf(section), name, value);
}

DWORD CZRXMLData::GetSectionEntryDWord(CSection* section, const char* name, DWORD defaultValue) const
{
    return TypedEntries::GetDWord(EntriesOf(section), name, defaultValue);
}

bool CZRXMLData::SetSectionEntryGUID(CSection* section, const char* name, const void* guid)
{
    return guid != nullptr && TypedEntries::SetBinary(EntriesOf(section), name, guid, kGuidBytes);
}

void CZRXMLData::GetSectionEntryGUID(CSection* section, const char* name, void* guid, const void* defaultGuid) const
{
    TypedEntries::GetGuid(EntriesOf(section), name, guid, defaultGuid);
}

bool CZRXMLData::SetSectionEntryFormat(CSection* section, const char* name, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const bool result = SetSectionEntryFormatV(section, name, format, args);
    va_end(args);
    return result;
}

bool CZRXMLData::SetSectionEntryFormatV(CSection* section, const char* name, const char* format, va_list args)
{
    return TypedEntries::SetFormatV(EntriesOf(section), name, format, args);
}
