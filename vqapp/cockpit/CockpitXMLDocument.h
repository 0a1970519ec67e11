// ICockpitXMLDocument: the series start-up document with the control-center program's parts
// (XMLtools, XMLtools.h, which says what each method does) as the program sees it, without the XML
// parser; made by the plug-in of XML documents (vqlib/vqxml/api/XMLDocumentsPlugin.h).
// Used on one thread; owned by whoever makes or reads the file.
#pragma once

#include "platform/core/CString.h"
#include "vqlib/vqxml/api/XMLDocument.h"

#include <memory>

class ICockpitXMLDocument : public virtual IXMLDocument {
public:
    virtual void AddIniSection(const char* section) = 0;
    virtual void AddIniLine(const char* key, const char* value) = 0;
    virtual void AddIniLine(const char* key, int value) = 0;
    virtual int AddRights() = 0;
    virtual int GetIniString(const char* section, const char* key, CString& value) = 0;
    virtual int GetIniInt(const char* section, const char* key, int& value) = 0;
    virtual int ContainsElement(const char* name) const = 0;
};

// A new document (the root element only); null when the plug-in of XML documents cannot make one,
// with `error` saying why (reported as a file that could not be read or written).
std::unique_ptr<ICockpitXMLDocument> NewCockpitXMLDocument(CString& error);
