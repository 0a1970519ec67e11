// CXMLBase: the XML document of the series start-up and envelope files over the Xerces-C DOM:
// an empty document with the root "Falcon" at construction, loading (from outside machines:
// no external DTD, entity or schema is ever loaded and entity expansion is limited), saving,
// the node helpers of every reader, and the module-settings elements (module, set, envelope)
// written and read as bytes.
// Each object belongs to the one thread that uses it; several may exist at once.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"
#include "vqlib/vqxml/api/XMLDocument.h"

#include <xercesc/util/XercesDefs.hpp>

#include <cstddef>
#include <memory>

XERCES_CPP_NAMESPACE_BEGIN
class DOMDocument;
class DOMElement;
class DOMImplementation;
class DOMLSParser;
class DOMNode;
class SecurityManager;
XERCES_CPP_NAMESPACE_END

// The documents of the plug-in of XML documents derive from it and from their interfaces, which all
// stand on IXMLDocument: the one IXMLDocument (a virtual base) is implemented here.
class CXMLBase : public virtual IXMLDocument {
public:
    // Bounds of a loaded file, far above what the system's series start-up and envelope files
    // hold (their elements nest 6 deep with at most one attribute, and they declare no entities),
    // so that loading stays linear in the file size. A file crossing one is refused.
    // Expansions of entities a loaded file may make in all.
    static constexpr unsigned kEntityExpansionLimit = 64;
    // Characters of one internal entity's replacement text.
    static constexpr size_t kEntityTextLimit = 4096;
    // Characters all entity references of the content expand to together.
    static constexpr size_t kExpandedTextLimit = 65536;
    // Nesting depth of elements (the root counts as 1) and attributes of one element.
    static constexpr unsigned kDepthLimit = 64;
    static constexpr unsigned kAttributeLimit = 64;

    CXMLBase();
    ~CXMLBase() override;
    CXMLBase(const CXMLBase&) = delete;
    CXMLBase& operator=(const CXMLBase&) = delete;

    // Replaces the document by the parsed file; false for an unreadable or malformed file, a file
    // crossing one of the bounds above or any parser report. Every failure leaves m_ErrorText
    // saying why ("<severity> at file <path>, line <n>, char <n>, Error message: <text>": the
    // last report, the bound crossed, or the failure of the parser itself). The documents have
    // no namespaces: names are read as written.
    bool Load(const char* path) override;
    // Writes the document (pretty printed) to the file, replacing it atomically, in the encoding
    // the document was read in when that is UTF-8, UTF-16, ISO-8859-1 or US-ASCII, else (a new
    // document, or a file in an encoding the writer does not give back, such as UTF-7) in UTF-8;
    // the declaration names the encoding written. False without a document or when writing fails.
    bool Save(const char* path) override;

    // The first child element of `element` named `name` that, when both are given, carries the
    // attribute `attributeName` with exactly `attributeValue`; null when none matches.
    xercesc::DOMElement* FindChildElement(xercesc::DOMNode* element, const char* name,
                                          const char* attributeName = nullptr,
                                          const char* attributeValue = nullptr) const;
    // All text below `node` when its name is `name`, else (or for null) an empty text.
    CString GetNodeValue(xercesc::DOMNode* node, const char* name) const;

    // Writing: a module (id and type name), its set with the set's bytes, a named block of
    // bytes of the module ("parameter1", "dta-block", ...), the set's envelope.
    void AddModuleElement(UINT moduleID, int moduleType) override;
    void AddSet(UINT set, const BYTE* bytes, int count) override;
    void AddBlock(const char* name, const BYTE* bytes, int count) override;
    void AddEnvelope(const BYTE* bytes, int count) override;

