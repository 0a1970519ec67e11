/*
 * Keeps one XML document in memory, either built from nothing by the Add methods or read from a
 * file by Load, and writes it out through Save. Text crosses between UTF-8 and the parser's UTF-16
 * through the vqxml helpers. The Add methods hang new elements under the current module and
 * current set, so a module comes first, then its sets and blocks, then a set's envelope. The
 * reading methods share a single cursor: a GetFirst call places it, the matching GetNext call
 * moves it on, and GetEnvelope reads at it. Load replaces the document and clears all of these
 * positions.
 */
#include "vqlib/vqxml/XMLBase.h"

#include "vqlib/vqxml/internal/BoundedDOMParser.h"
#include "vqlib/vqxml/internal/DOMParserErrorHandler.h"
#include "vqlib/vqxml/internal/XMLText.h"

#include "platform/core/FileSystem.h"
#include "vqlib/vqbas/ModuleType.h"

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/framework/Wrapper4InputSource.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <cctype>
#include <exception>
#include <mutex>
#include <string>

using vqxml::NameEquals;
using vqxml::XmlString;

namespace {

// The parser library counts its initialisations, but neither call may run on two threads at
// once: documents of different threads take turns here.
std::mutex& LibraryLock()
{
    // A function-local static is built on first use and its construction is thread-safe, so the
    // lock exists even when an object of static storage duration creates a document before main.
    static std::mutex lock;
    return lock;
}

// Each call needs one matching TerminateLibrary; the constructor and the destructor of CXMLBase
// form that pair.
void InitialiseLibrary()
{
    const std::lock_guard<std::mutex> guard(LibraryLock());
    xercesc::XMLPlatformUtils::Initialize();
}

// Runs after the last parser object of a document is gone, because the library may free its global
// state when its count reaches zero.
void TerminateLibrary()
{
    const std::lock_guard<std::mutex> guard(LibraryLock());
    xercesc::XMLPlatformUtils::Terminate();
}

// setParameter throws a DOMException for a parameter the configuration does not support. Asking
// first turns an unsupported option into a skipped one instead of a failed load or save.
void SetIfPossible(xercesc::DOMConfiguration* configuration, const XMLCh* name, bool value)
{
    if (configuration->canSetParameter(name, value))
        configuration->setParameter(name, value);
}

// Tests for the four white space characters of XML. Null and empty text count as blank.
bool IsBlankText(const XMLCh* text)
{
    for (; text != nullptr && *text != 0; ++text) {
        if (*text != u' ' && *text != u'\t' && *text != u'\r' && *text != u'\n')
            return false;
    }
    return true;
}

// Whether an element below `node` holds text beside elements (mixed content). Pretty printing
// would put line breaks and indentation into that text; the files the system writes have none.
// Walked without recursion: a hostile file may nest deeply.
bool HoldsMixedContent(const xercesc::DOMNode* node)
{
    // The walk starts at the children, so `node` itself is not judged. Save passes the document,
    // whose children include the root element.
    const xercesc::DOMNode* current = node != nullptr ? node->getFirstChild() : nullptr;
    while (current != nullptr) {
        if (current->getNodeType() == xercesc::DOMNode::ELEMENT_NODE) {
            // Both flags describe the direct children of `current`. For <a>x<b/></a> both become
            // true and the walk ends; for <a> <b/></a> the blank text sets neither flag, so only
            // `element` is true.
            bool text = false;
            bool element = false;
            for (const xercesc::DOMNode* child = current->getFirstChild(); child != nullptr;
                 child = child->getNextSibling()) {
                const xercesc::DOMNode::NodeType type = child->getNodeType();
                // CDATA and entity references count as text without a look at their content. Any
                // other node that is not plain text, a comment for instance, counts as an element
                // here, since the writer could put a line break next to it too.
                if (type == xercesc::DOMNode::CDATA_SECTION_NODE || type == xercesc::DOMNode::ENTITY_REFERENCE_NODE ||
                    (type == xercesc::DOMNode::TEXT_NODE && !IsBlankText(child->getNodeValue())))
                    text = true;
                else if (type != xercesc::DOMNode::TEXT_NODE)
                    element = true;
            }
            if (text && element)
                return true;
        }
        // Depth first: the first child, else the next sibling of the nearest node that has one.
        if (current->getFirstChild() != nullptr && current->getNodeType() == xercesc::DOMNode::ELEMENT_NODE) {
            current = current->getFirstChild();
            continue;
        }
        // Climbs until a node with a next sibling is found. Reaching `node` again means the whole
        // subtree was visited, and the line below then ends the loop with null.
        while (current != nullptr && current != node && current->getNextSibling() == nullptr)
            current = current->getParentNode();
        current = current != nullptr && current != node ? current->getNextSibling() : nullptr;
    }
    return false;
}

std::string Decimal(long long value)
{
    return std::to_string(value);
}

// A resolver that resolves nothing: with the parser's own resolution switched off, every
// external entity, DTD or schema of a file stays unloaded.
class CNoResolver : public xercesc::DOMLSResourceResolver {
public:
    xercesc::DOMLSInput* resolveResource(const XMLCh*, const XMLCh*, const XMLCh*, const XMLCh*, const XMLCh*) override
    {
        // Null means "no replacement input", after which the parser would fall back to its default
        // lookup. Load therefore also sets fgXercesDisableDefaultEntityResolution; the two belong
        // together.
        return nullptr;
    }
};

// True when the document leans on something that was not loaded: an external DTD subset, or an
// entity reference left without its replacement text.
bool NeedsOutsideDefinitions(xercesc::DOMDocument* document)
{
    // A DOCTYPE with just an internal subset has neither a system nor a public ID and passes. One
    // non-empty ID is enough to answer true.
    if (const xercesc::DOMDocumentType* type = document->getDoctype(); type != nullptr) {
        const XMLCh* system = type->getSystemId();
        const XMLCh* publicID = type->getPublicId();
        if ((system != nullptr && *system != 0) || (publicID != nullptr && *publicID != 0))
            return true;
    }
    // Walks the tree without recursion.
    xercesc::DOMNode* node = document->getDocumentElement();
    while (node != nullptr) {
        // A reference that was expanded carries its replacement as child nodes; one without
        // children has nothing to show for its text.
        if (node->getNodeType() == xercesc::DOMNode::ENTITY_REFERENCE_NODE && node->getFirstChild() == nullptr)
            return true;
        if (node->getFirstChild() != nullptr) {
            node = node->getFirstChild();
            continue;
        }
        // The climb ends at the document node, which has neither sibling nor parent, so `node`
        // becomes null and the outer loop stops.
        while (node != nullptr && node->getNextSibling() == nullptr)
            node = node->getParentNode();
        if (node != nullptr)
            node = node->getNextSibling();
    }
    return false;
}

// Whether the writer gives a document read in `encoding` back in that encoding: the encodings the
// system's files are written in. A file in another encoding is saved in UTF-8 (whose declaration
// then says so): a stateful encoding such as UTF-7 does not come back as it was read.
bool WritesBackInItsEncoding(const XMLCh* encoding)
{
    // No known encoding is answered with true: Save then sets none and leaves the choice to the
    // serializer.
    if (encoding == nullptr || *encoding == 0)
        return true;
    // Upper case without '-', '_' and blanks makes the spellings comparable: "iso-8859-1" becomes
    // "ISO88591" and "utf_8" becomes "UTF8", both in the table below. The cast to unsigned char is
    // needed because toupper is undefined for negative values.
    std::string name;
    for (const char c : vqxml::ToUtf8(encoding)) {
        if (c != '-' && c != '_' && c != ' ')
            name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    static const char* const kKeptEncodings[] = {"UTF8",   "UTF16", "UTF16LE", "UTF16BE", "ISO88591",
                                                 "LATIN1", "L1",    "USASCII", "ASCII"};
    for (const char* kept : kKeptEncodings) {
        if (name == kept)
            return true;
    }
    return false;
}

}  // namespace

// Creates an empty document with the root element "Falcon", ready for the Add methods. A failure
// inside the try block must not leave the constructor: the destructor would then not run and the
// library count would stay one too high. The object instead remains without a document, which the
// Add, Save and reading methods check for.
CXMLBase::CXMLBase()
{
    InitialiseLibrary();
    try {
        const XmlString core("Core");
        m_pImplementation = xercesc::DOMImplementationRegistry::getDOMImplementation(core.get());
        if (m_pImplementation != nullptr) {
            const XmlString root("Falcon");
            m_pDocument = m_pImplementation->createDocument(nullptr, root.get(), nullptr);
            m_pRootElement = m_pDocument != nullptr ? m_pDocument->getDocumentElement() : nullptr;
        }
    } catch (...) {
        m_pDocument = nullptr;
        m_pRootElement = nullptr;
    }
}

// Releases either the parser or the document, not both: a loaded document belongs to its parser, a
// constructed one to this object. The security manager goes after the parser, which holds a plain
// pointer to it, and the library is terminated last.
CXMLBase::~CXMLBase()
{
    try {
        if (m_pParser != nullptr)
            m_pParser->release();
        else if (m_pDocument != nullptr)
            m_pDocument->release();
    } catch (...) {
    }
    m_pParser = nullptr;
    m_pDocument = nullptr;
    m_pSecurityManager.reset();
    TerminateLibrary();
}

// Part of every change of document. With the cursor and the current elements null, GetNextModule,
// GetNextSet and GetEnvelope return false and AddSet, AddBlock and AddEnvelope do nothing until a
// new position is set.
void CXMLBase::ForgetElements()
{
    // They point into the document that is being released.
    m_pRootElement = nullptr;
    m_pViewsElement = nullptr;
    m_pModuleConfigurationElement = nullptr;
    m_pFunctionsElement = nullptr;
    m_pCurrentSet = nullptr;
    m_pCurrentModule = nullptr;
    m_pCursor = nullptr;
}

// Replaces the document with the content of a file. True means the file parsed without a reported
// error and needs nothing from outside itself; otherwise m_ErrorText holds the reason. When the
// file cannot be read, the previous document is still in place; once the new parser has taken
// over, the previous document is gone even if the load then fails.
bool CXMLBase::Load(const char* path)
{
    // Emptied at the start and set again on success alone, so a non-empty name means that the last
    // Load succeeded.
    m_FileName.Empty();
    if (path == nullptr) {
        m_ErrorText = "Fatal Error at file (none), line 0, char 0, Error message: no file name was given";
        return false;
    }
    if (m_pImplementation == nullptr) {
        m_ErrorText.Format("Fatal Error at file %s, line 0, char 0, Error message: the XML parser could not be created",
                           path);
        return false;
    }
    try {
        // The file is read as a regular file only (a pipe planted in its place is refused).
        std::string bytes;
        if (!platform::ReadWholeFile(path, bytes)) {
            m_ErrorText.Format("Fatal Error at file %s, line 0, char 0, Error message: cannot read the file", path);
            return false;
        }
        // The parser library's own load-and-save parser, with the bounds of a file from outside.
        xercesc::DOMLSParser* parser =
            new CBoundedDOMParser({kDepthLimit, kAttributeLimit, kEntityTextLimit, kExpandedTextLimit});
        // The previous parser owns the current document; the constructed document has no parser.
        if (m_pParser != nullptr)
            m_pParser->release();
        else if (m_pDocument != nullptr)
            m_pDocument->release();
        // The new parser was created before the old one was released, so an exception from its
        // constructor leaves the old document usable.
        m_pParser = parser;
        m_pDocument = nullptr;
        // Has to happen before the parse: a failed parse returns early, and the old element
        // pointers would then point into freed memory.
        ForgetElements();

        // The parser keeps this pointer after Load returns. The resolver has no state, so one
        // static object serves the parsers of all documents.
        static CNoResolver noResolver;
        // Replaced here, after the old parser was released, because that parser still pointed to
        // the previous manager. The new one is a member since it must live as long as the new
        // parser.
        m_pSecurityManager = std::make_unique<xercesc::SecurityManager>();
        m_pSecurityManager->setEntityExpansionLimit(kEntityExpansionLimit);
        xercesc::DOMConfiguration* configuration = parser->getDomConfig();
        // The documents have no namespaces and no schema. Namespace processing would look every
        // element's prefix up through all open elements (quadratic in the nesting depth), and
        // schema processing needs it.
        SetIfPossible(configuration, xercesc::XMLUni::fgDOMNamespaces, false);
        SetIfPossible(configuration, xercesc::XMLUni::fgXercesSchema, false);
        SetIfPossible(configuration, xercesc::XMLUni::fgXercesSchemaFullChecking, false);
        // Files come from other machines: nothing outside the file is ever loaded.
        SetIfPossible(configuration, xercesc::XMLUni::fgXercesLoadExternalDTD, false);
        SetIfPossible(configuration, xercesc::XMLUni::fgXercesLoadSchema, false);
        SetIfPossible(configuration, xercesc::XMLUni::fgXercesDisableDefaultEntityResolution, true);
        // Set without SetIfPossible on purpose of effect: if the parser does not accept the
        // resolver or the security manager, setParameter throws and the load fails, rather than
        // going on without them.
        configuration->setParameter(xercesc::XMLUni::fgDOMResourceResolver,
                                    static_cast<xercesc::DOMLSResourceResolver*>(&noResolver));
        configuration->setParameter(xercesc::XMLUni::fgXercesSecurityManager, m_pSecurityManager.get());

        // Lives on the stack, so it is detached from the parser again once the parse has returned
        // or was abandoned at a bound.
        DOMParserErrorHandler handler;
        configuration->setParameter(xercesc::XMLUni::fgDOMErrorHandler,
                                    static_cast<xercesc::DOMErrorHandler*>(&handler));
        parser->resetDocumentPool();

        const XmlString systemID(path);
        // Neither this source nor the wrapper takes ownership (both get false): `bytes` and
        // `source` must outlive the parse call, which they do as locals of the same block. The
        // path serves as system ID because a memory buffer has no name of its own.
        xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), systemID.get(),
                                          false);
        xercesc::Wrapper4InputSource input(&source, false);
        xercesc::DOMDocument* document = nullptr;
        try {
            document = parser->parse(&input);
        } catch (const CXMLBoundExceeded& bound) {
            // The parse was abandoned; its partial document goes with the parser.
            configuration->setParameter(xercesc::XMLUni::fgDOMErrorHandler,
                                        static_cast<xercesc::DOMErrorHandler*>(nullptr));
            m_ErrorText.Format("Fatal Error at file %s, line %u, char %u, Error message: refused: %s", path,
                               bound.Line(), bound.Column(), bound.Message().c_str());
            return false;
        }
        configuration->setParameter(xercesc::XMLUni::fgDOMErrorHandler,
                                    static_cast<xercesc::DOMErrorHandler*>(nullptr));
        // Without a document the handler's message is preferred, as it says what went wrong; the
        // general text is for a parser that reported nothing.
        if (document == nullptr) {
            if (handler.HasError())
                m_ErrorText = handler.GetMessage().c_str();
            else
                m_ErrorText.Format(
                    "Fatal Error at file %s, line 0, char 0, Error message: the parser delivered no document", path);
            return false;
        }
        // Stored before the error checks below, so after a false return from them the object still
        // refers to what was parsed. Callers have to go by the return value, not by the presence
        // of a document.
        m_pDocument = document;
        m_pRootElement = document->getDocumentElement();
        if (handler.HasError()) {
            m_ErrorText = handler.GetMessage().c_str();
            return false;
        }
        if (NeedsOutsideDefinitions(document)) {
            m_ErrorText.Format("Error at file %s, line 0, char 0, Error message: the document refers to a DTD or "
                               "entity outside the file, which is not loaded",
                               path);
            return false;
        }
        m_FileName = path;
        return true;
    } catch (const xercesc::XMLException& error) {
        // The parser library's exceptions do not derive from std::exception, so each family needs
        // its own handler to get its message into m_ErrorText.
        LoadFailed(path, vqxml::ToUtf8(error.getMessage()).c_str());
    } catch (const xercesc::DOMException& error) {
        LoadFailed(path, vqxml::ToUtf8(error.getMessage()).c_str());
    } catch (const xercesc::OutOfMemoryException&) {
        LoadFailed(path, "out of memory");
    } catch (const std::exception& error) {
        LoadFailed(path, error.what());
    } catch (...) {
        LoadFailed(path, "the parser failed");
    }
    return false;
}

