// The reader of the ".xdb" text: a tokenizer that splits the text into tags and texts, and a
// token parser that builds the document with a stack of open element names. The dialect has
// no entities, escaping, character references or CDATA; comments are accepted between the
// XML declaration and the root element only.
#include "vqlib/vqbas/util/ZRXMLData.h"

#include "vqlib/vqbas/util/ZRString.h"

#include <string>
#include <vector>

namespace {

const char kNoData[] = "No data to parse.";
const char kIrregularHeader[] = "Irregular xml header or missing end tag.";
const char kMissingClosingTag[] = "Missing closing tag or invalid end of file.";

bool StartsWith(const CString& text, const char* prefix)
{
    return text.View().starts_with(prefix);
}

CString StrippedLeft(CString text, char ch)
{
    return text.TrimLeft(ch);
}

}  // namespace

class CZRXMLReader {
public:
    explicit CZRXMLReader(CZRXMLData& document) : m_document(document) {}

    bool ParseText(const char* text);

private:
    using CNode = CZRXMLData::CNode;

    static std::vector<CString> Tokenize(const char* text);
    bool ReadDeclaration(std::vector<CString>& tokens, size_t& first);
    bool ParseToken(const CString& token);
    bool ParseStartTagWithEntries(const CString& token, bool isSection);
    // Adds an element below the current node, or the root when there is none and the document
    // is empty; NULL for a second root element.
    CNode* CreateElement(const CString& name);
    void EndElement();
    bool Fail(const char* reason);

    CZRXMLData& m_document;
    CNode* m_current = nullptr;
    CZRXMLData::CStringStack m_open{CZRXMLData::kStackLimit};
    int m_depth = 0;     // levels of the current node (root = 1)
    int m_maxDepth = 0;  // deepest level created
};

bool CZRXMLData::Parse(const char* text)
{
    if (HasNodes()) {
        m_errorText = "The document is not empty.";
        return false;
    }
    CZRXMLReader reader(*this);
    return reader.ParseText(text != nullptr ? text : "");
}

std::vector<CString> CZRXMLReader::Tokenize(const char* text)
{
    std::vector<CString> tokens;
    std::string buffer;
    bool inTag = false;
    bool inQuotes = false;
    for (const char* at = text; *at != '\0'; ++at) {
        char ch = *at;
        if (ch == '\r')
            continue;
        if (ch == '\t' || ch == '\n')
            ch = ' ';
        if (ch == '"') {
            inQuotes = !inQuotes;
            buffer += ch;
        } else if (ch == '<' && !inTag && !inQuotes) {
            const size_t start = buffer.find_first_not_of(' ');
            if (start != std::string::npos)
                tokens.emplace_back(buffer.substr(start));
            buffer.assign(1, '<');
            inTag = true;
        } else if (ch == '>' && inTag && !inQuotes) {
            buffer += ch;
            const size_t start = buffer.find_first_not_of(' ');
            tokens.emplace_back(buffer.substr(start));
            buffer.clear();
            inTag = false;
            inQuotes = false;
        } else {
            buffer += ch;
        }
    }
    return tokens;  // whatever follows the last tag is dropped
}

bool CZRXMLReader::ReadDeclaration(std::vector<CString>& tokens, size_t& first)
{
    const CString& head = tokens.front();
    if (head.Find("<?xml") >= 0) {
        CStringList parts;
        SplitToList(head, " ", parts);
        for (POSITION pos = parts.GetHeadPosition(); pos != nullptr;) {
            CString name;
            CString value;
            SplitString(parts.GetNext(pos), "=", name, value, true, true);
            name.MakeLower();
            value.Trim("\"<>?");
            if (name.Find("version") >= 0)
                m_document.m_version = value;
            else if (name.Find("encoding") >= 0)
                m_document.m_encoding = value;
        }
        if (m_document.m_encoding.IsEmpty())
            m_document.m_encoding = "UTF-8";
        first = 1;
        return tokens.size() > 1 || Fail(kIrregularHeader);
    }
    const CString& tail = tokens.back();
    const bool marked = head.Find('<') >= 0 && head.Find('>') >= 0 && tail.Find('<') >= 0 && tail.Find('>') >= 0;
    CString firstName(head);
    CString lastName(tail);
    firstName.Trim("\"<>?");
    lastName.Trim("\"<>?/");
    if (!marked || firstName.IsEmpty() || lastName.IsEmpty() || !firstName.View().starts_with(lastName.View()))
        return Fail(kIrregularHeader);
    m_document.m_version = "1.0";
    m_document.m_encoding = "UTF-8";
    first = 0;
    return true;
}

