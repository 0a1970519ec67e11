// The control's log component "Tarvos", published when the library loads.
#include "vqapp/tarvos/TarvosLog.h"

CLogComponent* g_pLogTarvos = nullptr;

namespace {

// Makes the component and names its own levels.
class CLogPublisherTarvos {
public:
    CLogPublisherTarvos() : m_Component("Tarvos", &g_pLogTarvos)
    {
        m_Component.AddLevelDescription(kTarvosLogSource, static_cast<DWORD>(__LINE__), "CLogPublisherTarvos",
                                        kTarvosInterface.bit, kTarvosInterface.name, TarvosColorToRgb(kTarvosInterfaceColor));
        m_Component.AddLevelDescription(kTarvosLogSource, static_cast<DWORD>(__LINE__), "CLogPublisherTarvos",
                                        kTarvosProxy.bit, kTarvosProxy.name, TarvosColorToRgb(kTarvosProxyColor));
    }

private:
    CLogComponent m_Component;
};

CLogPublisherTarvos g_PublisherTarvos;

}  // namespace
