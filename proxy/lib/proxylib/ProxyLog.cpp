/*
 * Ties the pointer that the log macros test to one static component and describes the library's
 * own levels.
 */
#include "proxy/lib/proxylib/ProxyLog.h"

namespace Proxy {

// Constant initialization sets this before constructors run, so earlier log calls find null.
CLogComponent* g_pLogFalconProxy = nullptr;

namespace {

class CFalconProxyLogPublisher {
public:
    CFalconProxyLogPublisher() : m_Component("FalconProxy", &g_pLogFalconProxy)
    {
        m_Component.AddLevelDescription(PROXY_LEVEL_INTERFACE, 0x008000u);
        m_Component.AddLevelDescription(PROXY_LEVEL_KEEPALIVE, 0x808080u);
        m_Component.AddLevelDescription(PROXY_LEVEL_DATA, 0x000080u);
    }

private:
    CLogComponent m_Component;
};

CFalconProxyLogPublisher g_FalconProxyLogPublisher;

}  // namespace

}  // namespace Proxy
