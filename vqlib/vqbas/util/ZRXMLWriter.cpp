// The writer of the ".xdb" text: the declaration line, then the root node with one tab per
// level and CR LF line ends. Nothing is escaped, so before a text is handed out it is read
// back with the reader and compared with the document; a document that would not come back
// unchanged is refused with the reason. The text is measured first and built in one piece, and
// the check compares while it reads, so a text costs its own size and no second document.
#include "vqlib/vqbas/util/ZRXMLData.h"

#include "platform/core/Unicode.h"
#include "vqlib/vqbas/util/ZREncoding.h"
#include "vqlib/vqbas/util/ZRString.h"
#include "vqlib/vqbas/util/internal/ZRXMLReadBack.h"
#include "vqlib/vqbas/util/internal/ZRXMLRing.h"

#include <string>
#include <string_view>

namespace {

using CNode = CZRXMLData::CNode;
using CSection = CZRXMLData::CSection;
using CEntry = CZRXMLData::CEntry;

using EntryRing = CZRXMLRing<CEntry>;
using NodeRing = CZRXMLRing<CNode>;
using SectionRing = CZRXMLRing<CSection>;

const char kHeader[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

// A string of the document; NULL is "".
std::string_view XdbText(const char* text)
{
    return text != nullptr ? std::string_view(text) : std::string_view();
}

bool HasAnyOf(std::string_view text, std::string_view characters)
{
    return text.find_first_of(characters) != std::string_view::npos;
}

// A readable path of a node for error texts ("Korvel\System_4700\PWD").
CString NodePath(const CNode* node)
{
    CString path;
    for (; node != nullptr; node = node->m_parent)
        path = path.IsEmpty() ? CString(node->m_name) : CString(node->m_name) + "\\" + path;
    return path;
}

// Where the writer puts its text: counting the bytes, or the text itself.
class CByteCounter {
public:
    void Append(std::string_view text) { m_size += text.size(); }
    void Append(char) { ++m_size; }
    void AppendTabs(int count) { m_size += static_cast<size_t>(count); }
    size_t Size() const { return m_size; }

private:
    size_t m_size = 0;
};

class CTextOut {
public:
    explicit CTextOut(std::string& text) : m_text(text) {}
    void Append(std::string_view text) { m_text.append(text); }
    void Append(char ch) { m_text += ch; }
    void AppendTabs(int count) { m_text.append(static_cast<size_t>(count), '\t'); }

private:
    std::string& m_text;
};

}  // namespace

class CZRXMLWriter {
public:
    template <typename Out>
    static void WriteNode(const CNode* node, Out& out, int depth);
    // The first element that the text cannot hold, described for the user; empty when none.
    static CString FindUnwritable(const CNode* node, int depth);

private:
    template <typename Out>
    static void WriteEntries(const CEntry* last, Out& out, int depth);
    static CString CheckEntries(const CEntry* last, const CString& owner);
};

template <typename Out>
void CZRXMLWriter::WriteEntries(const CEntry* last, Out& out, int depth)
{
    for (const CEntry* entry = last != nullptr ? last->m_next : nullptr; entry != nullptr;
         entry = EntryRing::Next(last, entry)) {
        out.Append("\r\n");
        out.AppendTabs(depth);
        out.Append(XdbText(entry->m_name));
        out.Append("=\"");
        out.Append(XdbText(entry->m_value));
        out.Append("\" ");
    }
}

template <typename Out>
void CZRXMLWriter::WriteNode(const CNode* node, Out& out, int depth)
{
    const bool hasChildren = node->LastChild() != nullptr;
    const bool hasText = node->Text() != nullptr;
    out.AppendTabs(depth);
    out.Append('<');
    out.Append(XdbText(node->m_name));
    if (node->LastEntry() != nullptr) {
        WriteEntries(node->LastEntry(), out, depth + 1);
        out.Append("\r\n");
        out.AppendTabs(depth);
        out.Append(">\r\n");
    } else {
        out.Append(hasText && !hasChildren ? ">" : ">\r\n");
    }
    if (hasText) {
        if (hasChildren) {
            out.AppendTabs(depth + 1);
            out.Append(XdbText(node->Text()));
            out.Append("\r\n");
        } else {
            out.Append(XdbText(node->Text()));
        }
    }
    for (const CSection* section = SectionRing::First(node->LastSection()); section != nullptr;
         section = SectionRing::Next(node->LastSection(), section)) {
        out.AppendTabs(depth + 1);
        out.Append('<');
        out.Append(XdbText(section->m_name));
        out.Append(' ');
        WriteEntries(section->m_lastEntry, out, depth + 2);
        out.Append("\r\n");
        out.AppendTabs(depth + 1);
        out.Append("/>\r\n");
    }
    for (const CNode* child = NodeRing::First(node->LastChild()); child != nullptr;
         child = NodeRing::Next(node->LastChild(), child))
        WriteNode(child, out, depth + 1);
    if (hasChildren || !hasText)
        out.AppendTabs(depth);
    out.Append("</");
    out.Append(XdbText(node->m_name));
    out.Append(">\r\n");
}

CString CZRXMLWriter::CheckEntries(const CEntry* last, const CString& owner)
{
    for (const CEntry* entry = last != nullptr ? last->m_next : nullptr; entry != nullptr;
         entry = EntryRing::Next(last, entry)) {
        if (!CZRXMLData::IsWritableName(entry->m_name))
            return "The name of entry '" + CString(entry->m_name) + "' of " + owner +
                   " holds a blank, a line break or one of < > \" = / which the .xdb format cannot hold.";
        if (!CZRXMLData::IsWritableValue(entry->m_value))
            return "The value of entry '" + CString(entry->m_name) + "' of " + owner +
                   " holds a quotation mark, a tab, a line break, \"/>\" or bytes that are not UTF-8 text, "
                   "which the .xdb format cannot hold.";
    }
    return CString();
}

CString CZRXMLWriter::FindUnwritable(const CNode* node, int depth)
{
    const CString owner = "node '" + NodePath(node) + "'";
    if (depth > CZRXMLData::kMaxDepth)
        return FormatString("The %s lies deeper than %d levels, more than the .xdb format can hold.", owner.GetString(),
                            CZRXMLData::kMaxDepth);
    if (!CZRXMLData::IsWritableName(node->m_name))
        return "The name of " + owner +
               " is empty or holds a blank, a line break or one of < > \" = / which the .xdb format cannot hold.";
    if (!CZRXMLData::IsWritableText(node->Text()))
        return "The text of " + owner +
               " holds < or a quotation mark, a tab or a line break, starts with / or a blank or ends with a blank, "
               "which the .xdb format cannot hold.";
    CString problem = CheckEntries(node->LastEntry(), owner);
    if (!problem.IsEmpty())
        return problem;
    for (const CSection* section = SectionRing::First(node->LastSection()); section != nullptr;
         section = SectionRing::Next(node->LastSection(), section)) {
        const CString sectionOwner = "section '" + CString(section->m_name) + "' of " + owner;
        if (!CZRXMLData::IsWritableName(section->m_name))
            return "The name of " + sectionOwner + " cannot be held by the .xdb format.";
        problem = CheckEntries(section->m_lastEntry, sectionOwner);
        if (!problem.IsEmpty())
            return problem;
    }
    for (const CNode* child = NodeRing::First(node->LastChild()); child != nullptr;
         child = NodeRing::Next(node->LastChild(), child)) {
        problem = FindUnwritable(child, depth + 1);
        if (!problem.IsEmpty())
            return problem;
    }
    return CString();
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
    const std::string_view header = omitHeader != 1 ? std::string_view(kHeader) : std::string_view();
    CByteCounter counter;
    CZRXMLWriter::WriteNode(root, counter, 0);
    std::string out;
    out.reserve(header.size() + counter.Size());
    out += header;
    CTextOut writer(out);
    CZRXMLWriter::WriteNode(root, writer, 0);
    // Read it back: only a text that gives the same document again may leave here.
    if (!platform::IsValidUtf8(out) || !zrxml::ReadsBackAs(out, *root)) {
        m_errorText = CZRXMLWriter::FindUnwritable(root, 1);
        if (m_errorText.IsEmpty())
            m_errorText = "The document cannot be written so that it reads back unchanged.";
        return false;
    }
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
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_TOO_LARGE)
            m_errorText = FormatString("The file '%s' is not written: its text would be %d bytes, more than the %d "
                                       "bytes that can be read back.",
                                       path, text.GetLength(), static_cast<int>(kZRMaxTextFileBytes));
        else
            m_errorText = FormatString("Cannot write the file '%s': %s", path != nullptr ? path : "",
                                       platform::ErrorText(error).c_str());
        return false;
    }
    return true;
}
