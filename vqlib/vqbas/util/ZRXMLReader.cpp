// The XML reading of the ".xdb" text: XML 1.0 of the store's shape, read in one pass over the text.
// Parse reads every text that this reading refuses in the store's own dialect (ZRXMLDialect.cpp),
// whose reasons are then the ones given; ParseWellFormed is this reading alone.
// Every well-formed document of that shape is read, however it is laid out (a file is often
// edited by hand): white space and line breaks wherever XML allows them, either quotation mark,
// comments, processing instructions, character and entity references, CDATA sections, an XML
// declaration or none, a leading byte-order mark. What is not well-formed is refused with its
// place. A document type declaration is skipped when it declares nothing that changes what the
// document holds: its name, an external identifier (never fetched) and an internal subset of
// element, attribute-list and notation declarations, comments and processing instructions.
// Entities of its own (and parameter-entity references) and attribute defaults are refused, so
// no text expands beyond what the file holds and nothing is read that the file does not show.
// The store's shape leaves out XML versions other than 1.0, text in more than one place of one
// element (a node has one text) and elements nested deeper than CZRXMLData::kMaxDepth.
//
// The mapping: an element is a node, an empty-element tag ("<s a="1"/>") below the root a
// section (in its place among the node's children), an attribute an entry (values with references decoded and literal white space made
// blanks, as XML normalises them). A node's text is its character data (references and CDATA
// decoded, line ends made line feeds; comments and processing instructions left out) without
// the white space at both ends; white space alone is no text, so indentation is none.
//
// The reader feeds a target: it builds the document (Parse) or compares what is read with an
// existing tree (the writer's check, ReadsBackAs), so neither needs more than the text and one tree.
#include "vqlib/vqbas/util/ZRXMLData.h"

#include "vqlib/vqbas/util/ZRString.h"
#include "vqlib/vqbas/util/internal/ZRXMLReadBack.h"
#include "vqlib/vqbas/util/internal/ZRXMLRing.h"
#include "vqlib/vqbas/util/internal/ZRXMLSyntax.h"
#include "vqlib/vqbas/util/internal/ZRXMLTarget.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

using CNode = CZRXMLData::CNode;
using CSection = CZRXMLData::CSection;
using CEntry = CZRXMLData::CEntry;
using zrxml::IsXmlSpace;

using zrxml::kIrregularHeader;
using zrxml::kMissingClosingTag;
using zrxml::kNoData;
const char kIrregularDocumentType[] = "Irregular document type declaration";
// Entries of a tag up to which a second one of a name is searched for as each is read.
constexpr size_t kSearchedNames = 16;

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

void AppendUtf8(std::string& out, char32_t code)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace

namespace {

using zrxml::CReaderTarget;
using EntryRing = CZRXMLRing<CEntry>;
using NodeRing = CZRXMLRing<CNode>;
using SectionRing = CZRXMLRing<CSection>;

std::string_view XdbView(const char* text)
{
    return text != nullptr ? std::string_view(text) : std::string_view();
}

}  // namespace

// Compares what is read with a tree, step by step; the first difference rejects it (a friend of
// the document: it reads the sections' places).
class zrxml::CCompareTarget final : public CReaderTarget {
public:
    CCompareTarget(const CZRXMLData& document, const CNode& root) : m_document(document), m_root(root) {}

    bool StartElement(std::string_view name) override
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
            ++parent.childrenRead;
        }
        if (name != XdbView(node->m_name))
            return false;
        m_open.push_back(
            Frame{node, SectionRing::First(node->LastSection()), NodeRing::First(node->LastChild()), false, 0});
        m_entries = CZRXMLData::CEntryCursor(node);
        return true;
    }
    bool EndElement() override
    {
        const Frame& frame = m_open.back();
        if (frame.section != nullptr || frame.child != nullptr || (frame.node->Text() != nullptr && !frame.textRead))
            return false;
        m_open.pop_back();
        m_rootDone = m_open.empty();
        return true;
    }
    bool SetText(std::string_view text) override
    {
        m_open.back().textRead = true;
        return text == XdbView(m_open.back().node->Text());
    }
    bool StartSection(std::string_view name) override
    {
        Frame& frame = m_open.back();
        if (frame.section == nullptr)
            return false;
        const CSection* section = frame.section;
        frame.section = SectionRing::Next(frame.node->LastSection(), section);
        // In its place among the children, too.
        if (name != XdbView(section->m_name) || m_document.PlaceOf(section) != frame.childrenRead)
            return false;
        m_entries = CZRXMLData::CEntryCursor(section);
        return true;
    }
    bool AddEntry(std::string_view name, std::string_view value) override
    {
        std::string_view expectedName;
        std::string_view expectedValue;
        return m_entries.Next(expectedName, expectedValue) && name == expectedName && value == expectedValue;
    }
    bool EndTag() override { return m_entries.AtEnd(); }
    // The root element was read to its end.
    bool Complete() const { return m_rootDone; }

