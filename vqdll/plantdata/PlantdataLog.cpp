/*
 * Defines the library's two log component pointers and the file-local static objects that are
 * given their addresses, so logging code reaches the components only through these pointers.
 */
#include "vqdll/plantdata/PlantdataLog.h"

CLogComponent* g_pLogDirectSQL = nullptr;
CLogComponent* g_pLogPlantdata = nullptr;

namespace {

class CLogPublisherPlantdata {
public:
    CLogPublisherPlantdata() : m_Component("Plantdata", &g_pLogPlantdata)
    {
        m_Component.AddLevelDescription(PLANTDATA_LEVEL_DATABASEDETAIL, 0xC0C0C0u);
    }

private:
    CLogComponent m_Component;
};

CLogComponent g_ComponentDirectSQL("DirectSQL", &g_pLogDirectSQL);
CLogPublisherPlantdata g_PublisherPlantdata;

}  // namespace
