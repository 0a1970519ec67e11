// The reader of the ".xdb" text: a tokenizer that hands out one tag or text at a time, and a
// token parser that feeds a target with a stack of open element names. The target either
// builds the document (Parse) or compares what is read with an existing tree (the writer's
// check, ReadsBackAs), so neither needs more than the text and one tree. The dialect has no
// entities, escaping, character references or CDATA; comments are accepted between the XML
// declaration and the root element only.
//
// Two kinds of damage that the dialect's rules would let through silently are refused with the
// place where they are: text after the last element (a file with something appended, or cut in
// the middle of a tag after its root ended), and a value without quotation marks, which the
// rules would drop or join to the next entry's name (x=1 y="2" would be the entry "x=1y").
#include "vqlib/vqbas/util/ZRXMLData.h"

#include "vqlib/vqbas/util/ZRString.h"
#include "vqlib/vqbas/util/internal/ZRXMLReadBack.h"
#include "vqlib/vqbas/util/internal/ZRXMLRing.h"

#include <string>
#include <string_view>
#include <vector>

namespace {

using CNode = CZRXMLData::CNode;
using CSection = CZRXMLData::CSection;
using CEntry = CZRXMLData::CEntry;

constexpr size_t kNone = std::string_view::npos;

const char kNoData[] = "No data to parse.";
const char kIrregularHeader[] = "Irregular xml header or missing end tag.";
const char kMissingClosingTag[] = "Missing closing tag or invalid end of file.";

bool Contains(std::string_view text, std::string_view part)
{
    return text.find(part) != kNone;
}

std::string_view TrimmedLeft(std::string_view text, std::string_view characters)
{
    const size_t first = text.find_first_not_of(characters);
    return first == kNone ? std::string_view() : text.substr(first);
}

std::string_view TrimmedRight(std::string_view text, std::string_view characters)
{
    const size_t last = text.find_last_not_of(characters);
    return last == kNone ? std::string_view() : text.substr(0, last + 1);
}

std::string_view Trimmed(std::string_view text, std::string_view characters)
{
    return TrimmedRight(TrimmedLeft(text, characters), characters);
}

// Line and column (both from 1) of a byte of the text; a column counts characters, a tab as
// one, and a carriage return not at all.
void LineAndColumn(std::string_view text, size_t offset, int& line, int& column)
{
    line = 1;
    column = 1;
    for (size_t i = 0; i < offset && i < text.size(); ++i) {
        const auto ch = static_cast<unsigned char>(text[i]);
        if (ch == '\n') {
            ++line;
            column = 1;
        } else if (ch != '\r' && (ch & 0xC0) != 0x80) {
            ++column;
        }
    }
}

// Splits the text into tokens one at a time: tags ("<" to the ">" that ends it, quotes
// respected) and the texts between them. Tabs and line feeds become blanks, carriage returns
// are dropped, leading blanks of a token are not kept.
class CTokenizer {
public:
    explicit CTokenizer(std::string_view text) : m_text(text) {}

    // The next token (valid until the next call) and the offset of its first character in the
    // text; false after the last one.
    bool Next(std::string_view& token, size_t& offset)
    {
        while (m_at < m_text.size()) {
            // A run of characters without a meaning of their own is taken in one piece.
            size_t end = m_at;
            while (end < m_text.size() && !IsMarkup(m_text[end]))
                ++end;
            if (end > m_at) {
                AddRun(m_at, end);
                m_at = end;
                continue;
            }
            const size_t here = m_at++;
            const char ch = m_text[here];
            if (ch == '\r')
                continue;
            if (ch == '\t' || ch == '\n') {
                AddRun(here, here + 1, ' ');
            } else if (ch == '"') {
                m_inQuotes = !m_inQuotes;
                AddRun(here, here + 1);
            } else if (ch == '<' && !m_inTag && !m_inQuotes) {
                const bool text = !m_buffer.empty();
                if (text)
                    Hand(token, offset);
                m_buffer.assign(1, '<');
                m_start = here;
                m_inTag = true;
                if (text)
                    return true;
            } else if (ch == '>' && m_inTag && !m_inQuotes) {
                m_buffer += ch;
                Hand(token, offset);
                m_inTag = false;
                m_inQuotes = false;
                return true;
            } else {
                AddRun(here, here + 1);
            }
        }
        return false;
    }