private:
    struct Frame {
        const CNode* node;
        const CSection* section;  // the next section expected
        const CNode* child;       // the next child expected
        bool textRead;
        uint32_t childrenRead;
    };

    const CZRXMLData& m_document;
    const CNode& m_root;
    std::vector<Frame> m_open;
    bool m_rootDone = false;
    CZRXMLData::CEntryCursor m_entries;  // of the element or section being read
};

// Builds the document (a friend of it: it makes the elements in the document's memory).
class zrxml::CBuildTarget final : public CReaderTarget {
public:
    explicit CBuildTarget(CZRXMLData& document) : m_document(document) {}

    bool StartElement(std::string_view name) override
    {
        CNode* node = nullptr;
        if (m_current != nullptr) {
            node = m_document.MakeNode(m_current, name);
            ++m_children.back();
        } else {
            node = m_document.CreateNode(nullptr, CString(name));
            if (node == nullptr)
                return false;
        }
        m_current = node;
        m_section = nullptr;
        m_children.push_back(0);
        return true;
    }
    bool EndElement() override
    {
        m_current = m_current->m_parent;
        m_children.pop_back();
        return true;
    }
    bool SetText(std::string_view text) override
    {
        m_document.ReplaceString(CZRXMLData::TextOf(m_current), text);
        return true;
    }
    bool StartSection(std::string_view name) override
    {
        // It stands where it was read: after the children read so far.
        m_section = m_document.MakeSection(m_current, name, m_children.back());
        m_packed.clear();
        return true;
    }
    bool AddEntry(std::string_view name, std::string_view value) override
    {
        if (m_section != nullptr)
            CZRXMLData::AppendPacked(m_packed, name, value);
        else
            m_document.MakeEntry(m_document.ListsOf(m_current).m_lastEntry, name, value);
        return true;
    }
    bool EndTag() override
    {
        if (m_section != nullptr && !m_packed.empty())
            m_document.SetPackedEntries(*m_section, m_packed);
        m_section = nullptr;
        return true;
    }

private:
    CZRXMLData& m_document;
    CNode* m_current = nullptr;
    CSection* m_section = nullptr;     // made by the tag being read
    std::string m_packed;              // its entries
    std::vector<uint32_t> m_children;  // children read so far of each open element
};

class CZRXMLReader {
public:
    CZRXMLReader(CZRXMLData& document, CReaderTarget& target) : m_document(document), m_target(target) {}

    bool ParseText(std::string_view text);

private:
    struct Open {
        std::string_view name;
        bool hasText;
    };

    bool AtEnd() const { return m_at == m_end; }
    bool StartsWith(std::string_view literal) const
    {
        return static_cast<size_t>(m_end - m_at) >= literal.size() &&
               std::memcmp(m_at, literal.data(), literal.size()) == 0;
    }
    bool Skip(std::string_view literal)
    {
        if (!StartsWith(literal))
            return false;
        m_at += literal.size();
        return true;
    }
    bool SkipSpace()
    {
        const char* from = m_at;
        while (m_at != m_end && IsXmlSpace(*m_at))
            ++m_at;
        return m_at != from;
    }
    // The character at m_at when it is one a name starts with.
    bool AtNameStart() const;

    bool ReadDeclaration();
    bool ReadDeclarationValue(std::string_view& value);
    // The document type declaration at m_at ("<!DOCTYPE"), skipped; see the top.
    bool ReadDocumentType();
    bool ReadInternalSubset();
    // A quoted system or public identifier.
    bool ReadIdentifier(bool isPublic);
    // An element, attribute-list or notation declaration of the internal subset, skipped.
    bool SkipMarkupDeclaration(size_t keywordLength, bool attributeList);
    // Comments, processing instructions and white space before or after the root; false on
    // an error, `sawMarkup` set when a comment or processing instruction was read.
    bool ReadMisc(bool& sawMarkup);
    bool ReadComment();
    bool ReadProcessingInstruction();
    bool ReadName(std::string_view& name);
    bool ReadContent();
    bool ReadStartTag();
    bool ReadEndTag();
    bool ReadCharacterData();
    bool ReadCData();
    bool ReadValue(std::string_view& value);
    // Decodes the reference at m_at ("&") and appends its character.
    bool ReadReference(std::string& out);
    // Checks the characters of [m_at, stop) from the text, without markup; false at one that
    // XML does not allow. `carriageReturn` tells whether a CR was among them.
    bool CheckCharacters(const char* stop, bool& carriageReturn);
    // Whether the tag from m_at on ends with "/>"; false when it does not end.
    bool FindTagEnd(bool& empty) const;
    bool IsDuplicateName(std::string_view name);

    // The text of the current element is gathered in pieces until a child or its end tag.
    void AddToRun(const char* begin, const char* end, bool carriageReturn);
    std::string& RunBuffer();
    bool EndRun();

    bool FailAt(const char* at, const CString& what);
    bool Fail(const CString& reason);

    CZRXMLData& m_document;
    CReaderTarget& m_target;
    std::string_view m_text;
    const char* m_at = nullptr;
    const char* m_end = nullptr;
    std::vector<Open> m_open;
    // The text being gathered: a piece of the text while it is one, else m_run.
    bool m_runActive = false;
    bool m_runCopied = false;
    const char* m_runStart = nullptr;  // where it began in the text
    const char* m_runBegin = nullptr;
    const char* m_runEnd = nullptr;
    std::string m_run;
    std::string m_value;                    // a value that references or white space changed
    std::vector<const char*> m_entryNames;  // where the names of the tag's entries begin
    bool m_failed = false;
};

