// The device configurator's log component "nodesetup".
#include "deviceconfiguration/app/NodesetupLog.h"

namespace Nodesetup {

CLogComponent* g_pLogNodesetup = nullptr;

namespace {

class CLogPublisherNodesetup {
public:
    CLogPublisherNodesetup() : m_Component("nodesetup", &g_pLogNodesetup) {}

private:
    CLogComponent m_Component;
};

CLogPublisherNodesetup g_PublisherNodesetup;

}  // namespace

}  // namespace Nodesetup
