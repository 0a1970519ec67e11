// CProxyLink: one listening port of the proxy with the module connections configured for it
// ("8000,192.168.0.20:10001,1@9,"). Frames from control centers go to the module connections
// that know the destination (all for destination 0; keep-alive broadcasts also to the other
// control centers); frames from modules go to the control center that used the destination
// (all for destination 0 or with DataToAllControlCenters). It reports its state to its control
// centers as state telegrams carrying its unique ID, and detects a loop when such a telegram
// comes back through one of its module connections; from then on it relays nothing.
//
// Thread: the service thread. Owned by the proxy core, which outlives it.
#pragma once

#include "platform/core/CString.h"
#include "proxy/lib/proxylib/CockpitListeningSocket.h"
#include "proxy/lib/proxylib/ModuleConnectionContainer.h"
#include "proxy/lib/proxylib/ProxyCoreInterface.h"

class CProxyLink : public CCockpitListeningSocket, public CModuleConnectionContainer {
public:
    explicit CProxyLink(Proxy::CProxyCoreInterface* proxy);
    ~CProxyLink() override;

    // "port,module,module,...," on the binding; 1 when the port listens.
    BOOL Init(const CString& linkText, const CString& binding);
    void Done();
    void LogCurrentState();
    BOOL IsLoopDetected() const { return m_LoopDetected; }
    const CString& GetUniqueLinkID() const { return m_UniqueLinkID; }
    // Whether the frame is a state telegram of this very link (it came back: a loop).
    bool IsLoop(const BYTE* frame, DWORD length);

    // CCockpitListeningSocket
    void OnFirstControlCenterConnected() override;
    void OnLastControlCenterDisconnected() override;
    void OnCommandFromControlCenter(BYTE source, BYTE destination, const BYTE* frame, DWORD length) override;
    void OnCommandRunFromControlCenter(const CFrameRun& run) override;
    void OnLogMessage(BYTE severity, BYTE type, const CString& text1, const CString& text2) override;
    CString GetName() override { return m_Name; }
    CString GetLinkID() override { return m_UniqueLinkID; }
    void OnControlCenterAddressAdded(BYTE address) override;
    void OnStateDumpRequested() override;
    BOOL IsModuleAddress(BYTE address) override { return HasModule(address); }
    bool AdmitControlCenter(const CString& host) override { return m_pProxy->AdmitControlCenter(host); }
    CString ClaimHost(const CString& host) override { return m_pProxy->ClaimHost(host); }

    // CModuleConnectionContainer
    void OnCommandFromModule(BYTE destination, BYTE* frame, DWORD length) override;
    void OnCommandRunFromModule(const CFrameRun& run) override;
    void SendLogMessage(BYTE severity, BYTE type, const CString& text1, const CString& text2) override;
    using CCockpitListeningSocket::SendLogMessage;
    // Both halves' relay moments go to the core.
    void OnRelayEvent(Proxy::ERelayEvent event, const CString& id, const CString& subject, int number) override
    {
        m_pProxy->OnRelayEvent(event, id, subject, number);
    }

    static constexpr int kMaxPort = 65535;
    // The port of a link text's port part into `port`; false when its number is no TCP port.
    static bool ParsePort(const CString& portText, WORD& port);

    // 32 lowercase hexadecimal digits: the MD5 digest of "<object address>, <tick>".
    static CString MakeUniqueLinkID(const void* object, DWORD tick);

private:
    // The frames (one or a run) to the control center that used the destination, or to all.
    template <typename Sender>
    void SendToControlCenters(BYTE destination, Sender sendTo);

    CString m_Name = "no ID";
    CString m_UniqueLinkID;
    CString m_ModuleList;  // the text after the port
    BOOL m_LoopDetected = FALSE;
    Proxy::CProxyCoreInterface* m_pProxy;
};