bool CZRXMLData::Parse(const char* text)
{
    if (HasNodes()) {
        m_errorText = "The document is not empty.";
        return false;
    }
    const CString version = m_version;
    const CString encoding = m_encoding;
    if (ParseWellFormed(text))
        return true;
    // Every other text is read in the store's own dialect, with its reasons.
    m_version = version;
    m_encoding = encoding;
    zrxml::CBuildTarget target(*this);
    return zrxml::ReadDialect(*this, target, text != nullptr ? text : "");
}

bool CZRXMLData::ParseWellFormed(const char* text)
{
    if (HasNodes()) {
        m_errorText = "The document is not empty.";
        return false;
    }
    zrxml::CBuildTarget target(*this);
    CZRXMLReader reader(*this, target);
    return reader.ParseText(text != nullptr ? text : "");
}

namespace {

// Takes everything: the XML reading alone tells whether a text is well-formed.
class CAcceptTarget final : public CReaderTarget {
public:
    bool StartElement(std::string_view) override { return true; }
    bool EndElement() override { return true; }
    bool SetText(std::string_view) override { return true; }
    bool StartSection(std::string_view) override { return true; }
    bool AddEntry(std::string_view, std::string_view) override { return true; }
    bool EndTag() override { return true; }
};

// Passes everything on and notes whether the target refused something.
class CNotingTarget final : public CReaderTarget {
public:
    explicit CNotingTarget(CReaderTarget& target) : m_target(target) {}

    bool StartElement(std::string_view name) override { return Note(m_target.StartElement(name)); }
    bool EndElement() override { return Note(m_target.EndElement()); }
    bool SetText(std::string_view text) override { return Note(m_target.SetText(text)); }
    bool StartSection(std::string_view name) override { return Note(m_target.StartSection(name)); }
    bool AddEntry(std::string_view name, std::string_view value) override
    {
        return Note(m_target.AddEntry(name, value));
    }
    bool EndTag() override { return Note(m_target.EndTag()); }
    bool Refused() const { return m_refused; }

private:
    bool Note(bool accepted)
    {
        m_refused = m_refused || !accepted;
        return accepted;
    }

    CReaderTarget& m_target;
    bool m_refused = false;
};

}  // namespace

bool zrxml::ReadsBackAs(std::string_view text, const CZRXMLData& document, bool& asXml)
{
    // Read as Parse reads it: as XML, and in the dialect when it is not well-formed XML of the
    // store's shape. The scratch documents take the declarations and error texts, never a node.
    asXml = true;
    bool refused = false;
    {
        CZRXMLData scratch;
        CCompareTarget target(document, *document.GetRootNode());
        CNotingTarget noting(target);
        CZRXMLReader reader(scratch, noting);
        if (reader.ParseText(text))
            return target.Complete();
        refused = noting.Refused();
    }
    if (refused) {
        // The comparison stopped the reading: the rest of the text decides which reading Parse takes.
        CZRXMLData scratch;
        CAcceptTarget accept;
        CZRXMLReader reader(scratch, accept);
        if (reader.ParseText(text))
            return false;
    }
    asXml = false;
    CZRXMLData scratch;
    CCompareTarget target(document, *document.GetRootNode());
    return zrxml::ReadDialect(scratch, target, text) && target.Complete();
}

bool CZRXMLReader::Fail(const CString& reason)
{
    if (!m_failed) {
        m_failed = true;
        m_document.m_errorText = reason;
    }
    m_document.Clear();
    return false;
}

bool CZRXMLReader::FailAt(const char* at, const CString& what)
{
    if (at == m_end)
        return Fail(kMissingClosingTag);
    int line = 0;
    int column = 0;
    LineAndColumn(m_text, static_cast<size_t>(at - m_text.data()), line, column);
    return Fail(FormatString("%s at line %d, column %d.", what.GetString(), line, column));
}

bool CZRXMLReader::ParseText(std::string_view text)
{
    m_document.m_errorText.Empty();
    m_text = text;
    m_at = text.data();
    m_end = text.data() + text.size();
    Skip("\xEF\xBB\xBF");
    if (std::memchr(m_at, '<', static_cast<size_t>(m_end - m_at)) == nullptr)
        return Fail(kNoData);

    m_document.m_version = "1.0";
    m_document.m_encoding = "UTF-8";
    const bool declared = StartsWith("<?xml") && m_end - m_at > 5 && IsXmlSpace(m_at[5]);
    if (declared && !ReadDeclaration())
        return false;
    bool sawMarkup = false;
    if (!ReadMisc(sawMarkup))
        return false;
    if (StartsWith("<!DOCTYPE")) {
        if (!ReadDocumentType() || !ReadMisc(sawMarkup))
            return false;
        sawMarkup = true;
    }
    if (AtEnd()) {
        // Only the declaration, comments and processing instructions: a document without root.
        if (sawMarkup)
            return true;
        return Fail(declared ? kIrregularHeader : kNoData);
    }
    if (!AtNameStart()) {
        if (*m_at == '<')
            return FailAt(m_at, StartsWith("<!DOCTYPE") ? "A document type declaration is not read"
                                                        : "Unexpected markup before the first element");
        return FailAt(m_at, "Text before the first element");
    }
    if (!ReadContent())
        return false;
    bool trailingMarkup = false;
    if (!ReadMisc(trailingMarkup))
        return false;
    if (!AtEnd())
        return FailAt(m_at, "Text after the last element");
    return true;
}