    // Reading. The byte readers copy at most `capacity` values and set *count to the number of
    // values the element holds; an element holding more than `capacity` values is refused (false).
    bool GetFirstModule(int* moduleID, int* moduleType) override;
    bool GetNextModule(int* moduleID, int* moduleType) override;
    bool GetFirstSet(int moduleID, int* set, BYTE* bytes, int capacity, int* count) override;
    bool GetNextSet(int* set, BYTE* bytes, int capacity, int* count) override;
    // The first block `name` with at least one value of the first such module with bus address
    // `moduleID`.
    bool GetBlock(int moduleID, const char* name, BYTE* bytes, int capacity, int* count) override;
    bool GetEnvelope(BYTE* bytes, int capacity, int* count) override;
    // The number of sets of the first module with bus address `moduleID`; -1 when it holds a
    // "dta-block" (a memory image, no sets); 0 without such a module.
    int GetSetCount(int moduleID) override;

    bool HasDocument() const override { return m_pDocument != nullptr; }
    const CString& ErrorText() const override { return m_ErrorText; }
    const CString& FileName() const override { return m_FileName; }

    // The message of the last failed load.
    CString m_ErrorText;
    // The file of the last successful load.
    CString m_FileName;

protected:
    // Helpers of the readers and writers of derived documents; names and texts are UTF-8.
    // True when `node` is an element named `name`.
    static bool IsElementNamed(const xercesc::DOMNode* node, const char* name);
    // The first element named `name` at or after `node` among its siblings; null when none.
    static xercesc::DOMElement* NextElementNamed(xercesc::DOMNode* node, const char* name);
    // The attribute `name` of `element`; false (value unchanged) when it has none.
    static bool GetAttributeText(const xercesc::DOMElement* element, const char* name, CString& value);
    static void SetAttributeText(xercesc::DOMElement* element, const char* name, const char* value);
    // A number text as the C library's atoi reads it (wrapping beyond 32 bits, never undefined).
    static int NumberFromText(const CString& text);

    xercesc::DOMElement* ModuleSection() const;
    // Reads id and type of the module element `module`.
    bool ReadModule(xercesc::DOMNode* module, int* moduleID, int* moduleType) const;
    // True when `node` is a module element whose id reads as `moduleID`.
    bool IsModule(xercesc::DOMNode* node, int moduleID) const;
    // A set element with a number attribute first and at least one value child.
    bool SetQualifies(xercesc::DOMNode* set) const;
    bool ReadSet(xercesc::DOMNode* set, int* number, BYTE* bytes, int capacity, int* count) const;
    bool ReadValues(xercesc::DOMNode* element, BYTE* bytes, int capacity, int* count) const;
    void AppendValues(xercesc::DOMElement* parent, const BYTE* bytes, int count);
    xercesc::DOMElement* AppendElement(xercesc::DOMElement* parent, const char* name, const char* text = nullptr);
    void ForgetElements();
    // Sets the error text of a load that failed outside the parser's reports.
    void LoadFailed(const char* path, const char* reason);

    xercesc::DOMDocument* m_pDocument = nullptr;
    xercesc::DOMImplementation* m_pImplementation = nullptr;
    xercesc::DOMLSParser* m_pParser = nullptr;
    std::unique_ptr<xercesc::SecurityManager> m_pSecurityManager;
    xercesc::DOMElement* m_pRootElement = nullptr;
    // The sections this object created (a loaded file's sections are not reused: adding appends
    // new ones behind them); null until then and after every load.
    xercesc::DOMElement* m_pViewsElement = nullptr;
    xercesc::DOMElement* m_pModuleConfigurationElement = nullptr;
    xercesc::DOMElement* m_pFunctionsElement = nullptr;
    xercesc::DOMElement* m_pCurrentSet = nullptr;
    xercesc::DOMElement* m_pCurrentModule = nullptr;
    // Where the last reading walk stopped: a module, set, named block or qmenu element, or in a
    // derived document a view entry, function entry or OPC connection. One walk at a time.
    xercesc::DOMNode* m_pCursor = nullptr;
};
