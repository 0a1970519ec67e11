// The writer of the ".xdb" text: the declaration line, then the root node with one tab per
// level and CR LF line ends. Nothing is escaped, so before a text is handed out it is read
// back with the reader and compared with the document; a document that would not come back
// unchanged is refused with the reason.
#include "vqlib/vqbas/util/ZRXMLData.h"

#include "platform/core/Unicode.h"
#include "vqlib/vqbas/util/ZREncoding.h"
#include "vqlib/vqbas/util/ZRString.h"

#include <string>
#include <string_view>

namespace {

using CNode = CZRXMLData::CNode;
using CSection = CZRXMLData::CSection;
using CEntry = CZRXMLData::CEntry;

const char kHeader[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
// Bytes reserved for the text of a document up front (typical configuration files fit).
constexpr size_t kTextReserve = 131072;

bool HasAnyOf(std::string_view text, std::string_view characters)
{
    return text.find_first_of(characters) != std::string_view::npos;
}

// A readable path of a node for error texts ("Korvel\System_4700\PWD").
CString NodePath(const CNode* node)
{
    CString path;
    for (; node != nullptr; node = node->m_parent)
        path = path.IsEmpty() ? node->m_name : node->m_name + "\\" + path;
    return path;
}

}  // namespace

class CZRXMLWriter {
public:
    static std::string MakeIndent(int depth) { return std::string(static_cast<size_t>(depth), '\t'); }
    static void WriteNode(const CNode* node, std::string& out, int depth);
    // The first element that the text cannot hold, described for the user; empty when none.
    static CString FindUnwritable(const CNode* node, int depth);
    // True when both trees are equal in every name, text, entry and section.
    static bool Equal(const CNode* a, const CNode* b);

private:
    static void WriteEntries(const CZRList<CEntry>& entries, std::string& out, int depth);
    static CString CheckEntries(const CZRList<CEntry>& entries, const CString& owner);
    static bool EqualEntries(const CZRList<CEntry>& a, const CZRList<CEntry>& b);
};

void CZRXMLWriter::WriteEntries(const CZRList<CEntry>& entries, std::string& out, int depth)
{
    for (POSITION pos = entries.GetHeadPosition(); pos != nullptr;) {
        const CEntry* entry = entries.GetNext(pos);
        out += "\r\n";
        out += MakeIndent(depth);
        out += entry->m_name.View();
        out += "=\"";
        out += entry->m_value.View();
        out += "\" ";
    }
}

void CZRXMLWriter::WriteNode(const CNode* node, std::string& out, int depth)
{
    const bool hasChildren = !node->m_children.IsEmpty();
    const bool hasText = !node->m_text.IsEmpty();
    out += MakeIndent(depth);
    out += '<';
    out += node->m_name.View();
    if (!node->m_entries.IsEmpty()) {
        WriteEntries(node->m_entries, out, depth + 1);
        out += "\r\n";
        out += MakeIndent(depth);
        out += ">\r\n";
    } else {
        out += hasText && !hasChildren ? ">" : ">\r\n";
    }
    if (hasText) {
        if (hasChildren) {
            out += MakeIndent(depth + 1);
            out += node->m_text.View();
            out += "\r\n";
        } else {
            out += node->m_text.View();
        }
    }
    for (POSITION pos = node->m_sections.GetHeadPosition(); pos != nullptr;) {
        const CSection* section = node->m_sections.GetNext(pos);
        out += MakeIndent(depth + 1);
        out += '<';
        out += section->m_name.View();
        out += ' ';
        WriteEntries(section->m_entries, out, depth + 2);
        out += "\r\n";
        out += MakeIndent(depth + 1);
        out += "/>\r\n";
    }
    for (POSITION pos = node->m_children.GetHeadPosition(); pos != nullptr;)
        WriteNode(node->m_children.GetNext(pos), out, depth + 1);
    if (hasChildren || !hasText)
        out += MakeIndent(depth);
    out += "</";
    out += node->m_name.View();
    out += ">\r\n";
}

CString CZRXMLWriter::CheckEntries(const CZRList<CEntry>& entries, const CString& owner)
{
    for (POSITION pos = entries.GetHeadPosition(); pos != nullptr;) {
        const CEntry* entry = entries.GetNext(pos);
        if (!CZRXMLData::IsWritableName(entry->m_name))
            return "The name of entry '" + entry->m_name + "' of " + owner +
                   " holds a blank, a line break or one of < > \" = / which the .xdb format cannot hold.";
        if (!CZRXMLData::IsWritableValue(entry->m_value))
            return "The value of entry '" + entry->m_name + "' of " + owner +
                   " holds a quotation mark, a tab, a line break, \"/>\" or bytes that are not UTF-8 text, "
                   "which the .xdb format cannot hold.";
    }
    return CString();
}

CString CZRXMLWriter::FindUnwritable(const CNode* node, int depth)
{
    const CString owner = "node '" + NodePath(node) + "'";
    if (depth > CZRXMLData::kMaxDepth)
        return FormatString("The %s lies deeper than %d levels, more than the .xdb format can hold.",
                            owner.GetString(), CZRXMLData::kMaxDepth);
    if (!CZRXMLData::IsWritableName(node->m_name))
        return "The name of " + owner +
               " is empty or holds a blank, a line break or one of < > \" = / which the .xdb format cannot hold.";
    if (!CZRXMLData::IsWritableText(node->m_text))
        return "The text of " + owner +
               " holds < or a quotation mark, a tab or a line break, starts with / or a blank or ends with a blank, "
               "which the .xdb format cannot hold.";
    CString problem = CheckEntries(node->m_entries, owner);
    if (!problem.IsEmpty())
        return problem;
    for (POSITION pos = node->m_sections.GetHeadPosition(); pos != nullptr;) {
        const CSection* section = node->m_sections.GetNext(pos);
        const CString sectionOwner = "section '" + section->m_name + "' of " + owner;
        if (!CZRXMLData::IsWritableName(section->m_name))
            return "The name of " + sectionOwner + " cannot be held by the .xdb format.";
        problem = CheckEntries(section->m_entries, sectionOwner);
        if (!problem.IsEmpty())
            return problem;
    }
    for (POSITION pos = node->m_children.GetHeadPosition(); pos != nullptr;) {
        problem = FindUnwritable(node->m_children.GetNext(pos), depth + 1);
        if (!problem.IsEmpty())
            return problem;
    }
    return CString();
}

bool CZRXMLWriter::EqualEntries(const CZRList<CEntry>& a, const CZRList<CEntry>& b)
{
    if (a.GetCount() != b.GetCount())
        return false;
    for (POSITION pa = a.GetHeadPosition(), pb = b.GetHeadPosition(); pa != nullptr;) {
        const CEntry* x = a.GetNext(pa);
        const CEntry* y = b.GetNext(pb);
        if (x->m_name != y->m_name || x->m_value != y->m_value)
            return false;
    }
    return true;
}

bool CZRXMLWriter::Equal(const CNode* a, const CNode* b)
{
    if (a->m_name != b->m_name || a->m_text != b->m_text || !EqualEntries(a->m_entries, b->m_entries) ||
        a->m_sections.GetCount() != b->m_sections.GetCount() || a->m_children.GetCount() != b->m_children.GetCount())
        return false;
    for (POSITION pa = a->m_sections.GetHeadPosition(), pb = b->m_sections.GetHeadPosition(); pa != nullptr;) {
        const CSection* x = a->m_sections.GetNext(pa);
        const CSection* y = b->m_sections.GetNext(pb);
        if (x->m_name != y->m_name || !EqualEntries(x->m_entries, y->m_entries))
            return false;
    }
    for (POSITION pa = a->m_children.GetHeadPosition(), pb = b->m_children.GetHeadPosition(); pa != nullptr;) {
        if (!Equal(a->m_children.GetNext(pa), b->m_children.GetNext(pb)))
            return false;
    }
    return true;
}

bool CZRXMLData::IsWritableName(const char* name)
{
    const std::string_view text(name != nullptr ? name : "");
    return !text.empty() && !HasAnyOf(text, " \t\r\n<>\"=/") && text.front() != '!' && text.front() != '?' &&
           platform::IsValidUtf8(text);
}

bool CZRXMLData::IsWritableValue(const char* value)
{
    const std::string_view text(value != nullptr ? value : "");
    return !HasAnyOf(text, "\"\t\r\n") && text.find("/>") == std::string_view::npos && platform::IsValidUtf8(text);
}

bool CZRXMLData::IsWritableText(const char* text)
{
    const std::string_view view(text != nullptr ? text : "");
    if (view.empty())
        return true;
    return !HasAnyOf(view, "<\"\t\r\n") && view.front() != ' ' && view.back() != ' ' && view.front() != '/' &&
           !view.starts_with("!>") && platform::IsValidUtf8(view);
}

bool CZRXMLData::GetText(CString& text, int omitHeader) const
{
    const CNode* root = GetRootNode();
    if (root == nullptr) {
        m_errorText = "The document is empty.";
        return false;
    }
    std::string out;
    out.reserve(kTextReserve);
    if (omitHeader != 1)
        out += kHeader;
    CZRXMLWriter::WriteNode(root, out, 0);
    // Read it back: only a text that gives the same document again may leave here.
    CZRXMLData check;
    const bool same = platform::IsValidUtf8(out) && check.Parse(out.c_str()) && check.GetRootNode() != nullptr &&
                      CZRXMLWriter::Equal(root, check.GetRootNode());
    CString problem;
    if (!same) {
        problem = CZRXMLWriter::FindUnwritable(root, 1);
        if (problem.IsEmpty())
            problem = "The document cannot be written so that it reads back unchanged.";
    }
    if (!problem.IsEmpty()) {
        m_errorText = problem;
        return false;
    }
    out.shrink_to_fit();
    text = CString(std::move(out));
    return true;
}

bool CZRXMLData::GetTextW(CStringW& text, int omitHeader) const
{
    CString narrow;
    if (!GetText(narrow, omitHeader)) {
        text.Empty();
        return false;
    }
    text = CStringW(platform::Utf8ToUtf16(narrow.View()));
    return true;
}

bool CZRXMLData::SaveToFile(const char* path) const
{
    CString text;
    if (!GetText(text, 0))
        return false;
    if (!WriteTextFile(path, text, ZR_ENCODING_ANSI)) {
        m_errorText = FormatString("Cannot write the file '%s': %s", path != nullptr ? path : "",
                                   platform::ErrorText(GetLastError()).c_str());
        return false;
    }
    return true;
}