bool CZRXMLReader::AtNameStart() const
{
    // At "<" of a start tag: whether a name follows.
    if (m_end - m_at < 2 || *m_at != '<')
        return false;
    const auto next = static_cast<unsigned char>(m_at[1]);
    if (next < 0x80)
        return zrxml::IsNameStartChar(next);
    const zrxml::CDecoded ch = zrxml::DecodeAt(m_text, static_cast<size_t>(m_at + 1 - m_text.data()));
    return ch.bytes != 0 && zrxml::IsNameStartChar(ch.code);
}

bool CZRXMLReader::ReadDeclarationValue(std::string_view& value)
{
    SkipSpace();
    if (!Skip("="))
        return FailAt(m_at, "'=' expected in the XML declaration");
    SkipSpace();
    if (AtEnd() || (*m_at != '"' && *m_at != '\''))
        return FailAt(m_at, "Value without quotation marks in the XML declaration");
    const char quote = *m_at++;
    const char* begin = m_at;
    while (m_at != m_end && *m_at != quote)
        ++m_at;
    if (AtEnd())
        return Fail(kMissingClosingTag);
    value = std::string_view(begin, static_cast<size_t>(m_at - begin));
    ++m_at;
    return true;
}

bool CZRXMLReader::ReadDeclaration()
{
    const char* start = m_at;
    m_at += 5;  // "<?xml"
    std::string_view value;
    SkipSpace();
    if (!Skip("version") || !ReadDeclarationValue(value))
        return m_failed ? false : FailAt(start, "Irregular XML declaration");
    if (value != "1.0")
        return FailAt(start, "XML version '" + CString(value) + "' is not read (only 1.0)");
    m_document.m_version = CString(value);
    bool space = SkipSpace();
    if (space && Skip("encoding")) {
        if (!ReadDeclarationValue(value))
            return false;
        // EncName: a letter, then letters, digits, ".", "_" and "-". The text is decoded
        // already (by its byte-order mark or as UTF-8), so the name is kept, not used.
        const bool named =
            !value.empty() && std::isalpha(static_cast<unsigned char>(value[0])) &&
            std::all_of(value.begin(), value.end(), [](char ch) {
                return std::isalnum(static_cast<unsigned char>(ch)) || ch == '.' || ch == '_' || ch == '-';
            });
        if (!named)
            return FailAt(start, "Irregular encoding name '" + CString(value) + "' in the XML declaration");
        m_document.m_encoding = CString(value);
        space = SkipSpace();
    }
    if (space && Skip("standalone")) {
        if (!ReadDeclarationValue(value))
            return false;
        if (value != "yes" && value != "no")
            return FailAt(start, "Irregular standalone value in the XML declaration");
        SkipSpace();
    }
    if (!Skip("?>"))
        return FailAt(m_at, "Irregular XML declaration");
    return true;
}

bool CZRXMLReader::ReadDocumentType()
{
    m_at += 9;  // "<!DOCTYPE"
    std::string_view name;
    if (!SkipSpace() || !ReadName(name))
        return m_failed ? false : FailAt(m_at, kIrregularDocumentType);
    if (SkipSpace() && (StartsWith("SYSTEM") || StartsWith("PUBLIC"))) {
        const bool isPublic = StartsWith("PUBLIC");
        m_at += 6;
        if (!ReadIdentifier(isPublic) || (isPublic && !ReadIdentifier(false)))
            return false;
        SkipSpace();
    }
    if (!AtEnd() && *m_at == '[') {
        ++m_at;
        if (!ReadInternalSubset())
            return false;
        SkipSpace();
    }
    if (AtEnd())
        return Fail(kMissingClosingTag);
    if (*m_at != '>')
        return FailAt(m_at, kIrregularDocumentType);
    ++m_at;
    return true;
}

bool CZRXMLReader::ReadIdentifier(bool isPublic)
{
    if (!SkipSpace() || AtEnd() || (*m_at != '"' && *m_at != '\''))
        return AtEnd() ? Fail(kMissingClosingTag) : FailAt(m_at, kIrregularDocumentType);
    const char quote = *m_at++;
    const void* close = std::memchr(m_at, quote, static_cast<size_t>(m_end - m_at));
    if (close == nullptr)
        return Fail(kMissingClosingTag);
    const char* end = static_cast<const char*>(close);
    if (isPublic) {
        // PubidChar: blanks, line ends, letters, digits and -'()+,./:=?;!*#@$_%
        for (const char* at = m_at; at != end; ++at) {
            const char ch = *at;
            if (!(std::isalnum(static_cast<unsigned char>(ch)) && static_cast<unsigned char>(ch) < 0x80) &&
                std::strchr(" \r\n-'()+,./:=?;!*#@$_%", ch) == nullptr)
                return FailAt(at, kIrregularDocumentType);
        }
    }
    bool carriageReturn = false;
    if (!CheckCharacters(end, carriageReturn))
        return false;
    m_at = end + 1;
    return true;
}

