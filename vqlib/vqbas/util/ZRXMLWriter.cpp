// The writer of the ".xdb" text: the declaration line, then the root node with one tab per
// level and CR LF line ends. Values and texts are escaped where XML needs it (a value's "&", "<",
// quotation mark, tab and line breaks; a text's "&", "<", ">" and carriage return). Before a
// text is handed out it is read back as Parse reads it and compared with the document. A
// document that is no XML (names such as "4", an entry name twice) is read back in the store's
// dialect, which decodes no reference: it is written again without escaping, as the dialect
// has it. A document that would not come back unchanged either way is refused with the reason. The text is measured
// first and built in one piece, and the check compares while it reads, so a text costs its own
// size and no second document.
#include "vqlib/vqbas/util/ZRXMLData.h"

#include "platform/core/Unicode.h"
#include "vqlib/vqbas/util/ZREncoding.h"
#include "vqlib/vqbas/util/ZRString.h"
#include "vqlib/vqbas/util/internal/ZRXMLReadBack.h"
#include "vqlib/vqbas/util/internal/ZRXMLRing.h"
#include "vqlib/vqbas/util/internal/ZRXMLSyntax.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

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

// A name the .xdb text can hold: XML names, and the names of the store's own dialect that are
// none ("4", "100", "A&B"), which it writes as they are; no blank, '<', '>', '"', '=' or '/'.
bool IsDialectName(std::string_view name)
{
    return !name.empty() && name.find_first_of(" \t\r\n<>\"=/") == std::string_view::npos && name.front() != '!' &&
           name.front() != '?' && platform::IsValidUtf8(name);
}

// What a value or a text is written as: the characters that need it as references.
struct CEscapes {
    const char* value;
    const char* text;
};
constexpr CEscapes kXmlEscapes = {"&<\"\t\n\r", "&<>\r"};
constexpr CEscapes kDialectEscapes = {"", ""};
// What the dialect's reading changes or takes for markup in a value and in a text.
const char kDialectValueMarks[] = "\"\t\n\r";
const char kDialectTextMarks[] = "<\"\t\n\r";
const char kDialectCannotHold[] =
    " holds a quotation mark, tab or line break (or, in a text, a '<' or a leading '/' or '!>'), which a "
    "store with names that are no XML names cannot hold.";

std::string_view EscapeOf(char ch)
{
    switch (ch) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '"':
        return "&quot;";
    case '\t':
        return "&#9;";
    case '\n':
        return "&#10;";
    case '\r':
        return "&#13;";
    default:
        return {};
    }
}

template <typename Out>
void AppendEscaped(Out& out, std::string_view text, const char* specials)
{
    if (*specials == '\0') {
        out.Append(text);
        return;
    }
    for (size_t special = text.find_first_of(specials); special != std::string_view::npos;
         special = text.find_first_of(specials)) {
        out.Append(text.substr(0, special));
        out.Append(EscapeOf(text[special]));
        text.remove_prefix(special + 1);
    }
    out.Append(text);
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
    static void WriteNode(const CZRXMLData& document, const CNode* node, Out& out, int depth, const CEscapes& escapes);
    // The first element that the text cannot hold, described for the user; empty when none.
    // `dialect`: what the unescaped dialect cannot hold, too.
    static CString FindUnwritable(const CNode* node, int depth, bool dialect);
    // The text of the whole document, read back as Parse reads it; false when it comes back
    // otherwise. `asXml`: whether it was read as XML.
    static bool WriteChecked(const CZRXMLData& document, std::string_view header, const CEscapes& escapes,
                             std::string& text, bool& asXml);

private:
    template <typename Out>
    static void WriteEntries(CZRXMLData::CEntryCursor entries, Out& out, int depth, const CEscapes& escapes);
    template <typename Out>
    static void WriteSection(const CSection* section, Out& out, int depth, const CEscapes& escapes);
    static CString CheckEntries(CZRXMLData::CEntryCursor entries, const CString& owner, bool dialect);
};