    // After the last token: where what follows the last tag begins, unless it is only blanks.
    size_t TrailingOffset() const { return m_buffer.empty() ? kNone : m_start; }

private:
    static bool IsMarkup(char ch)
    {
        return ch == '<' || ch == '>' || ch == '"' || ch == '\r' || ch == '\n' || ch == '\t';
    }

    // Adds the characters [first, end) of the text (or, with `as`, that character in their
    // place); a token keeps no leading blanks.
    void AddRun(size_t first, size_t end, char as = '\0')
    {
        if (m_buffer.empty()) {
            if (as == ' ')
                return;
            while (first < end && m_text[first] == ' ')
                ++first;
            if (first == end)
                return;
            m_start = first;
        }
        if (as != '\0')
            m_buffer += as;
        else
            m_buffer.append(m_text.substr(first, end - first));
    }

    void Hand(std::string_view& token, size_t& offset)
    {
        m_token.swap(m_buffer);
        m_buffer.clear();
        token = m_token;
        offset = m_start;
    }

    std::string_view m_text;
    size_t m_at = 0;
    std::string m_buffer;  // the token being gathered
    std::string m_token;   // the token handed out last
    size_t m_start = 0;    // offset of the gathered token's first character
    bool m_inTag = false;
    bool m_inQuotes = false;
};

}  // namespace

// The reader holds its target, so the target's interface shares the reader's linkage.
namespace zrxml {

// What the token parser feeds: the elements, texts, sections and entries in text order.
class CReaderTarget {
public:
    virtual ~CReaderTarget() = default;
    // An element below the current one, or the root when there is none (name as read, blanks
    // not yet replaced); false rejects the tag (a second root element, or not what was expected).
    virtual bool StartElement(const CString& name) = 0;
    // The current element ends and its parent becomes current; nothing happens without one.
    virtual bool EndElement() = 0;
    virtual bool HasCurrent() const = 0;
    // The current element's text; false when there is no current element or it has a text.
    virtual bool SetText(const CString& text) = 0;
    // A section of the current element (the caller made sure there is one).
    virtual bool StartSection(const CString& name) = 0;
    // An entry of the element or section that the tag being read made.
    virtual bool AddEntry(const CString& name, const CString& value) = 0;
    // The tag that made an element or section ends.
    virtual bool EndTag() = 0;
    // The root's name for error texts; empty when there is none yet.
    virtual CString RootName() const = 0;
};

}  // namespace zrxml

namespace {

using zrxml::CReaderTarget;
using EntryRing = CZRXMLRing<CEntry>;
using NodeRing = CZRXMLRing<CNode>;
using SectionRing = CZRXMLRing<CSection>;

// Compares what is read with a tree, step by step; the first difference rejects the token.
class CCompareTarget final : public CReaderTarget {
public:
    explicit CCompareTarget(const CNode& root) : m_root(root) {}