bool CZRXMLReader::ParseText(const char* text)
{
    m_document.m_errorText.Empty();
    std::vector<CString> tokens = Tokenize(text);
    if (tokens.empty())
        return Fail(kNoData);
    size_t first = 0;
    if (!ReadDeclaration(tokens, first))
        return false;
    while (first < tokens.size() && (tokens[first].Find("<?xml") >= 0 || tokens[first].Find("<!--") >= 0))
        ++first;
    for (size_t i = first; i < tokens.size(); ++i) {
        if (!ParseToken(tokens[i])) {
            CString reason = "Unexpected token '" + tokens[i] + "'";
            if (const CNode* root = m_document.GetRootNode())
                reason += " at node '" + root->m_name + "'.";
            return Fail(reason);
        }
    }
    if (!m_open.IsEmpty())
        return Fail(kMissingClosingTag);
    // Only a document whose outer names are all empty gets here deeper than the writer and
    // the rest of the code handle; it cannot have been written by this system.
    if (m_maxDepth > CZRXMLData::kMaxDepth)
        return Fail(kMissingClosingTag);
    return true;
}

bool CZRXMLReader::Fail(const char* reason)
{
    m_document.m_errorText = reason;
    m_document.Clear();
    return false;
}

CZRXMLReader::CNode* CZRXMLReader::CreateElement(const CString& name)
{
    CNode* node = nullptr;
    if (m_current != nullptr) {
        node = new CNode(m_current, CZRXMLData::MakeXMLTagName(name));
        m_current->m_children.AddTail(node);
    } else {
        node = m_document.CreateNode(nullptr, name);
        if (node == nullptr)
            return nullptr;  // a second root element
    }
    m_current = node;
    ++m_depth;
    if (m_depth > m_maxDepth)
        m_maxDepth = m_depth;
    return node;
}

void CZRXMLReader::EndElement()
{
    if (m_current != nullptr) {
        m_current = m_current->m_parent;
        --m_depth;
    }
}

bool CZRXMLReader::ParseToken(const CString& token)
{
    if (StartsWith(token, "<!")) {
        m_open.Push(token.Mid(1));
        return true;
    }
    if (StartsWith(token, "!>")) {
        CString name(token);
        name.TrimRight('>');
        return m_open.Pop() == name;
    }
    if (StartsWith(token, "</")) {
        CString name(token);
        name.TrimLeft("</");
        name.TrimRight('>');
        if (m_open.Pop() != name)
            return false;
        EndElement();
        return true;
    }
    if (StartsWith(token, "/")) {
        m_open.Pop();
        EndElement();
        return true;
    }
    if (!StartsWith(token, "<")) {
        CString text(token);
        text.Trim(' ');
        if (m_current == nullptr || !m_current->m_text.IsEmpty())
            return false;
        m_current->m_text = text;
        return true;
    }
    const bool selfClosing = token.Find("/>") >= 0;
    const bool hasEntries = token.Find("=\"") >= 0;
    if (!selfClosing && !hasEntries) {
        CString name = StrippedLeft(token, '<');
        name.TrimRight('>');
        if (CreateElement(name) == nullptr)
            return false;
        m_open.Push(name);
        return true;
    }
    if (!hasEntries) {
        CString name = StrippedLeft(token, '<');
        name.TrimRight("/>");
        name.Trim(' ');
        if (m_current == nullptr)
            return false;
        m_current->m_sections.AddTail(new CZRXMLData::CSection(name));
        return true;
    }
    return ParseStartTagWithEntries(token, selfClosing);
}

bool CZRXMLReader::ParseStartTagWithEntries(const CString& token, bool isSection)
{
    CString body = StrippedLeft(token, '<');
    body.TrimRight('>');
    body.Trim(' ');
    CZRList<CZRXMLData::CEntry>* entries = nullptr;  // of the new node or section
    std::string name;
    std::string value;
    bool readingTagName = true;
    bool inValue = false;
    for (const char ch : body.View()) {
        if (ch == ' ') {
            if (readingTagName) {
                readingTagName = false;
                if (isSection) {
                    if (m_current == nullptr)
                        return false;
                    auto* section = new CZRXMLData::CSection(name.c_str());
                    m_current->m_sections.AddTail(section);
                    entries = &section->m_entries;
                } else {
                    CNode* node = CreateElement(CString(name));
                    if (node == nullptr)
                        return false;
                    m_open.Push(CString(name));
                    entries = &node->m_entries;
                }
                name.clear();
            } else if (inValue) {
                value += ch;
            }
        } else if (ch == '"') {
            if (!inValue) {
                inValue = true;
                while (!name.empty() && name.back() == '=')
                    name.pop_back();
            } else {
                inValue = false;
                if (entries == nullptr)
                    return false;
                CString entryName(name);
                entryName.Trim(' ');
                entries->AddTail(new CZRXMLData::CEntry(entryName, value.c_str()));
                name.clear();
                value.clear();
            }
        } else if (inValue) {
            value += ch;
        } else {
            name += ch;
        }
    }
    return true;  // text left in the buffers (the "/" of "/>", an unquoted value) is dropped
}
