/*
 * Pairs the interface type with its plug-in factory's name, a match the compiler cannot check.
 */
#include "vqapp/tarvos/modules/seriesstartup/api/SeriesStartupDocumentApi.h"

#include "vqlib/vqxml/api/XMLDocumentsPlugin.h"

std::unique_ptr<ISeriesStartupDocument> NewSeriesStartupDocument(CString& error)
{
    return vqxml::NewDocumentFromPlugin<ISeriesStartupDocument>("CreateSeriesStartupDocument", error);
}