    bool StartElement(const CString& name) override
    {
        const CNode* node = nullptr;
        if (m_open.empty()) {
            if (m_rootDone)
                return false;
            node = &m_root;
        } else {
            Frame& parent = m_open.back();
            if (parent.child == nullptr)
                return false;
            node = parent.child;
            parent.child = NodeRing::Next(parent.node->LastChild(), node);
        }
        if (CZRXMLData::MakeXMLTagName(name).View() != Text(node->m_name))
            return false;
        m_open.push_back(
            Frame{node, SectionRing::First(node->LastSection()), NodeRing::First(node->LastChild()), false});
        ExpectEntries(node->LastEntry());
        return true;
    }
    bool EndElement() override
    {
        if (m_open.empty())
            return true;
        const Frame& frame = m_open.back();
        if (frame.section != nullptr || frame.child != nullptr || (frame.node->Text() != nullptr && !frame.textRead))
            return false;
        m_open.pop_back();
        m_rootDone = m_open.empty();
        return true;
    }
    bool HasCurrent() const override { return !m_open.empty(); }
    bool SetText(const CString& text) override
    {
        if (m_open.empty() || m_open.back().textRead)
            return false;
        m_open.back().textRead = true;
        return text.View() == Text(m_open.back().node->Text());
    }
    bool StartSection(const CString& name) override
    {
        Frame& frame = m_open.back();
        if (frame.section == nullptr)
            return false;
        const CSection* section = frame.section;
        frame.section = SectionRing::Next(frame.node->LastSection(), section);
        if (name.View() != Text(section->m_name))
            return false;
        ExpectEntries(section->m_lastEntry);
        return true;
    }
    bool AddEntry(const CString& name, const CString& value) override
    {
        if (m_entry == nullptr)
            return false;
        const CEntry* entry = m_entry;
        m_entry = EntryRing::Next(m_lastEntry, entry);
        return name.View() == Text(entry->m_name) && value.View() == Text(entry->m_value);
    }
    bool EndTag() override { return m_entry == nullptr; }
    CString RootName() const override { return CString(m_root.m_name); }
    // The root element was read to its end.
    bool Complete() const { return m_rootDone; }

private:
    struct Frame {
        const CNode* node;
        const CSection* section;  // the next section expected
        const CNode* child;       // the next child expected
        bool textRead;
    };

    static std::string_view Text(const char* text)
    {
        return text != nullptr ? std::string_view(text) : std::string_view();
    }

    void ExpectEntries(CEntry* last)
    {
        m_lastEntry = last;
        m_entry = EntryRing::First(last);
    }

    const CNode& m_root;
    std::vector<Frame> m_open;
    bool m_rootDone = false;
    const CEntry* m_lastEntry = nullptr;  // of the element or section being read
    const CEntry* m_entry = nullptr;      // the next entry expected
};

}  // namespace

// Builds the document (a friend of it: it makes the elements in the document's memory).
class zrxml::CBuildTarget final : public CReaderTarget {
public:
    explicit CBuildTarget(CZRXMLData& document) : m_document(document) {}

    bool StartElement(const CString& name) override
    {
        CNode* node = nullptr;
        if (m_current != nullptr) {
            node = m_document.MakeNode(m_current, CZRXMLData::MakeXMLTagName(name).View());
        } else {
            node = m_document.CreateNode(nullptr, name);
            if (node == nullptr)
                return false;  // a second root element
        }
        m_current = node;
        m_entries = nullptr;  // the node's lists are made with its first entry
        return true;
    }
    bool EndElement() override
    {
        if (m_current != nullptr)
            m_current = m_current->m_parent;
        return true;
    }
    bool HasCurrent() const override { return m_current != nullptr; }
    bool SetText(const CString& text) override
    {
        if (m_current == nullptr || m_current->Text() != nullptr)
            return false;
        m_document.ReplaceString(CZRXMLData::TextOf(m_current), text.View());
        return true;
    }
    bool StartSection(const CString& name) override
    {
        m_entries = &m_document.MakeSection(m_current, name.View())->m_lastEntry;
        return true;
    }
    bool AddEntry(const CString& name, const CString& value) override
    {
        if (m_entries == nullptr)
            m_entries = &m_document.ListsOf(m_current).m_lastEntry;
        m_document.MakeEntry(*m_entries, name.View(), value.View());
        return true;
    }
    bool EndTag() override { return true; }
    CString RootName() const override
    {
        const CNode* root = m_document.GetRootNode();
        return root != nullptr ? CString(root->m_name) : CString();
    }

private:
    CZRXMLData& m_document;
    CNode* m_current = nullptr;
    CEntry** m_entries =
        nullptr;  // the last entry of the element or section made last (NULL: of the node, not made yet)
};

class CZRXMLReader {
public:
    CZRXMLReader(CZRXMLData& document, CReaderTarget& target) : m_document(document), m_target(target) {}

    bool ParseText(std::string_view text);

private:
    void ReadDeclaration(std::string_view token);
    bool ParseToken(std::string_view token, size_t offset);
    bool StartElement(const CString& name);
    bool ParseStartTagWithEntries(std::string_view token, size_t offset, bool isSection);
    // Offset in the text of a character of the token that starts at tokenOffset.
    size_t TextOffset(size_t tokenOffset, size_t indexInToken) const;
    bool Fail(const CString& reason);