template <typename Out>
void CZRXMLWriter::WriteEntries(CZRXMLData::CEntryCursor entries, Out& out, int depth, const CEscapes& escapes)
{
    std::string_view name;
    std::string_view value;
    while (entries.Next(name, value)) {
        out.Append("\r\n");
        out.AppendTabs(depth);
        out.Append(name);
        out.Append("=\"");
        AppendEscaped(out, value, escapes.value);
        out.Append("\" ");
    }
}

template <typename Out>
void CZRXMLWriter::WriteSection(const CSection* section, Out& out, int depth, const CEscapes& escapes)
{
    out.AppendTabs(depth);
    out.Append('<');
    out.Append(XdbText(section->m_name));
    out.Append(' ');
    WriteEntries(CZRXMLData::CEntryCursor(section), out, depth + 1, escapes);
    out.Append("\r\n");
    out.AppendTabs(depth);
    out.Append("/>\r\n");
}

template <typename Out>
void CZRXMLWriter::WriteNode(const CZRXMLData& document, const CNode* node, Out& out, int depth,
                             const CEscapes& escapes)
{
    const bool hasChildren = node->LastChild() != nullptr;
    const bool hasText = node->Text() != nullptr;
    out.AppendTabs(depth);
    out.Append('<');
    out.Append(XdbText(node->m_name));
    if (node->LastEntry() != nullptr) {
        WriteEntries(CZRXMLData::CEntryCursor(node), out, depth + 1, escapes);
        out.Append("\r\n");
        out.AppendTabs(depth);
        out.Append(">\r\n");
    } else {
        out.Append(hasText && !hasChildren ? ">" : ">\r\n");
    }
    if (hasText) {
        if (hasChildren) {
            out.AppendTabs(depth + 1);
            AppendEscaped(out, XdbText(node->Text()), escapes.text);
            out.Append("\r\n");
        } else {
            AppendEscaped(out, XdbText(node->Text()), escapes.text);
        }
    }
    // Sections and children in the order they stand: each section after as many children as its
    // place says.
    CSection* const lastSection = node->LastSection();
    const CSection* section = SectionRing::First(lastSection);
    uint32_t childrenWritten = 0;
    for (const CNode* child = NodeRing::First(node->LastChild()); child != nullptr;
         child = NodeRing::Next(node->LastChild(), child)) {
        for (; section != nullptr && document.PlaceOf(section) <= childrenWritten;
             section = SectionRing::Next(lastSection, section))
            WriteSection(section, out, depth + 1, escapes);
        WriteNode(document, child, out, depth + 1, escapes);
        ++childrenWritten;
    }
    for (; section != nullptr; section = SectionRing::Next(lastSection, section))
        WriteSection(section, out, depth + 1, escapes);
    if (hasChildren || !hasText)
        out.AppendTabs(depth);
    out.Append("</");
    out.Append(XdbText(node->m_name));
    out.Append(">\r\n");
}

CString CZRXMLWriter::CheckEntries(CZRXMLData::CEntryCursor entries, const CString& owner, bool dialect)
{
    std::string_view name;
    std::string_view value;
    while (entries.Next(name, value)) {
        if (!IsDialectName(name))
            return "The name of entry '" + CString(name) + "' of " + owner + " cannot be written.";
        if (!zrxml::IsXmlText(value))
            return "The value of entry '" + CString(name) + "' of " + owner +
                   " holds characters that XML does not allow or bytes that are not UTF-8 text.";
        if (dialect && value.find_first_of(kDialectValueMarks) != std::string_view::npos)
            return "The value of entry '" + CString(name) + "' of " + owner + kDialectCannotHold;
    }
    return CString();
}

