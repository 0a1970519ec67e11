// The reader of the store's own dialect, as the program's earlier installations wrote and read
// it. Parse reads a text that is well-formed XML of the store's shape as XML (ZRXMLReader.cpp);
// every other text is read here, so a store those installations took is taken alike and one they
// refused is refused with their words. The writer falls back to this form for a document whose
// names are no XML names (ZRXMLWriter.cpp).
//
// The text is cut into tokens: tags ("<" to ">") and the texts between them. Tabs and line feeds
// are blanks and carriage returns are dropped everywhere; a quotation mark, in a tag or a text,
// makes "<" and ">" plain characters up to the next one; what follows the last tag is dropped.
// Nothing is escaped: "&amp;" is those five characters. Each token is classified by its first
// characters (ReadToken). A stack of the open elements' names, which holds 257 names and loses
// the outermost ones beyond, checks the end tags; the current element moves to its parent at an
// end tag whatever the stack held.
//
// One thing the earlier reading did not refuse: a document whose elements lie deeper than
// CZRXMLData::kMaxDepth (a text that leaves the outermost elements without their end tags), which
// could not be written again.
#include "vqlib/vqbas/util/ZRString.h"
#include "vqlib/vqbas/util/internal/ZRXMLTarget.h"

#include <algorithm>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace zrxml::dialect {

// The characters stripped from the first and the last tag when they are compared.
const char kTagMarks[] = "\"<>?";
const char kEndTagMarks[] = "\"<>?/";

std::string_view StripLeading(std::string_view text, std::string_view characters)
{
    const size_t first = text.find_first_not_of(characters);
    return first == std::string_view::npos ? std::string_view() : text.substr(first);
}

std::string_view StripTrailing(std::string_view text, std::string_view characters)
{
    const size_t last = text.find_last_not_of(characters);
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

std::string_view StripBoth(std::string_view text, std::string_view characters)
{
    return StripTrailing(StripLeading(text, characters), characters);
}

bool StartsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

bool Contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

// The text with tabs and line feeds made blanks and carriage returns dropped, cut into tokens
// that point into it.
class CTokens {
public:
    explicit CTokens(std::string_view text)
    {
        m_text.reserve(text.size());
        for (const char ch : text) {
            if (ch != '\r')
                m_text += ch == '\t' || ch == '\n' ? ' ' : ch;
        }
        bool inTag = false;
        bool inQuotes = false;
        size_t start = 0;  // of the token being gathered
        for (size_t i = 0; i < m_text.size(); ++i) {
            const char ch = m_text[i];
            if (ch == '"') {
                inQuotes = !inQuotes;
            } else if (ch == '<' && !inTag && !inQuotes) {
                AddText(start, i);
                start = i;
                inTag = true;
            } else if (ch == '>' && inTag && !inQuotes) {
                m_tokens.push_back(std::string_view(m_text).substr(start, i + 1 - start));
                start = i + 1;
                inTag = false;
            }
        }
    }
    CTokens(const CTokens&) = delete;
    CTokens& operator=(const CTokens&) = delete;

    std::vector<std::string_view>& List() { return m_tokens; }

private:
    // A text between tags, without its leading blanks; nothing when it holds only blanks.
    void AddText(size_t begin, size_t end)
    {
        const std::string_view text = StripLeading(std::string_view(m_text).substr(begin, end - begin), " ");
        if (!text.empty())
            m_tokens.push_back(text);
    }

    std::string m_text;
    std::vector<std::string_view> m_tokens;
};

// The names of the open elements. When full (kStackLimit + 1 names) a push drops the oldest name;
// popping an empty stack gives an empty name.
class CNameStack {
public:
    void Push(std::string_view name)
    {
        if (m_names.size() > static_cast<size_t>(CZRXMLData::kStackLimit))
            m_names.pop_front();
        m_names.emplace_back(name);
    }
    std::string Pop()
    {
        if (m_names.empty())
            return std::string();
        std::string name = std::move(m_names.back());
        m_names.pop_back();
        return name;
    }
    bool IsEmpty() const { return m_names.empty(); }

private:
    std::deque<std::string> m_names;
};

class CReader {
public:
    CReader(CZRXMLData& document, CReaderTarget& target) : m_document(document), m_target(target) {}

    bool Read(std::string_view text);

private:
    void ReadDeclaration(std::string_view token);
    // Without a declaration: whether the first tag begins with the name of the last one.
    static bool FirstMatchesLast(std::string_view first, std::string_view last);
    bool ReadToken(std::string_view token);
    bool ReadStartTag(std::string_view token);
    // A start tag with entries; `section`: an empty-element tag.
    bool ReadTagWithEntries(std::string_view token, bool section);
    // An element below the current one (or the root), named as the text has it.
    bool StartElement(std::string_view name);
    bool StartSection(std::string_view name);
    // The current element's parent becomes current (nothing when there is none).
    bool EndCurrent();
    bool Fail(const CString& reason);

    CZRXMLData& m_document;
    CReaderTarget& m_target;
    CNameStack m_names;
    // The current element and those it lies in, outermost first: whether each has its text.
    std::vector<bool> m_open;
    size_t m_deepest = 0;
};

}  // namespace zrxml::dialect

bool zrxml::ReadDialect(CZRXMLData& document, CReaderTarget& target, std::string_view text)
{
    dialect::CReader reader(document, target);
    return reader.Read(text);
}