    CZRXMLData& m_document;
    CReaderTarget& m_target;
    std::string_view m_text;
    CZRXMLData::CStringStack m_open{CZRXMLData::kStackLimit};
    int m_depth = 0;     // levels of the current element (root = 1)
    int m_maxDepth = 0;  // deepest level read
    CString m_reason;    // set by a token parser that knows better than "Unexpected token"
};

bool CZRXMLData::Parse(const char* text)
{
    if (HasNodes()) {
        m_errorText = "The document is not empty.";
        return false;
    }
    zrxml::CBuildTarget target(*this);
    CZRXMLReader reader(*this, target);
    return reader.ParseText(text != nullptr ? text : "");
}

bool zrxml::ReadsBackAs(std::string_view text, const CZRXMLData::CNode& root)
{
    CZRXMLData scratch;  // takes the declaration and the error text; gets no node
    CCompareTarget target(root);
    CZRXMLReader reader(scratch, target);
    return reader.ParseText(text) && target.Complete();
}

void CZRXMLReader::ReadDeclaration(std::string_view token)
{
    CStringList parts;
    SplitToList(CString(token), " ", parts);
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
}

bool CZRXMLReader::ParseText(std::string_view text)
{
    m_text = text;
    m_document.m_errorText.Empty();
    CTokenizer tokens(text);
    std::string_view token;
    size_t offset = 0;
    if (!tokens.Next(token, offset))
        return Fail(kNoData);

    // With a declaration the first token is the declaration; without one, the first tag must
    // begin with the name of the last, which is known only at the end.
    const bool declared = Contains(token, "<?xml");
    std::string firstToken;
    std::string lastToken;
    auto next = [&] {
        const bool got = tokens.Next(token, offset);
        if (got && !declared)
            lastToken.assign(token);
        return got;
    };
    if (declared) {
        ReadDeclaration(token);
        if (!next())
            return Fail(kIrregularHeader);
    } else {
        firstToken.assign(token);
        lastToken.assign(token);
    }
    bool more = true;
    while (more && (Contains(token, "<?xml") || Contains(token, "<!--")))
        more = next();

    CString failure;
    for (; more; more = next()) {
        if (!failure.IsEmpty())
            continue;  // only looking for the last token
        if (!ParseToken(token, offset)) {
            failure = m_reason;
            if (failure.IsEmpty()) {
                failure = "Unexpected token '" + CString(token) + "'";
                const CString root = m_target.RootName();
                if (!root.IsEmpty())
                    failure += " at node '" + root + "'.";
            }
            if (declared)
                break;
        }
    }
    if (!declared) {
        const bool marked = Contains(firstToken, "<") && Contains(firstToken, ">") && Contains(lastToken, "<") &&
                            Contains(lastToken, ">");
        const std::string_view firstName = Trimmed(firstToken, "\"<>?");
        const std::string_view lastName = Trimmed(lastToken, "\"<>?/");
        if (!marked || firstName.empty() || lastName.empty() || !firstName.starts_with(lastName))
            return Fail(kIrregularHeader);
        m_document.m_version = "1.0";
        m_document.m_encoding = "UTF-8";
    }
    if (!failure.IsEmpty())
        return Fail(failure);
    if (!m_open.IsEmpty())
        return Fail(kMissingClosingTag);
    // Only a document whose outer names are all empty gets here deeper than the writer and
    // the rest of the code handle; it cannot have been written by this system.
    if (m_maxDepth > CZRXMLData::kMaxDepth)
        return Fail(kMissingClosingTag);
    if (const size_t trailing = tokens.TrailingOffset(); trailing != kNone) {
        int line = 0;
        int column = 0;
        LineAndColumn(m_text, trailing, line, column);
        return Fail(FormatString("Text after the last element at line %d, column %d.", line, column));
    }
    return true;
}

bool CZRXMLReader::Fail(const CString& reason)
{
    m_document.m_errorText = reason;
    m_document.Clear();
    return false;
}