bool CZRXMLReader::ReadInternalSubset()
{
    for (;;) {
        SkipSpace();
        if (AtEnd())
            return Fail(kMissingClosingTag);
        if (*m_at == ']') {
            ++m_at;
            return true;
        }
        if (*m_at == '%' || StartsWith("<!ENTITY"))
            return FailAt(m_at, "A document type declaration that declares entities is not read");
        bool ok = false;
        if (StartsWith("<!--"))
            ok = ReadComment();
        else if (StartsWith("<?"))
            ok = ReadProcessingInstruction();
        else if (StartsWith("<!ELEMENT"))
            ok = SkipMarkupDeclaration(9, false);
        else if (StartsWith("<!ATTLIST"))
            ok = SkipMarkupDeclaration(9, true);
        else if (StartsWith("<!NOTATION"))
            ok = SkipMarkupDeclaration(10, false);
        else
            ok = FailAt(m_at, kIrregularDocumentType);
        if (!ok)
            return false;
    }
}

bool CZRXMLReader::SkipMarkupDeclaration(size_t keywordLength, bool attributeList)
{
    const char* start = m_at;
    m_at += keywordLength;
    if (!SkipSpace())
        return FailAt(m_at, kIrregularDocumentType);
    // To its ">"; quoted literals may hold any character. In an attribute-list declaration only
    // a default value is quoted.
    const char* at = m_at;
    for (; at != m_end && *at != '>'; ++at) {
        if (*at == '"' || *at == '\'') {
            if (attributeList)
                return FailAt(start, "A document type declaration that gives attribute defaults is not read");
            const void* close = std::memchr(at + 1, *at, static_cast<size_t>(m_end - at - 1));
            if (close == nullptr)
                return Fail(kMissingClosingTag);
            at = static_cast<const char*>(close);
        } else if (*at == '%') {
            return FailAt(at, "A document type declaration that declares entities is not read");
        } else if (*at == '<') {
            return FailAt(at, kIrregularDocumentType);
        }
    }
    if (at == m_end)
        return Fail(kMissingClosingTag);
    bool carriageReturn = false;
    if (!CheckCharacters(at, carriageReturn))
        return false;
    m_at = at + 1;
    return true;
}

bool CZRXMLReader::ReadMisc(bool& sawMarkup)
{
    for (;;) {
        SkipSpace();
        if (StartsWith("<!--")) {
            if (!ReadComment())
                return false;
        } else if (StartsWith("<?")) {
            if (!ReadProcessingInstruction())
                return false;
        } else {
            return true;
        }
        sawMarkup = true;
    }
}

bool CZRXMLReader::CheckCharacters(const char* stop, bool& carriageReturn)
{
    carriageReturn = false;
    for (const char* at = m_at; at != stop;) {
        const auto ch = static_cast<unsigned char>(*at);
        if (ch >= 0x20 && ch < 0x80) {
            ++at;
            continue;
        }
        if (ch < 0x80) {
            if (ch == '\r')
                carriageReturn = true;
            else if (ch != '\t' && ch != '\n')
                return FailAt(at, FormatString("Character 0x%02X that XML does not allow", ch));
            ++at;
            continue;
        }
        const zrxml::CDecoded decoded = zrxml::DecodeAt(m_text, static_cast<size_t>(at - m_text.data()));
        if (decoded.bytes == 0)
            return FailAt(at, "Bytes that are not UTF-8 text");
        if (!zrxml::IsXmlChar(decoded.code))
            return FailAt(
                at, FormatString("Character U+%04X that XML does not allow", static_cast<unsigned>(decoded.code)));
        at += decoded.bytes;
    }
    return true;
}

bool CZRXMLReader::ReadComment()
{
    m_at += 4;  // "<!--"
    const std::string_view rest(m_at, static_cast<size_t>(m_end - m_at));
    const size_t dashes = rest.find("--");
    if (dashes == std::string_view::npos)
        return Fail(kMissingClosingTag);
    if (dashes + 2 >= rest.size() || rest[dashes + 2] != '>')
        return FailAt(m_at + dashes, "'--' inside a comment");
    bool carriageReturn = false;
    if (!CheckCharacters(m_at + dashes, carriageReturn))
        return false;
    m_at += dashes + 3;
    return true;
}

