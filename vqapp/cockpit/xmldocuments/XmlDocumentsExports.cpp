// The factories of the plug-in of XML documents: each returns a new, empty document that the caller
// owns and releases through the interface's virtual destructor.
#include "platform/core/Export.h"
#include "vqapp/cockpit/XMLtools.h"
#include "vqapp/tarvos/modules/seriesstartup/SeriesStartupDocument.h"
#include "vqlib/vqxml/XMLBase.h"

#include <new>

extern "C" KV_EXPORT IXMLDocument* CreateXMLDocument()
{
    return new (std::nothrow) CXMLBase;
}

extern "C" KV_EXPORT ISeriesStartupDocument* CreateSeriesStartupDocument()
{
    return new (std::nothrow) CSeriesStartupDocument;
}

extern "C" KV_EXPORT ICockpitXMLDocument* CreateCockpitXMLDocument()
{
    return new (std::nothrow) XMLtools;
}
