// CFalconProxy: the proxy core. It reads the configuration (section "system_4700\proxy" of the
// configuration store: ProxyPriority, Binding, AllowedControlCenters, ProxyLinks), sets the
// process priority, opens the discovery socket and one proxy link per listening port, and closes
// everything again. Whatever the binding, control centers are taken only from this machine and
// the hosts of AllowedControlCenters (CControlCenterGate), on the links and the discovery socket. It
// answers the discovery socket's question for the link ports, gives the links its switches and
// takes their state reports (OnLogMessage, empty here; the service writes its event log there)
// and tells each port it could not open (OnPortNotOpened).
//
// Thread: the service thread; Init and Done may be called again and again (start, suspend,
// resume, stop). Owned by the service; owns its links and the discovery socket.
#pragma once

#include "platform/core/CString.h"
#include "proxy/lib/proxylib/BroadcastSocket.h"
#include "proxy/lib/proxylib/ControlCenterGate.h"
#include "proxy/lib/proxylib/ProxyCoreInterface.h"
#include "proxy/lib/proxylib/ProxyLink.h"
#include "proxy/lib/proxylib/ProxyPortSource.h"
#include "vqlib/vqprt/proxy/LogMessageTypes.h"

#include <memory>
#include <vector>

class CFalconProxy : public Proxy::CLogMessageTypes, public Proxy::CProxyCoreInterface, public Proxy::CProxyPortSource {
public:
    static constexpr char kSection[] = "system_4700\\proxy";
    static constexpr DWORD kDefaultPriority = 0x8000;  // above normal
    // Links beyond this many are refused: each holds a port, its control centers and its
    // module connections, and each adds an answer datagram to every discovery answer.
    static constexpr size_t kMaxLinks = 32;

    // `machine`: this machine's addresses for the gate (tests narrow them).
    explicit CFalconProxy(Proxy::CPeerAllowList::MachineSource machine = Proxy::CPeerAllowList::ThisMachine);
    virtual ~CFalconProxy();
    CFalconProxy(const CFalconProxy&) = delete;
    CFalconProxy& operator=(const CFalconProxy&) = delete;

    // 1 when the proxy runs, 0 otherwise (everything opened is closed again).
    BOOL Init();
    void Done();
    BOOL IsInitialized() const { return m_IsInitialized; }
    void LogCurrentState() override;

    // A port that Init could not open: `port` as "UDP port 30718" or "TCP port 4001", `reason`
    // in the system's words. Empty here; the service writes its event log and status there.
    virtual void OnPortNotOpened(const CString& port, const CString& reason);

    // Proxy::CProxyPortSource
    void OnGetProxyPorts(std::vector<WORD>& ports) override;
    // Proxy::CProxyCoreInterface
    void OnLogMessage(BYTE severity, BYTE type, const CString& text1, const CString& text2) override;
    BOOL IsAlwaysConnectToModules() const override { return m_AlwaysConnectToModules; }
    BOOL IsDataToAllControlCenters() const override { return m_DataToAllControlCenters; }
    BOOL IsReflectDataToOtherModules() const override { return m_ReflectDataToOtherModules; }
    bool AdmitControlCenter(const CString& host) override { return m_Gate.Admit(host, "connection"); }
    CString ClaimHost(const CString& host) override { return m_Gate.ClaimHost(host); }

    const CString& GetBinding() const { return m_Binding; }
    size_t GetLinkCount() const { return m_Links.size(); }
    CProxyLink* GetLink(size_t index) const { return m_Links[index].get(); }
    bool HasDiscoverySocket() const { return m_pBroadcastSocket != nullptr; }
    // For tests: the UDP port of the discovery socket (30718 unless set).
    void SetDiscoveryPort(UINT port) { m_nDiscoveryPort = port; }
    // The port the discovery socket is bound to; 0 without one.
    UINT GetDiscoverySocketPort() const;

private:
    std::vector<std::unique_ptr<CProxyLink>> m_Links;
    BOOL m_IsInitialized = FALSE;
    BOOL m_AlwaysConnectToModules = FALSE;
    BOOL m_DataToAllControlCenters = FALSE;
    BOOL m_ReflectDataToOtherModules = FALSE;
    CString m_Binding;  // local address to listen on; empty = every address
    Proxy::CControlCenterGate m_Gate;
    std::unique_ptr<CBroadcastSocket> m_pBroadcastSocket;
    UINT m_nDiscoveryPort = CBroadcastSocket::kDiscoveryPort;
};
