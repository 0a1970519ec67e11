// IXMLDocument: what the system's programs see of an XML document of the series start-up and
// envelope files (the document CXMLBase is, root "Falcon"): loading, saving, the error text of a
// failed load and the module-settings elements (module, set, named block, envelope) written and
// read as bytes. It names no type of the XML parser: the parser and the documents over it live in
// the plug-in of XML documents (XMLDocumentsPlugin.h), loaded when a program first needs one.
// The methods are those of CXMLBase (vqlib/vqxml/XMLBase.h), which says what each does.
// Each object belongs to the one thread that uses it.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

class IXMLDocument {
public:
    virtual ~IXMLDocument() = default;

    virtual bool Load(const char* path) = 0;
    virtual bool Save(const char* path) = 0;
    virtual bool HasDocument() const = 0;
    // Why the last load failed.
    virtual const CString& ErrorText() const = 0;
    // The file of the last successful load.
    virtual const CString& FileName() const = 0;

    virtual void AddModuleElement(UINT moduleID, int moduleType) = 0;
    virtual void AddSet(UINT set, const BYTE* bytes, int count) = 0;
    virtual void AddBlock(const char* name, const BYTE* bytes, int count) = 0;
    virtual void AddEnvelope(const BYTE* bytes, int count) = 0;

    virtual bool GetFirstModule(int* moduleID, int* moduleType) = 0;
    virtual bool GetNextModule(int* moduleID, int* moduleType) = 0;
    virtual bool GetFirstSet(int moduleID, int* set, BYTE* bytes, int capacity, int* count) = 0;
    virtual bool GetNextSet(int* set, BYTE* bytes, int capacity, int* count) = 0;
    virtual bool GetBlock(int moduleID, const char* name, BYTE* bytes, int capacity, int* count) = 0;
    virtual bool GetEnvelope(BYTE* bytes, int capacity, int* count) = 0;
    virtual int GetSetCount(int moduleID) = 0;
};
