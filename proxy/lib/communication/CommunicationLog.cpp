/*
 * One static object builds the log component with the address of g_pLogCommunication, which starts
 * as null, and names the component's interface level.
 */
#include "proxy/lib/communication/CommunicationLog.h"

namespace Proxy {

CLogComponent* g_pLogCommunication = nullptr;

namespace {

class CCommunicationLogPublisher {
public:
    CCommunicationLogPublisher() : m_Component("Communication", &g_pLogCommunication)
    {
        m_Component.AddLevelDescription(COMM_LEVEL_INTERFACE, 0x008000u);
    }

private:
    CLogComponent m_Component;
};

CCommunicationLogPublisher g_CommunicationLogPublisher;

}  // namespace

}  // namespace Proxy