bool CZRXMLReader::ReadProcessingInstruction()
{
    const char* start = m_at;
    m_at += 2;  // "<?"
    std::string_view target;
    if (!ReadName(target))
        return false;
    if (target.size() == 3 && (target[0] | 0x20) == 'x' && (target[1] | 0x20) == 'm' && (target[2] | 0x20) == 'l')
        return FailAt(start, "XML declaration not at the beginning of the text");
    if (Skip("?>"))
        return true;
    if (!SkipSpace())
        return FailAt(m_at, "Irregular processing instruction");
    const std::string_view rest(m_at, static_cast<size_t>(m_end - m_at));
    const size_t end = rest.find("?>");
    if (end == std::string_view::npos)
        return Fail(kMissingClosingTag);
    bool carriageReturn = false;
    if (!CheckCharacters(m_at + end, carriageReturn))
        return false;
    m_at += end + 2;
    return true;
}

bool CZRXMLReader::ReadName(std::string_view& name)
{
    const char* begin = m_at;
    while (m_at != m_end) {
        const auto ch = static_cast<unsigned char>(*m_at);
        if (ch < 0x80) {
            if (!(m_at == begin ? zrxml::IsNameStartChar(ch) : zrxml::IsNameChar(ch)))
                break;
            ++m_at;
            continue;
        }
        const zrxml::CDecoded decoded = zrxml::DecodeAt(m_text, static_cast<size_t>(m_at - m_text.data()));
        if (decoded.bytes == 0 ||
            !(m_at == begin ? zrxml::IsNameStartChar(decoded.code) : zrxml::IsNameChar(decoded.code)))
            break;
        m_at += decoded.bytes;
    }
    if (m_at == begin)
        return FailAt(m_at, "Name expected");
    name = std::string_view(begin, static_cast<size_t>(m_at - begin));
    return true;
}

bool CZRXMLReader::ReadContent()
{
    // At the root's start tag; ends after the root's end tag.
    if (!ReadStartTag())
        return false;
    while (!m_open.empty()) {
        if (AtEnd())
            return Fail(kMissingClosingTag);
        const char ch = *m_at;
        bool ok = true;
        if (ch == '<') {
            if (m_end - m_at < 2)
                return Fail(kMissingClosingTag);
            const char next = m_at[1];
            if (next == '/')
                ok = ReadEndTag();
            else if (next == '?')
                ok = ReadProcessingInstruction();
            else if (StartsWith("<!--"))
                ok = ReadComment();
            else if (StartsWith("<![CDATA["))
                ok = ReadCData();
            else if (AtNameStart())
                ok = ReadStartTag();
            else
                ok = FailAt(m_at, "Unexpected markup");
        } else if (ch == '&') {
            ok = ReadReference(RunBuffer());
        } else {
            ok = ReadCharacterData();
        }
        if (!ok)
            return false;
    }
    return true;
}

bool CZRXMLReader::FindTagEnd(bool& empty) const
{
    for (const char* at = m_at; at != m_end; ++at) {
        const char ch = *at;
        if (ch == '"' || ch == '\'') {
            const void* close = std::memchr(at + 1, ch, static_cast<size_t>(m_end - at - 1));
            if (close == nullptr)
                return false;
            at = static_cast<const char*>(close);
        } else if (ch == '>') {
            empty = at[-1] == '/';
            return true;
        } else if (ch == '<') {
            empty = false;  // an error the tag's reading finds
            return true;
        }
    }
    return false;
}

bool CZRXMLReader::IsDuplicateName(std::string_view name)
{
    // A tag of a few entries is searched; a large one is sorted at its end (see ReadStartTag).
    // A name in the text ends before "=" or white space.
    m_entryNames.push_back(name.data());
    if (m_entryNames.size() > kSearchedNames)
        return false;
    for (size_t i = 0; i + 1 < m_entryNames.size(); ++i) {
        const char* other = m_entryNames[i];
        if (std::memcmp(other, name.data(), name.size()) == 0) {
            const char after = other[name.size()];
            if (after == '=' || IsXmlSpace(after))
                return true;
        }
    }
    return false;
}

