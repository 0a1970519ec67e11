// RelaySetup::CFalconProxy: the proxy run inside the configurator, with the configuration the
// configurator has just stored, while the service does not run. It reads "ProxyLinks" of the
// configuration store, accepts only TCP module targets (a COM-port target makes the string
// wrong), refuses a port given twice, and runs one proxy link (CProxyLink of the proxy library,
// the relay of the service) per port on all local addresses. Like the service it takes control
// centers only from this machine and the hosts of "AllowedControlCenters" (CControlCenterGate).
// No priority, binding or discovery socket, and its links' state reports go nowhere (no event
// log). Log component "FalconProxy": besides the relay's own lines it writes the configurator's
// lines of the relay's moments ("Accepting new connection from Cockpit", "Try to connect to
// module: %s", ...), which the service engineer knows from this proxy.
//
// Thread: the configurator's user-interface thread, which also delivers every socket
// notification and timer of its links. Owned by the application object; owns its links.
#pragma once

#include "platform/core/CString.h"
#include "proxy/lib/proxylib/ControlCenterGate.h"
#include "proxy/lib/proxylib/ProxyCoreInterface.h"
#include "proxy/lib/proxylib/ProxyLink.h"

#include <memory>
#include <vector>

namespace RelaySetup {

class CFalconProxy : public Proxy::CProxyCoreInterface {
public:
    // `machine`: this machine's addresses for the gate (tests narrow them).
    explicit CFalconProxy(Proxy::CPeerAllowList::MachineSource machine = Proxy::CPeerAllowList::ThisMachine);
    virtual ~CFalconProxy();
    CFalconProxy(const CFalconProxy&) = delete;
    CFalconProxy& operator=(const CFalconProxy&) = delete;

    // 1 when the proxy runs: at least one link and every link listening.
    BOOL Init();
    void Done();
    BOOL IsInitialized() const { return m_IsInitialized; }
    // A link on `port` to the module targets ("a.b.c.d:port" each); 0 when the proxy is not
    // initialized, the port has a link already, or it cannot listen.
    BOOL AddLink(WORD port, const std::vector<CString>& targets);

    size_t GetLinkCount() const { return m_Links.size(); }
    CProxyLink* GetLink(size_t index) const { return m_Links[index].get(); }

    // Proxy::CProxyCoreInterface
    BOOL IsAlwaysConnectToModules() const override { return m_AlwaysConnectToModules; }
    BOOL IsDataToAllControlCenters() const override { return m_DataToAllControlCenters; }
    BOOL IsReflectDataToOtherModules() const override { return m_ReflectDataToOtherModules; }
    bool AdmitControlCenter(const CString& host) override { return m_Gate.Admit(host, "connection"); }
    CString ClaimHost(const CString& host) override { return m_Gate.ClaimHost(host); }
    void OnLogMessage(BYTE severity, BYTE type, const CString& text1, const CString& text2) override;
    void LogCurrentState() override;
    // Writes the configurator's own line of the relay moment (InProcessProxy.cpp has the table).
    void OnRelayEvent(Proxy::ERelayEvent event, const CString& id, const CString& subject, int number) override;

    // One link segment "port,target,target," read as the in-process proxy takes it; false for a
    // wrong segment (no port, an empty target list, a target that is no IPv4 address text).
    static bool ParseSegment(const CString& segment, WORD& port, std::vector<CString>& targets);

private:
    std::vector<std::unique_ptr<CProxyLink>> m_Links;
    BOOL m_IsInitialized = FALSE;
    BOOL m_AlwaysConnectToModules = FALSE;
    BOOL m_DataToAllControlCenters = FALSE;
    BOOL m_ReflectDataToOtherModules = FALSE;
    std::vector<WORD> m_Ports;  // the listening port of each link, in link order
    Proxy::CControlCenterGate m_Gate;
};

}  // namespace RelaySetup
