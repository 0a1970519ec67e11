/*
 * Builds the Tarvos log component during static initialisation, with two added levels;
 * g_pLogTarvos starts as null, so code running earlier must test it.
 */
#include "vqapp/tarvos/modules/TarvosLog.h"

namespace Tarvos {

CLogComponent* g_pLogTarvos = nullptr;

namespace {

class CLogPublisherTarvos {
public:
    CLogPublisherTarvos() : m_Component("Tarvos", &g_pLogTarvos)
    {
        m_Component.AddLevelDescription(TARVOS_LEVEL_INTERFACE, 0x000077u);
        m_Component.AddLevelDescription(TARVOS_LEVEL_PROXY, 0xFF9900u);
    }

private:
    CLogComponent m_Component;
};

CLogPublisherTarvos g_PublisherTarvos;

}  // namespace

}  // namespace Tarvos
