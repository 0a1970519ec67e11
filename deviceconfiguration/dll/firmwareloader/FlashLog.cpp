// The flashing library's log component "FlashTool".
#include "deviceconfiguration/dll/firmwareloader/FlashLog.h"

namespace Flash {

CLogComponent* g_pLogFlashTool = nullptr;

namespace {

class CLogPublisherFlashTool {
public:
    CLogPublisherFlashTool() : m_Component("FlashTool", &g_pLogFlashTool) {}

private:
    CLogComponent m_Component;
};

CLogPublisherFlashTool g_PublisherFlashTool;

}  // namespace

}  // namespace Flash
