// Differential libFuzzer target of the ".xdb" reader against Xerces-C: the input is the bytes of a
// file. They are decoded as the store decodes a file (ReadTextFile: by the byte-order mark, else
// UTF-8 or Windows-1252, whatever the declaration names), and that text is what both read: the
// reader through CZRXMLData::ParseWellFormed (Parse reads what that refuses in the store's own
// dialect, which Xerces has no notion of: whatever ParseWellFormed reads, Parse reads alike), Xerces
// with the encoding fixed to UTF-8 (so both see the same characters; the declaration's encoding is
// only kept). Then:
// - Xerces refuses the text: the reader refuses it too. The exceptions: a text of only an XML
//   declaration, comments and processing instructions, which Xerces refuses for want of a
//   root and the reader reads as an empty document (the store opens it as a new one): it must
//   hold no node; and a document type declaration with an internal subset, whose declarations
//   the reader skips without checking their grammar.
// - Xerces reads a document outside the store's shape (an XML version other than 1.0, text in
//   more than one place of one element, elements nested deeper than CZRXMLData::kMaxDepth, a
//   document type declaration that declares entities): the reader refuses it. One whose
//   internal subset may give attribute defaults or refer to parameter entities the reader may
//   refuse; when it reads it, the tree below must be the one Xerces reads (so a default that
//   the reader skipped shows).
// - Otherwise the reader reads it and holds the same tree: element names; the entries of each
//   element (by name: the DOM keeps no order of attributes; the order is the other fuzz target's
//   concern), the attribute values as Xerces gives them (references decoded, literal
//   white space made blanks); the text of each element; an empty-element tag below the root as a
//   section (in the order of the sections), every other element as a child node (in the order of
//   the children).
// White space alone, outside or between elements, is no text on either side: an element's text
// is the character data (text and CDATA, references decoded) between two of its child elements
// with comments and processing instructions left out, without the white space (blank, tab, CR, LF)
// at its ends; at most one such piece of an element may hold more than white space.
//
// Build (libFuzzer comes with clang; CI builds the fuzzers in its sanitizer tree):
//   CC=clang CXX=clang++ BUILD_DIR=$PWD/build-asan KV_SANITIZE=address KV_BUILD_FUZZERS=ON \
//     KV_BUILD_BENCHMARKS=OFF ./build.sh build
// Run (the corpus folder collects the inputs that found new paths):
//   mkdir -p /tmp/vqutil_fuzz_xdb_xerces-corpus
//   build-asan/fuzz/vqutil_fuzz_xdb_xerces -max_total_time=300 -dict=build-asan/fuzz/vqutil_fuzz_xdb_xerces.dict \
//     /tmp/vqutil_fuzz_xdb_xerces-corpus build-asan/fuzz/vqutil_fuzz_xdb_xerces.seeds
#include "platform/core/Unicode.h"
#include "vqlib/vqbas/util/ZREncoding.h"
#include "vqlib/vqbas/util/ZRXMLData.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