CString CZRXMLWriter::FindUnwritable(const CNode* node, int depth, bool dialect)
{
    const CString owner = "node '" + NodePath(node) + "'";
    if (depth > CZRXMLData::kMaxDepth)
        return FormatString("The %s lies deeper than %d levels, more than the .xdb format can hold.", owner.GetString(),
                            CZRXMLData::kMaxDepth);
    if (!CZRXMLData::IsWritableName(node->m_name))
        return "The name of " + owner + " cannot be written.";
    if (!CZRXMLData::IsWritableText(node->Text()))
        return "The text of " + owner +
               " holds characters that XML does not allow, bytes that are not UTF-8 text or white space at "
               "its beginning or end.";
    const std::string_view text = XdbText(node->Text());
    if (dialect && (text.find_first_of(kDialectTextMarks) != std::string_view::npos || text.substr(0, 1) == "/" ||
                    text.substr(0, 2) == "!>"))
        return "The text of " + owner + kDialectCannotHold;
    CString problem = CheckEntries(CZRXMLData::CEntryCursor(node), owner, dialect);
    if (!problem.IsEmpty())
        return problem;
    for (const CSection* section = SectionRing::First(node->LastSection()); section != nullptr;
         section = SectionRing::Next(node->LastSection(), section)) {
        const CString sectionOwner = "section '" + CString(section->m_name) + "' of " + owner;
        if (!CZRXMLData::IsWritableName(section->m_name))
            return "The name of " + sectionOwner + " cannot be written.";
        problem = CheckEntries(CZRXMLData::CEntryCursor(section), sectionOwner, dialect);
        if (!problem.IsEmpty())
            return problem;
    }
    for (const CNode* child = NodeRing::First(node->LastChild()); child != nullptr;
         child = NodeRing::Next(node->LastChild(), child)) {
        problem = FindUnwritable(child, depth + 1, dialect);
        if (!problem.IsEmpty())
            return problem;
    }
    return CString();
}

bool CZRXMLWriter::WriteChecked(const CZRXMLData& document, std::string_view header, const CEscapes& escapes,
                                std::string& text, bool& asXml)
{
    const CNode* root = document.GetRootNode();
    CByteCounter counter;
    WriteNode(document, root, counter, 0, escapes);
    text.clear();
    text.reserve(header.size() + counter.Size());
    text += header;
    CTextOut writer(text);
    WriteNode(document, root, writer, 0, escapes);
    return zrxml::ReadsBackAs(text, document, asXml);
}

bool CZRXMLData::IsWritableName(const char* name)
{
    return IsDialectName(XdbText(name));
}

bool CZRXMLData::IsWritableValue(const char* value)
{
    return zrxml::IsXmlText(XdbText(value));
}

bool CZRXMLData::IsWritableText(const char* text)
{
    const std::string_view view = XdbText(text);
    return zrxml::IsXmlText(view) && zrxml::TrimmedXmlSpace(view).size() == view.size();
}

bool CZRXMLData::GetText(CString& text, int omitHeader) const
{
    const CNode* root = GetRootNode();
    if (root == nullptr) {
        m_errorText = "The document is empty.";
        return false;
    }
    const std::string_view header = omitHeader != 1 ? std::string_view(kHeader) : std::string_view();
    // Read it back: only a text that gives the same document again may leave here. A document
    // that is no XML is read back in the dialect, which takes its characters as they stand.
    std::string out;
    bool asXml = false;
    bool same = CZRXMLWriter::WriteChecked(*this, header, kXmlEscapes, out, asXml);
    if (!same || !asXml) {
        // Only names that are no XML names and entries given twice may make the text the
        // dialect's: what XML cannot hold otherwise stays refused.
        CString problem = CZRXMLWriter::FindUnwritable(root, 1, false);
        if (problem.IsEmpty() && !same)
            same = CZRXMLWriter::WriteChecked(*this, header, kDialectEscapes, out, asXml);
        if (!problem.IsEmpty() || !same) {
            if (problem.IsEmpty())
                problem = CZRXMLWriter::FindUnwritable(root, 1, true);
            m_errorText = problem.IsEmpty() ? CString("The document cannot be written so that it reads back unchanged.")
                                            : problem;
            return false;
        }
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
