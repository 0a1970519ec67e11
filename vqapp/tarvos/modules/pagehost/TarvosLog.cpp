#include "vqapp/tarvos/modules/pagehost/TarvosLog.h"

namespace Tarvos {

CLogComponent* g_pLogTarvos = nullptr;

namespace {

class CLogPublisherTarvos {
public:
    CLogPublisherTarvos() : m_Component("Tarvos", &g_pLogTarvos)
    {
        // The colours are COLORREF 0x000077 (dark red) and 0xFF9900 (light blue), given to the
        // logging library as 0xRRGGBB.
        m_Component.AddLevelDescription(TARVOS_LEVEL_INTERFACE, 0x770000u);
        m_Component.AddLevelDescription(TARVOS_LEVEL_PROXY, 0x0099FFu);
    }

private:
    CLogComponent m_Component;
};

CLogPublisherTarvos g_PublisherTarvos;

}  // namespace

}  // namespace Tarvos