bool CZRXMLReader::ReadStartTag()
{
    const char* start = m_at;
    ++m_at;  // "<"
    std::string_view name;
    if (!ReadName(name))
        return false;
    bool empty = false;
    if (!FindTagEnd(empty))
        return Fail(kMissingClosingTag);
    if (!EndRun())
        return false;
    const bool section = empty && !m_open.empty();
    if (section) {
        if (!m_target.StartSection(name))
            return FailAt(start, "Unexpected token '<" + CString(name) + "'");
    } else {
        if (m_open.size() >= static_cast<size_t>(CZRXMLData::kMaxDepth))
            return FailAt(start, FormatString("Elements nested deeper than %d levels", CZRXMLData::kMaxDepth));
        if (!m_target.StartElement(name))
            return FailAt(start, "Unexpected token '<" + CString(name) + "'");
        m_open.push_back(Open{name, false});
    }
    m_entryNames.clear();
    for (;;) {
        const bool space = SkipSpace();
        if (AtEnd())
            return Fail(kMissingClosingTag);
        if (*m_at == '>') {
            ++m_at;
            break;
        }
        if (*m_at == '/' && m_end - m_at >= 2 && m_at[1] == '>') {
            m_at += 2;
            break;
        }
        if (!space)
            return FailAt(m_at, "Unexpected character in the tag '<" + CString(name) + "'");
        const char* entryStart = m_at;
        std::string_view entryName;
        if (!ReadName(entryName))
            return false;
        SkipSpace();
        if (!Skip("="))
            return FailAt(entryStart, "Entry '" + CString(entryName) + "' without a value");
        SkipSpace();
        if (AtEnd())
            return Fail(kMissingClosingTag);
        if (*m_at != '"' && *m_at != '\'')
            return FailAt(entryStart, "Value without quotation marks in '" + CString(entryName) + "'");
        std::string_view value;
        if (!ReadValue(value))
            return false;
        if (IsDuplicateName(entryName))
            return FailAt(entryStart, "Entry '" + CString(entryName) + "' given twice");
        if (!m_target.AddEntry(entryName, value))
            return FailAt(entryStart, "Unexpected token '" + CString(entryName) + "'");
    }
    if (m_entryNames.size() > kSearchedNames) {
        // A large tag: its names sorted once, a second one of a name then lies beside the first.
        const auto nameAt = [](const char* begin) {
            const char* end = begin;
            while (*end != '=' && !IsXmlSpace(*end))
                ++end;
            return std::string_view(begin, static_cast<size_t>(end - begin));
        };
        std::sort(m_entryNames.begin(), m_entryNames.end(),
                  [&](const char* a, const char* b) { return nameAt(a) < nameAt(b); });
        const auto twice = std::adjacent_find(m_entryNames.begin(), m_entryNames.end(),
                                              [&](const char* a, const char* b) { return nameAt(a) == nameAt(b); });
        if (twice != m_entryNames.end())
            return FailAt(std::max(*twice, twice[1]), "Entry '" + CString(nameAt(*twice)) + "' given twice");
    }
    if (!m_target.EndTag())
        return FailAt(start, "Unexpected token '<" + CString(name) + "'");
    if (empty && !section) {
        // The root as an empty-element tag.
        if (!m_target.EndElement())
            return FailAt(start, "Unexpected token '<" + CString(name) + "/>'");
        m_open.pop_back();
    }
    return true;
}

bool CZRXMLReader::ReadEndTag()
{
    const char* start = m_at;
    m_at += 2;  // "</"
    std::string_view name;
    if (!ReadName(name))
        return false;
    SkipSpace();
    if (AtEnd())
        return Fail(kMissingClosingTag);
    if (*m_at != '>')
        return FailAt(m_at, "Unexpected character in the end tag '</" + CString(name) + "'");
    ++m_at;
    if (name != m_open.back().name)
        return FailAt(start, "Unexpected token '</" + CString(name) + ">' (the open element is '" +
                                 CString(m_open.back().name) + "')");
    if (!EndRun())
        return false;
    if (!m_target.EndElement())
        return FailAt(start, "Unexpected token '</" + CString(name) + ">'");
    m_open.pop_back();
    return true;
}

bool CZRXMLReader::ReadCharacterData()
{
    const char* begin = m_at;
    const char* stop = m_at;
    while (stop != m_end && *stop != '<' && *stop != '&')
        ++stop;
    // White space before anything else of the text is dropped with the trimming anyway.
    if (!m_runActive) {
        const char* at = begin;
        while (at != stop && IsXmlSpace(*at))
            ++at;
        if (at == stop) {
            m_at = stop;
            return true;
        }
    }
    const std::string_view data(begin, static_cast<size_t>(stop - begin));
    const size_t cdataEnd = data.find("]]>");
    if (cdataEnd != std::string_view::npos)
        return FailAt(begin + cdataEnd, "']]>' in a text");
    bool carriageReturn = false;
    if (!CheckCharacters(stop, carriageReturn))
        return false;
    AddToRun(begin, stop, carriageReturn);
    m_at = stop;
    return true;
}

bool CZRXMLReader::ReadCData()
{
    m_at += 9;  // "<![CDATA["
    const std::string_view rest(m_at, static_cast<size_t>(m_end - m_at));
    const size_t end = rest.find("]]>");
    if (end == std::string_view::npos)
        return Fail(kMissingClosingTag);
    bool carriageReturn = false;
    if (!CheckCharacters(m_at + end, carriageReturn))
        return false;
    std::string& run = RunBuffer();
    for (size_t i = 0; i < end; ++i) {
        const char ch = rest[i];
        if (ch != '\r')
            run += ch;
        else if (i + 1 == end || rest[i + 1] != '\n')
            run += '\n';
    }
    m_at += end + 3;
    return true;
}

void CZRXMLReader::AddToRun(const char* begin, const char* end, bool carriageReturn)
{
    if (!carriageReturn && (!m_runActive || (!m_runCopied && m_runEnd == begin))) {
        if (!m_runActive) {
            m_runActive = true;
            m_runStart = begin;
            m_runBegin = begin;
        }
        m_runEnd = end;
        return;
    }
    std::string& run = RunBuffer();
    for (const char* at = begin; at != end; ++at) {
        if (*at != '\r')
            run += *at;
        else if (at + 1 == end || at[1] != '\n')
            run += '\n';  // a CR LF is a LF, a CR alone too
    }
}