size_t CZRXMLReader::TextOffset(size_t tokenOffset, size_t indexInToken) const
{
    // The token is the text from its offset on with carriage returns left out.
    size_t at = tokenOffset;
    for (size_t i = 0; at < m_text.size(); ++at) {
        if (m_text[at] == '\r')
            continue;
        if (i++ == indexInToken)
            break;
    }
    return at;
}

bool CZRXMLReader::StartElement(const CString& name)
{
    if (!m_target.StartElement(name))
        return false;
    ++m_depth;
    if (m_depth > m_maxDepth)
        m_maxDepth = m_depth;
    return true;
}

bool CZRXMLReader::ParseToken(std::string_view token, size_t offset)
{
    auto endElement = [this] {
        if (m_target.HasCurrent())
            --m_depth;
        return m_target.EndElement();
    };
    if (token.starts_with("<!")) {
        m_open.Push(CString(token.substr(1)));
        return true;
    }
    if (token.starts_with("!>"))
        return m_open.Pop() == CString(TrimmedRight(token, ">"));
    if (token.starts_with("</")) {
        if (m_open.Pop() != CString(TrimmedRight(TrimmedLeft(token, "</"), ">")))
            return false;
        return endElement();
    }
    if (token.starts_with("/")) {
        m_open.Pop();
        return endElement();
    }
    if (!token.starts_with("<"))
        return m_target.SetText(CString(Trimmed(token, " ")));
    const bool selfClosing = Contains(token, "/>");
    const bool hasEntries = Contains(token, "=\"");
    if (!selfClosing && !hasEntries) {
        const CString name(TrimmedRight(TrimmedLeft(token, "<"), ">"));
        if (!StartElement(name))
            return false;
        m_open.Push(name);
        return m_target.EndTag();
    }
    if (!hasEntries) {
        if (!m_target.HasCurrent())
            return false;
        return m_target.StartSection(CString(Trimmed(TrimmedRight(TrimmedLeft(token, "<"), "/>"), " "))) &&
               m_target.EndTag();
    }
    return ParseStartTagWithEntries(token, offset, selfClosing);
}

bool CZRXMLReader::ParseStartTagWithEntries(std::string_view token, size_t offset, bool isSection)
{
    const std::string_view body = Trimmed(TrimmedRight(TrimmedLeft(token, "<"), ">"), " ");
    const size_t bodyStart = static_cast<size_t>(body.data() - token.data());
    bool made = false;  // the element or section exists
    std::string name;
    size_t nameStart = 0;  // index in the body of the name's first character
    std::string value;
    bool readingTagName = true;
    bool inValue = false;
    // A value without quotation marks shows as "=" inside what is read as a name: the rules
    // would drop it, or join it to the next entry's name.
    auto unquoted = [&](std::string_view entryName) {
        int line = 0;
        int column = 0;
        LineAndColumn(m_text, TextOffset(offset, bodyStart + nameStart), line, column);
        m_reason = FormatString("Value without quotation marks in '%s' at line %d, column %d.",
                                CString(entryName).GetString(), line, column);
        return false;
    };
    for (size_t i = 0; i < body.size(); ++i) {
        const char ch = body[i];
        if (ch == ' ') {
            if (readingTagName) {
                readingTagName = false;
                if (isSection) {
                    if (!m_target.HasCurrent() || !m_target.StartSection(CString(name)))
                        return false;
                } else {
                    if (!StartElement(CString(name)))
                        return false;
                    m_open.Push(CString(name));
                }
                made = true;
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
                if (!made)
                    return false;
                const std::string_view entryName = Trimmed(name, " ");
                if (Contains(entryName, "="))
                    return unquoted(entryName);
                if (!m_target.AddEntry(CString(entryName), CString(value)))
                    return false;
                name.clear();
                value.clear();
            }
        } else if (inValue) {
            value += ch;
        } else {
            if (name.empty())
                nameStart = i;
            name += ch;
        }
    }
    // Left in the name: the "/" of "/>", or a value without quotation marks after the last entry.
    if (Contains(name, "="))
        return unquoted(TrimmedRight(Trimmed(name, " "), isSection ? "/" : ""));
    return m_target.EndTag();
}
