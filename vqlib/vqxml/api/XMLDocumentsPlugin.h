// The plug-in of XML documents ("XmlDocuments.dll", ctrl/XmlDocuments.so): the XML parser and the
// documents over it (the plain document, the control's series start-up document, the
// control-center program's document). A program loads the parser only when it first reads or
// writes such a file: the plug-in is loaded on the first call here and stays loaded until the
// process ends. It is looked for beside the library (or program) that holds this code, then
// beside the running program, then in the installation's ctrl/ folder beside the program's folder,
// then by the loader's default search.
// Any thread may call these functions.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Library.h"
#include "vqlib/vqxml/api/XMLDocument.h"

#include <memory>

namespace vqxml {

// The file name the system gives the plug-in.
inline constexpr const char* kDocumentsPluginName = "XmlDocuments.dll";

// The plug-in's exported function `name`; null when the plug-in cannot be loaded or lacks the
// function, with `error` saying why.
FARPROC DocumentsPluginFunction(const char* name, CString& error);

// A new, empty document (the root element only) made by the plug-in's factory `factory`, a
// function without arguments that returns a new `Document` the caller owns; null when there is
// none, with `error` saying why.
template <typename Document>
std::unique_ptr<Document> NewDocumentFromPlugin(const char* factory, CString& error)
{
    using Factory = Document* (*)();
    const FARPROC function = DocumentsPluginFunction(factory, error);
    if (function == nullptr)
        return nullptr;
    std::unique_ptr<Document> document(reinterpret_cast<Factory>(function)());
    if (!document)
        error.Format("%s: %s made no document", kDocumentsPluginName, factory);
    return document;
}

// A plain document (CXMLBase): module-settings elements only.
std::unique_ptr<IXMLDocument> NewXMLDocument(CString& error);

}  // namespace vqxml