namespace XdbXercesFuzzer {

using namespace xercesc;

namespace {

// Longer inputs are skipped: they only repeat what short ones reach.
constexpr size_t kXercesMaxInput = 65536;

[[noreturn]] void Mismatch(const char* what, const std::string& detail)
{
    std::fprintf(stderr, "xdb/Xerces differential: %s\n%s\n", what, detail.c_str());
    std::abort();
}

std::string Utf8(const XMLCh* text)
{
    return text != nullptr ? platform::Utf16ToUtf8(text) : std::string();
}

bool IsSpace(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
}

std::string Trimmed(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && IsSpace(text[begin]))
        ++begin;
    while (end > begin && IsSpace(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// A DOM parser that notes which elements were empty-element tags ("<s/>"), which the DOM
// itself does not tell from "<s></s>".
class CTagNotingParser : public XercesDOMParser {
public:
    using XercesDOMParser::XercesDOMParser;

    void startElement(const XMLElementDecl& decl, const unsigned int urlId, const XMLCh* const prefix,
                      const RefVectorOf<XMLAttr>& attributes, const XMLSize_t count, const bool isEmpty,
                      const bool isRoot) override
    {
        XercesDOMParser::startElement(decl, urlId, prefix, attributes, count, isEmpty, isRoot);
        // The element just made is the current node; the scanner ends an empty one next.
        if (isEmpty)
            m_emptyTags.insert(getCurrentNode());
    }

    bool IsEmptyTag(const DOMNode* node) const { return m_emptyTags.count(node) != 0; }

private:
    std::set<const DOMNode*> m_emptyTags;
};

// Whether the document lies in the store's shape (see the top); the texts of its elements
// are gathered on the way.
bool InStoreShape(const DOMElement* element, int depth)
{
    if (depth > CZRXMLData::kMaxDepth)
        return false;
    int pieces = 0;
    std::string piece;
    for (const DOMNode* child = element->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
        const auto type = child->getNodeType();
        if (type == DOMNode::TEXT_NODE || type == DOMNode::CDATA_SECTION_NODE) {
            piece += Utf8(child->getNodeValue());
        } else if (type == DOMNode::ELEMENT_NODE) {
            pieces += Trimmed(piece).empty() ? 0 : 1;
            piece.clear();
            if (!InStoreShape(static_cast<const DOMElement*>(child), depth + 1))
                return false;
        }
    }
    pieces += Trimmed(piece).empty() ? 0 : 1;
    return pieces <= 1;
}

std::string TextOf(const DOMElement* element)
{
    std::string text;
    std::string piece;
    for (const DOMNode* child = element->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
        const auto type = child->getNodeType();
        if (type == DOMNode::TEXT_NODE || type == DOMNode::CDATA_SECTION_NODE) {
            piece += Utf8(child->getNodeValue());
        } else if (type == DOMNode::ELEMENT_NODE) {
            if (!Trimmed(piece).empty())
                text = Trimmed(piece);
            piece.clear();
        }
    }
    if (!Trimmed(piece).empty())
        text = Trimmed(piece);
    return text;
}

// The DOM keeps no order of attributes: each entry is looked up by its name, and the counts agree.
void CompareEntries(const DOMElement* element, CZRXMLData::CEntryCursor entries, const std::string& where)
{
    const DOMNamedNodeMap* attributes = element->getAttributes();
    XMLSize_t count = 0;
    std::string_view name;
    std::string_view value;
    while (entries.Next(name, value)) {
        ++count;
        const std::u16string wideName = platform::Utf8ToUtf16(name);
        const DOMNode* attribute = attributes->getNamedItem(reinterpret_cast<const XMLCh*>(wideName.c_str()));
        if (attribute == nullptr)
            Mismatch("an entry too many", where + " " + std::string(name));
        if (value != Utf8(attribute->getNodeValue()))
            Mismatch("an entry differs", where + ": " + std::string(name) + "='" + std::string(value) + "' against '" +
                                             Utf8(attribute->getNodeValue()) + "'");
    }
    if (count != attributes->getLength())
        Mismatch("an entry is missing", where);
}

void CompareNode(const CZRXMLData& document, CZRXMLData::CNode* node, const DOMElement* element,
                 const CTagNotingParser& parser, const std::string& where)
{
    const std::string name = Utf8(element->getTagName());
    const std::string here = where + "/" + name;
    if (document.GetNodeName(node).StdString() != name)
        Mismatch("a node name differs", here + " against " + document.GetNodeName(node).StdString());
    CompareEntries(element, CZRXMLData::CEntryCursor(node), here);
    if (document.GetNodeText(node).StdString() != TextOf(element))
        Mismatch("a text differs",
                 here + ": '" + document.GetNodeText(node).StdString() + "' against '" + TextOf(element) + "'");
    POSITION children = document.GetFirstChildPosition(node);
    POSITION sections = document.GetFirstSectionPosition(node);
    for (const DOMNode* child = element->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
        if (child->getNodeType() != DOMNode::ELEMENT_NODE)
            continue;
        const auto* childElement = static_cast<const DOMElement*>(child);
        if (parser.IsEmptyTag(child)) {
            CZRXMLData::CSection* section = document.GetNextSection(node, sections);
            const std::string sectionName = Utf8(childElement->getTagName());
            if (section == nullptr || document.GetSectionName(section).StdString() != sectionName)
                Mismatch("a section is missing or differs", here + "/" + sectionName);
            CompareEntries(childElement, CZRXMLData::CEntryCursor(section), here + "/" + sectionName);
        } else {
            CZRXMLData::CNode* childNode = document.GetNextChild(node, children);
            if (childNode == nullptr)
                Mismatch("a node is missing", here + "/" + Utf8(childElement->getTagName()));
            CompareNode(document, childNode, childElement, parser, here);
        }
    }
    if (children != nullptr || sections != nullptr)
        Mismatch("a node or section too many", here);
}

void InitialiseXerces()
{
    static const bool done = [] {
        XMLPlatformUtils::Initialize();
        return true;
    }();
    (void)done;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > kXercesMaxInput)
        return 0;
    CString decoded;
    if (DecodeTextBytes(std::string(reinterpret_cast<const char*>(data), size), decoded) == ZR_ENCODING_NONE)
        return 0;
    const std::string text = decoded.StdString();

    CZRXMLData document;
    const bool read = document.ParseWellFormed(text.c_str());
    if (!read && document.GetErrorText().IsEmpty())
        Mismatch("a refused text left no reason", text);
    if (read) {
        CZRXMLData lenient;
        CString strictText;
        CString lenientText;
        if (!lenient.Parse(text.c_str()) || document.GetText(strictText) != lenient.GetText(lenientText) ||
            strictText != lenientText)
            Mismatch("Parse reads a well-formed text otherwise than ParseWellFormed", text);
    }

    InitialiseXerces();
    SecurityManager limits;
    limits.setEntityExpansionLimit(1000);
    CTagNotingParser parser;
    HandlerBase errors;  // throws at the first error
    parser.setErrorHandler(&errors);
    parser.setDoNamespaces(false);
    parser.setValidationScheme(XercesDOMParser::Val_Never);
    parser.setLoadExternalDTD(false);
    parser.setDisableDefaultEntityResolution(true);
    parser.setCreateEntityReferenceNodes(false);
    parser.setSecurityManager(&limits);
    MemBufInputSource source(reinterpret_cast<const XMLByte*>(text.data()), text.size(), "xdb");
    source.setEncoding(u"UTF-8");
    bool xercesRead = false;
    try {
        parser.parse(source);
        xercesRead = parser.getErrorCount() == 0 && parser.getDocument() != nullptr &&
                     parser.getDocument()->getDocumentElement() != nullptr;
    } catch (const SAXParseException&) {
    } catch (const XMLException&) {
    } catch (const DOMException&) {
    }
    if (!xercesRead) {
        const size_t doctype = text.find("<!DOCTYPE");
        const bool internalSubset = doctype != std::string::npos && text.find('[', doctype) != std::string::npos;
        if (read && document.HasNodes() && !internalSubset)
            Mismatch("Xerces refuses a text the reader reads", text);
        return 0;
    }
    const DOMDocument* dom = parser.getDocument();
    const std::string version = Utf8(dom->getXmlVersion());  // empty without a declaration
    const DOMDocumentType* doctype = dom->getDoctype();
    const std::string subset = doctype != nullptr ? Utf8(doctype->getInternalSubset()) : std::string();
    const bool declaresEntities = doctype != nullptr && doctype->getEntities()->getLength() != 0;
    const bool mayRefuse = subset.find("ATTLIST") != std::string::npos || subset.find('%') != std::string::npos ||
                           subset.find("ENTITY") != std::string::npos;
    const bool inShape =
        !declaresEntities && (version.empty() || version == "1.0") && InStoreShape(dom->getDocumentElement(), 1);
    if (!inShape) {
        if (read)
            Mismatch("the reader reads a document outside the store's shape", text);
        return 0;
    }
    if (!read && mayRefuse)
        return 0;
    if (!read)
        Mismatch("the reader refuses a document Xerces reads", document.GetErrorText().StdString() + "\n" + text);
    if (document.IsEmpty())
        Mismatch("the reader read no root", text);
    CompareNode(document, document.GetRootNode(), dom->getDocumentElement(), parser, "");
    return 0;
}

}  // namespace XdbXercesFuzzer