// Builds the message for failures without a position, in the same layout as the others. A null or
// empty reason is replaced by a general one, so the text after "Error message:" is not blank.
void CXMLBase::LoadFailed(const char* path, const char* reason)
{
    m_ErrorText.Format("Fatal Error at file %s, line 0, char 0, Error message: %s", path,
                       reason != nullptr && *reason != '\0' ? reason : "the parser failed");
}

// Serializes into memory first and hands the finished text to AtomicWriteFile, so an exception
// while serializing leaves an existing file at `path` untouched. False covers a missing document
// or path as well as a failed write.
bool CXMLBase::Save(const char* path)
{
    if (m_pDocument == nullptr || m_pImplementation == nullptr || path == nullptr)
        return false;
    xercesc::DOMLSSerializer* serializer = nullptr;
    xercesc::DOMLSOutput* output = nullptr;
    bool ok = false;
    try {
        auto* implementationLS = dynamic_cast<xercesc::DOMImplementationLS*>(m_pImplementation);
        // Nothing has been created yet at this point, so the direct return leaks neither
        // serializer nor output.
        if (implementationLS == nullptr)
            return false;
        serializer = implementationLS->createLSSerializer();
        xercesc::DOMConfiguration* configuration = serializer->getDomConfig();
        // A document with mixed content (only a foreign file has it) is written as it stands, so
        // that it loads again with the same texts.
        SetIfPossible(configuration, xercesc::XMLUni::fgDOMWRTFormatPrettyPrint, !HoldsMixedContent(m_pDocument));
        // Without this the serializer puts a blank line behind every element.
        SetIfPossible(configuration, xercesc::XMLUni::fgDOMWRTXercesPrettyPrint, false);
        xercesc::MemBufFormatTarget target;
        output = implementationLS->createLSOutput();
        output->setByteStream(&target);
        // Without an output encoding the serializer writes the encoding the document was read in.
        const XMLCh* readIn = m_pDocument->getInputEncoding();
        // The declared encoding stands in when the parser recorded no actual one. A document built
        // by the constructor was not read from anything, so both may be missing.
        if (readIn == nullptr || *readIn == 0)
            readIn = m_pDocument->getXmlEncoding();
        if (!WritesBackInItsEncoding(readIn))
            output->setEncoding(xercesc::XMLUni::fgUTF8EncodingString);
        serializer->write(m_pDocument, output);
        // A view into the target's buffer, not a copy: it has to be used while `target` is still
        // in scope.
        const std::string_view text(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
        ok = static_cast<bool>(platform::AtomicWriteFile(path, text));
    } catch (...) {
        ok = false;
    }
    // Placed after the handler so that both the normal and the exception path release what was
    // created; null means creation was not reached.
    if (output != nullptr)
        output->release();
    if (serializer != nullptr)
        serializer->release();
    return ok;
}

// Returns the first match among the direct children, not deeper descendants. The attribute test
// applies when both its name and value are given; with one of them null it is ignored. With "set",
// "number", "2" the child <set number="2"> matches but <set number="02"> does not, since values
// are compared as text.
xercesc::DOMElement* CXMLBase::FindChildElement(xercesc::DOMNode* element, const char* name, const char* attributeName,
                                                const char* attributeValue) const
{
    if (element == nullptr || name == nullptr)
        return nullptr;
    const bool byAttribute = attributeName != nullptr && attributeValue != nullptr;
    for (xercesc::DOMNode* child = element->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
        if (child->getNodeType() != xercesc::DOMNode::ELEMENT_NODE || !NameEquals(child->getNodeName(), name))
            continue;
        if (!byAttribute)
            return static_cast<xercesc::DOMElement*>(child);
        xercesc::DOMNamedNodeMap* attributes = child->getAttributes();
        const XMLSize_t count = attributes != nullptr ? attributes->getLength() : 0;
        for (XMLSize_t i = 0; i < count; ++i) {
            xercesc::DOMNode* attribute = attributes->item(i);
            if (NameEquals(attribute->getNodeName(), attributeName) &&
                vqxml::ToUtf8(attribute->getNodeValue()) == attributeValue)
                return static_cast<xercesc::DOMElement*>(child);
        }
    }
    return nullptr;
}

// The name acts as a check: a node with another name gives an empty string, the same as an element
// without text. getTextContent joins the text of all descendants, not just of the node itself.
CString CXMLBase::GetNodeValue(xercesc::DOMNode* node, const char* name) const
{
    if (node == nullptr || name == nullptr || !NameEquals(node->getNodeName(), name))
        return CString();
    return CString(vqxml::ToUtf8(node->getTextContent()).c_str());
}

bool CXMLBase::IsElementNamed(const xercesc::DOMNode* node, const char* name)
{
    return node != nullptr && node->getNodeType() == xercesc::DOMNode::ELEMENT_NODE &&
           NameEquals(node->getNodeName(), name);
}

// The search includes `node` itself, so a caller that wants the following match passes the next
// sibling of the last one.
xercesc::DOMElement* CXMLBase::NextElementNamed(xercesc::DOMNode* node, const char* name)
{
    for (; node != nullptr; node = node->getNextSibling()) {
        if (IsElementNamed(node, name))
            return static_cast<xercesc::DOMElement*>(node);
    }
    return nullptr;
}

// Asks for the attribute node rather than its text to tell an absent attribute from an empty one:
// absent gives false and leaves `value` alone, empty gives true and an empty string.
bool CXMLBase::GetAttributeText(const xercesc::DOMElement* element, const char* name, CString& value)
{
    if (element == nullptr || name == nullptr)
        return false;
    const XmlString key(name);
    const xercesc::DOMAttr* attribute = element->getAttributeNode(key.get());
    if (attribute == nullptr)
        return false;
    value = vqxml::ToUtf8(attribute->getValue()).c_str();
    return true;
}

// Overwrites an attribute of the same name. `element` must not be null, and DOM exceptions reach
// the caller.
void CXMLBase::SetAttributeText(xercesc::DOMElement* element, const char* name, const char* value)
{
    const XmlString key(name);
    const XmlString text(value);
    element->setAttribute(key.get(), text.get());
}

int CXMLBase::NumberFromText(const CString& text)
{
    return vqxml::ReadNumber(text.GetString());
}

// Needs a document and a non-null parent, which the Add methods check first. The element is
// attached last, so an exception while its text is created leaves the tree unchanged. Null text
// gives an element without a text node.
xercesc::DOMElement* CXMLBase::AppendElement(xercesc::DOMElement* parent, const char* name, const char* text)
{
    const XmlString elementName(name);
    xercesc::DOMElement* element = m_pDocument->createElement(elementName.get());
    if (text != nullptr) {
        const XmlString content(text);
        element->appendChild(m_pDocument->createTextNode(content.get()));
    }
    parent->appendChild(element);
    return element;
}

// Writes one decimal <value> per byte: the bytes 10 and 255 become
// <value>10</value><value>255</value>. A null pointer or a count of zero or less adds nothing.
void CXMLBase::AppendValues(xercesc::DOMElement* parent, const BYTE* bytes, int count)
{
    for (int i = 0; bytes != nullptr && i < count; ++i)
        AppendElement(parent, "value", Decimal(bytes[i]).c_str());
}

// Opens a new module that the following AddSet and AddBlock calls fill. The section element is
// created with the first module and reused for later ones. Exceptions are swallowed, so a failure
// can leave a module without its id or type.
void CXMLBase::AddModuleElement(UINT moduleID, int moduleType)
{
    if (m_pDocument == nullptr || m_pRootElement == nullptr)
        return;
    try {
        if (m_pModuleConfigurationElement == nullptr)
            m_pModuleConfigurationElement = AppendElement(m_pRootElement, "module_configuration");
        m_pCurrentModule = AppendElement(m_pModuleConfigurationElement, "module");
        // Written as a signed number, the form the readers compare with: an ID of 0xFFFFFFFF is
        // stored as -1.
        AppendElement(m_pCurrentModule, "id", Decimal(static_cast<int>(moduleID)).c_str());
        AppendElement(m_pCurrentModule, "type", GetModuleTypeName(moduleType).GetString());
    } catch (...) {
    }
}

// The new set becomes the current one, which a following AddEnvelope extends. Without a preceding
// AddModuleElement the call does nothing.
void CXMLBase::AddSet(UINT set, const BYTE* bytes, int count)
{
    if (m_pDocument == nullptr || m_pCurrentModule == nullptr)
        return;
    try {
        m_pCurrentSet = AppendElement(m_pCurrentModule, "set");
        SetAttributeText(m_pCurrentSet, "number", Decimal(static_cast<int>(set)).c_str());
        AppendValues(m_pCurrentSet, bytes, count);
    } catch (...) {
    }
}

void CXMLBase::AddBlock(const char* name, const BYTE* bytes, int count)
{
    if (m_pDocument == nullptr || m_pCurrentModule == nullptr || name == nullptr)
        return;
    try {
        AppendValues(AppendElement(m_pCurrentModule, name), bytes, count);
    } catch (...) {
    }
}

// The envelope becomes a child of the latest set, next to its <value> elements. Its bytes stay
// apart from the set's because ReadValues looks at direct children only.
void CXMLBase::AddEnvelope(const BYTE* bytes, int count)
{
    if (m_pDocument == nullptr || m_pCurrentModule == nullptr || m_pCurrentSet == nullptr)
        return;
    try {
        AppendValues(AppendElement(m_pCurrentSet, "envelope"), bytes, count);
    } catch (...) {
    }
}

// Searched for on every call instead of taken from m_pModuleConfigurationElement, which is null
// after a Load. This way built and loaded documents read alike.
xercesc::DOMElement* CXMLBase::ModuleSection() const
{
    if (m_pDocument == nullptr || m_pRootElement == nullptr)
        return nullptr;
    return FindChildElement(m_pRootElement, "module_configuration");
}

// Needs both an id and a type. When just the type is missing, *moduleID has already been written
// although the result is false.
bool CXMLBase::ReadModule(xercesc::DOMNode* module, int* moduleID, int* moduleType) const
{
    xercesc::DOMElement* id = FindChildElement(module, "id");
    if (id == nullptr)
        return false;
    *moduleID = vqxml::ReadNumber(GetNodeValue(id, "id").GetString());
    xercesc::DOMElement* type = FindChildElement(module, "type");
    if (type == nullptr)
        return false;
    *moduleType = GetModuleTypeFromName(GetNodeValue(type, "type"));
    return true;
}

bool CXMLBase::IsModule(xercesc::DOMNode* node, int moduleID) const
{
    if (node == nullptr || node->getNodeType() != xercesc::DOMNode::ELEMENT_NODE ||
        !NameEquals(node->getNodeName(), "module"))
        return false;
    xercesc::DOMElement* id = FindChildElement(node, "id");
    return id != nullptr && vqxml::ReadNumber(GetNodeValue(id, "id").GetString()) == moduleID;
}

// Places the shared cursor on a module. GetFirstSet and GetBlock move the same cursor, so a walk
// over modules has to be finished before the sets of one are read; afterwards GetNextModule would
// search among the siblings of a set or block.
bool CXMLBase::GetFirstModule(int* moduleID, int* moduleType)
{
    m_pCursor = FindChildElement(ModuleSection(), "module");
    if (m_pCursor == nullptr)
        return false;
    return ReadModule(m_pCursor, moduleID, moduleType);
}

bool CXMLBase::GetNextModule(int* moduleID, int* moduleType)
{
    if (m_pDocument == nullptr || m_pCursor == nullptr)
        return false;
    // Steps at least once, then skips white space text, comments and other elements between
    // modules. The cursor becomes null at the end, so further calls return false at once.
    do {
        m_pCursor = m_pCursor->getNextSibling();
    } while (m_pCursor != nullptr && (m_pCursor->getNodeType() != xercesc::DOMNode::ELEMENT_NODE ||
                                      !NameEquals(m_pCursor->getNodeName(), "module")));
    if (m_pCursor == nullptr)
        return false;
    return ReadModule(m_pCursor, moduleID, moduleType);
}

// Counts every <value> child but stores no more than `capacity`. With capacity 2 and the values 1,
// 2, 3 the buffer gets 1 and 2, *count becomes 3 and the result is false, which tells the caller
// the size needed. A null buffer just counts.
bool CXMLBase::ReadValues(xercesc::DOMNode* element, BYTE* bytes, int capacity, int* count) const
{
    int found = 0;
    for (xercesc::DOMNode* child = element->getFirstChild(); child != nullptr; child = child->getNextSibling()) {
        if (child->getNodeType() != xercesc::DOMNode::ELEMENT_NODE || !NameEquals(child->getNodeName(), "value"))
            continue;
        // Keeps the low eight bits: the number 300 is stored as 44, and -1 as 255.
        if (found < capacity && bytes != nullptr)
            bytes[found] = static_cast<BYTE>(vqxml::ReadNumber(vqxml::ToUtf8(child->getTextContent())) & 0xFF);
        ++found;
    }
    *count = found;
    return found <= capacity;
}

// Accepts null, so the callers can pass the result of a search directly. The checks on the
// attributes are what allows ReadSet to use item(0) untested.
bool CXMLBase::SetQualifies(xercesc::DOMNode* set) const
{
    if (set == nullptr || set->getNodeType() != xercesc::DOMNode::ELEMENT_NODE ||
        !NameEquals(set->getNodeName(), "set"))
        return false;
    xercesc::DOMNamedNodeMap* attributes = set->getAttributes();
    return attributes != nullptr && attributes->getLength() > 0 &&
           NameEquals(attributes->item(0)->getNodeName(), "number") && FindChildElement(set, "value") != nullptr;
}

// Call it just for a set that SetQualifies accepted: neither the attribute map nor its first entry
// is checked here.
bool CXMLBase::ReadSet(xercesc::DOMNode* set, int* number, BYTE* bytes, int capacity, int* count) const
{
    *number = vqxml::ReadNumber(vqxml::ToUtf8(set->getAttributes()->item(0)->getNodeValue()));
    return ReadValues(set, bytes, capacity, count);
}

// Leaves the cursor on the set it delivers, where GetEnvelope and GetNextSet carry on. False with
// *count above `capacity` means that the set was found but did not fit; false with *count 0 means
// none was found.
bool CXMLBase::GetFirstSet(int moduleID, int* set, BYTE* bytes, int capacity, int* count)
{
    *count = 0;
    xercesc::DOMElement* section = ModuleSection();
    if (section == nullptr)
        return false;
    for (xercesc::DOMNode* module = section->getFirstChild(); module != nullptr; module = module->getNextSibling()) {
        if (module->getNodeType() != xercesc::DOMNode::ELEMENT_NODE || !NameEquals(module->getNodeName(), "module"))
            continue;
        xercesc::DOMElement* id = FindChildElement(module, "id");
        if (id == nullptr || vqxml::ReadNumber(GetNodeValue(id, "id").GetString()) != moduleID)
            continue;
        m_pCursor = FindChildElement(module, "set");
        if (SetQualifies(m_pCursor))
            return ReadSet(m_pCursor, set, bytes, capacity, count);
    }
    return false;
}

bool CXMLBase::GetNextSet(int* set, BYTE* bytes, int capacity, int* count)
{
    *count = 0;
    if (m_pDocument == nullptr || m_pCursor == nullptr)
        return false;
    // Moves on before testing, so the set delivered last is not repeated, and passes over siblings
    // that do not qualify.
    for (m_pCursor = m_pCursor->getNextSibling(); m_pCursor != nullptr; m_pCursor = m_pCursor->getNextSibling()) {
        if (SetQualifies(m_pCursor))
            return ReadSet(m_pCursor, set, bytes, capacity, count);
    }
    return false;
}

// Reads the envelope of the set that GetFirstSet or GetNextSet delivered last. The cursor does not
// move, so GetNextSet can continue afterwards.
bool CXMLBase::GetEnvelope(BYTE* bytes, int capacity, int* count)
{
    *count = 0;
    if (m_pDocument == nullptr || m_pCursor == nullptr)
        return false;
    xercesc::DOMElement* envelope = FindChildElement(m_pCursor, "envelope");
    if (envelope == nullptr)
        return false;
    return ReadValues(envelope, bytes, capacity, count);
}

bool CXMLBase::GetBlock(int moduleID, const char* name, BYTE* bytes, int capacity, int* count)
{
    *count = 0;
    xercesc::DOMElement* section = ModuleSection();
    if (section == nullptr || name == nullptr)
        return false;
    for (xercesc::DOMNode* module = section->getFirstChild(); module != nullptr; module = module->getNextSibling()) {
        if (!IsModule(module, moduleID))
            continue;
        // Takes over the shared cursor, which ends a walk over modules or sets that is still
        // running. A block without any <value> counts as not found.
        m_pCursor = FindChildElement(module, name);
        if (m_pCursor != nullptr && FindChildElement(m_pCursor, "value") != nullptr)
            return ReadValues(m_pCursor, bytes, capacity, count);
    }
    return false;
}

// Counts the sets of the first module with this ID. An unknown module gives 0, like a module
// without sets, and -1 reports a "dta-block" among its elements.
int CXMLBase::GetSetCount(int moduleID)
{
    xercesc::DOMElement* section = ModuleSection();
    if (section == nullptr)
        return 0;
    for (xercesc::DOMNode* module = section->getFirstChild(); module != nullptr; module = module->getNextSibling()) {
        if (!IsModule(module, moduleID))
            continue;
        int sets = 0;
        // Starts at the id element, which IsModule has proved to exist, and looks at what follows
        // it: id, type, set, set gives 2, while id, type, set, dta-block gives -1. Sets are
        // counted by name alone, without the checks of SetQualifies.
        for (xercesc::DOMNode* child = FindChildElement(module, "id"); child != nullptr;
             child = child->getNextSibling()) {
            if (child->getNodeType() != xercesc::DOMNode::ELEMENT_NODE)
                continue;
            if (NameEquals(child->getNodeName(), "dta-block"))
                return -1;
            sets += NameEquals(child->getNodeName(), "set") ? 1 : 0;
        }
        return sets;
    }
    return 0;
}
