/*
 * Asks the XML plug-in for a document by its factory function's name.
 */
#include "vqapp/cockpit/CockpitXMLDocument.h"

#include "vqlib/vqxml/api/XMLDocumentsPlugin.h"

std::unique_ptr<ICockpitXMLDocument> NewCockpitXMLDocument(CString& error)
{
    return vqxml::NewDocumentFromPlugin<ICockpitXMLDocument>("CreateCockpitXMLDocument", error);
}