std::string& CZRXMLReader::RunBuffer()
{
    if (!m_runActive) {
        m_runActive = true;
        m_runCopied = true;
        m_runStart = m_at;
        m_run.clear();
    } else if (!m_runCopied) {
        m_run.assign(m_runBegin, static_cast<size_t>(m_runEnd - m_runBegin));
        m_runCopied = true;
    }
    return m_run;
}

bool CZRXMLReader::EndRun()
{
    if (!m_runActive)
        return true;
    const std::string_view run = m_runCopied ? std::string_view(m_run)
                                             : std::string_view(m_runBegin, static_cast<size_t>(m_runEnd - m_runBegin));
    const std::string_view text = zrxml::TrimmedXmlSpace(run);
    const char* where = m_runStart;
    m_runActive = false;
    m_runCopied = false;
    if (text.empty())
        return true;
    Open& open = m_open.back();
    if (open.hasText)
        return FailAt(where, "Text in more than one place of the element '" + CString(open.name) + "'");
    open.hasText = true;
    if (!m_target.SetText(text))
        return FailAt(where, "Unexpected token '" + CString(text.substr(0, 40)) + "'");
    return true;
}

bool CZRXMLReader::ReadValue(std::string_view& value)
{
    const char quote = *m_at++;
    const char* begin = m_at;
    bool copied = false;
    while (m_at != m_end && *m_at != quote) {
        const auto ch = static_cast<unsigned char>(*m_at);
        if (ch >= 0x20 && ch < 0x80 && ch != '<' && ch != '&') {
            if (copied)
                m_value += static_cast<char>(ch);
            ++m_at;
            continue;
        }
        if (!copied && (ch == '&' || ch == '\t' || ch == '\n' || ch == '\r')) {
            m_value.assign(begin, static_cast<size_t>(m_at - begin));
            copied = true;
        }
        if (ch == '<')
            return FailAt(m_at, "'<' in a value");
        if (ch == '&') {
            if (!ReadReference(m_value))
                return false;
            continue;
        }
        if (ch == '\t' || ch == '\n' || ch == '\r') {
            // Literal white space is a blank; a CR LF one blank.
            m_value += ' ';
            if (ch == '\r' && m_end - m_at >= 2 && m_at[1] == '\n')
                ++m_at;
            ++m_at;
            continue;
        }
        if (ch < 0x20)
            return FailAt(m_at, FormatString("Character 0x%02X that XML does not allow", ch));
        const zrxml::CDecoded decoded = zrxml::DecodeAt(m_text, static_cast<size_t>(m_at - m_text.data()));
        if (decoded.bytes == 0)
            return FailAt(m_at, "Bytes that are not UTF-8 text");
        if (!zrxml::IsXmlChar(decoded.code))
            return FailAt(
                m_at, FormatString("Character U+%04X that XML does not allow", static_cast<unsigned>(decoded.code)));
        if (copied)
            m_value.append(m_at, decoded.bytes);
        m_at += decoded.bytes;
    }
    if (AtEnd())
        return Fail(kMissingClosingTag);
    value = copied ? std::string_view(m_value) : std::string_view(begin, static_cast<size_t>(m_at - begin));
    ++m_at;
    return true;
}

bool CZRXMLReader::ReadReference(std::string& out)
{
    const char* start = m_at;
    const void* semicolon = std::memchr(m_at, ';', static_cast<size_t>(m_end - m_at));
    if (semicolon == nullptr)
        return FailAt(start, "'&' that begins no reference");
    const std::string_view reference(m_at + 1, static_cast<size_t>(static_cast<const char*>(semicolon) - m_at - 1));
    if (reference.find_first_of(" \t\r\n<&\"'") != std::string_view::npos)
        return FailAt(start, "'&' that begins no reference");
    m_at = static_cast<const char*>(semicolon) + 1;
    if (!reference.empty() && reference[0] == '#') {
        const bool hex = reference.size() > 1 && reference[1] == 'x';
        const std::string_view digits = reference.substr(hex ? 2 : 1);
        char32_t code = 0;
        bool valid = !digits.empty();
        for (const char ch : digits) {
            int digit = -1;
            if (ch >= '0' && ch <= '9')
                digit = ch - '0';
            else if (hex && ch >= 'a' && ch <= 'f')
                digit = ch - 'a' + 10;
            else if (hex && ch >= 'A' && ch <= 'F')
                digit = ch - 'A' + 10;
            if (digit < 0 || code > 0x10FFFF) {
                valid = false;
                break;
            }
            code = code * (hex ? 16 : 10) + static_cast<char32_t>(digit);
        }
        if (!valid || !zrxml::IsXmlChar(code))
            return FailAt(start, "Character reference '&" + CString(reference) + ";' to no character XML allows");
        AppendUtf8(out, code);
        return true;
    }
    static const struct {
        std::string_view name;
        char character;
    } kEntities[] = {{"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"apos", '\''}, {"quot", '"'}};
    for (const auto& entity : kEntities) {
        if (reference == entity.name) {
            out += entity.character;
            return true;
        }
    }
    return FailAt(start, "Unknown reference '&" + CString(reference) + ";'");
}