namespace zrxml::dialect {

bool CReader::Fail(const CString& reason)
{
    m_document.m_errorText = reason;
    m_document.Clear();
    return false;
}

bool CReader::Read(std::string_view text)
{
    m_document.m_errorText.Empty();
    CTokens cut(text);
    std::vector<std::string_view>& tokens = cut.List();
    if (tokens.empty())
        return Fail(zrxml::kNoData);
    size_t next = 0;
    if (Contains(tokens.front(), "<?xml")) {
        ReadDeclaration(tokens.front());
        if (tokens.size() == 1)
            return Fail(zrxml::kIrregularHeader);
        next = 1;
    } else {
        if (!FirstMatchesLast(tokens.front(), tokens.back()))
            return Fail(zrxml::kIrregularHeader);
        m_document.m_version = "1.0";
        m_document.m_encoding = "UTF-8";
    }
    while (next < tokens.size() && (Contains(tokens[next], "<?xml") || Contains(tokens[next], "<!--")))
        ++next;
    for (; next < tokens.size(); ++next) {
        if (!ReadToken(tokens[next])) {
            CString reason = "Unexpected token '" + CString(tokens[next]) + "'";
            if (const CZRXMLData::CNode* root = m_document.GetRootNode())
                reason += " at node '" + m_document.GetNodeName(const_cast<CZRXMLData::CNode*>(root)) + "'.";
            return Fail(reason);
        }
    }
    if (!m_names.IsEmpty())
        return Fail(zrxml::kMissingClosingTag);
    if (m_deepest > static_cast<size_t>(CZRXMLData::kMaxDepth))
        return Fail(FormatString("Elements nested deeper than %d levels.", CZRXMLData::kMaxDepth));
    return true;
}

void CReader::ReadDeclaration(std::string_view token)
{
    CStringList parts;
    SplitToList(CString(token), " ", parts);
    for (POSITION pos = parts.GetHeadPosition(); pos != nullptr;) {
        CString name;
        CString value;
        SplitString(parts.GetNext(pos), "=", name, value);
        name.MakeLower();
        const std::string_view stripped = StripBoth(value.View(), kTagMarks);
        if (name.Find("version") >= 0)
            m_document.m_version = CString(stripped);
        else if (name.Find("encoding") >= 0)
            m_document.m_encoding = CString(stripped);
    }
    if (m_document.m_encoding.IsEmpty())
        m_document.m_encoding = "UTF-8";
}

bool CReader::FirstMatchesLast(std::string_view first, std::string_view last)
{
    const auto isTag = [](std::string_view token) { return Contains(token, "<") && Contains(token, ">"); };
    if (!isTag(first) || !isTag(last))
        return false;
    const std::string_view firstName = StripBoth(first, kTagMarks);
    const std::string_view lastName = StripBoth(last, kEndTagMarks);
    return !firstName.empty() && !lastName.empty() && StartsWith(firstName, lastName);
}

bool CReader::ReadToken(std::string_view token)
{
    if (StartsWith(token, "<!")) {
        // A comment or declaration inside the elements: nothing closes it.
        m_names.Push(token.substr(1));
        return true;
    }
    if (StartsWith(token, "!>"))
        return m_names.Pop() == StripTrailing(token, ">");
    if (StartsWith(token, "</")) {
        if (m_names.Pop() != StripTrailing(StripLeading(token, "</"), ">"))
            return false;
        return EndCurrent();
    }
    if (StartsWith(token, "/")) {
        m_names.Pop();
        return EndCurrent();
    }
    if (!StartsWith(token, "<")) {
        if (m_open.empty() || m_open.back())
            return false;
        m_open.back() = true;
        return m_target.SetText(StripBoth(token, " "));
    }
    return ReadStartTag(token);
}

bool CReader::ReadStartTag(std::string_view token)
{
    const bool empty = Contains(token, "/>");
    const bool entries = Contains(token, "=\"");
    if (entries)
        return ReadTagWithEntries(token, empty);
    if (empty) {
        const std::string_view name = StripBoth(StripTrailing(StripLeading(token, "<"), "/>"), " ");
        return StartSection(name) && m_target.EndTag();
    }
    const std::string_view name = StripTrailing(StripLeading(token, "<"), ">");
    return StartElement(name) && m_target.EndTag();
}

bool CReader::ReadTagWithEntries(std::string_view token, bool section)
{
    const std::string_view body = StripBoth(StripTrailing(StripLeading(token, "<"), ">"), " ");
    std::string name;
    std::string value;
    bool readingTagName = true;
    bool inValue = false;
    bool made = false;
    for (const char ch : body) {
        if (ch == ' ' && readingTagName) {
            readingTagName = false;
            if (!(section ? StartSection(name) : StartElement(name)))
                return false;
            made = true;
            name.clear();
        } else if (ch == ' ') {
            if (inValue)
                value += ' ';
        } else if (ch == '"' && !inValue) {
            inValue = true;
            name.erase(StripTrailing(name, "=").size());
        } else if (ch == '"') {
            inValue = false;
            if (!made || !m_target.AddEntry(StripBoth(name, " "), value))
                return false;
            name.clear();
            value.clear();
        } else {
            (inValue ? value : name) += ch;
        }
    }
    // What is left in the buffers (the "/" of "/>", a value without quotation marks) is dropped.
    return !made || m_target.EndTag();
}

bool CReader::StartElement(std::string_view name)
{
    std::string nodeName(name);
    std::replace(nodeName.begin(), nodeName.end(), ' ', '_');
    if (!m_target.StartElement(nodeName))
        return false;
    m_names.Push(name);
    m_open.push_back(false);
    m_deepest = std::max(m_deepest, m_open.size());
    return true;
}

bool CReader::StartSection(std::string_view name)
{
    return !m_open.empty() && m_target.StartSection(name);
}

bool CReader::EndCurrent()
{
    if (m_open.empty())
        return true;
    m_open.pop_back();
    return m_target.EndElement();
}

}  // namespace zrxml::dialect
