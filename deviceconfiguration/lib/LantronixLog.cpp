// The adapter library's log component "LantronixHandler".
#include "deviceconfiguration/lib/LantronixLog.h"

namespace Lantronix {

CLogComponent* g_pLogLantronixHandler = nullptr;

namespace {

class CLogPublisherLantronix {
public:
    CLogPublisherLantronix() : m_Component("LantronixHandler", &g_pLogLantronixHandler) {}

private:
    CLogComponent m_Component;
};

CLogPublisherLantronix g_PublisherLantronix;

}  // namespace

}  // namespace Lantronix
