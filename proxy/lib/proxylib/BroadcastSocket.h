// CBroadcastSocket: the proxy's answer to the adapter-discovery query. A UDP socket on port
// 30718 that answers the 4-byte query 00 00 00 F6 like a serial-to-network adapter of device
// type "DX", with one 30-byte datagram per proxy link carrying that link's listening port, so
// that control centers find the proxy's ports as they find adapters. Only senders on a network
// of the machine's interfaces are answered, each a few times per second; what is answered is
// decided by CDiscoveryResponder. A sender the control-center gate refuses (not this machine nor
// an allowed host) is not answered at all.
//
// Thread: created, notified and destroyed on the service thread. Owned by the proxy core,
// which outlives it, answers its question for the link ports and owns the gate.
#pragma once

#include "platform/core/AsyncSocket.h"
#include "platform/core/CString.h"
#include "proxy/lib/proxylib/ControlCenterGate.h"
#include "proxy/lib/proxylib/DiscoveryResponder.h"
#include "proxy/lib/proxylib/ProxyPortSource.h"

#include <array>

class CBroadcastSocket : public CAsyncSocket {
public:
    static constexpr UINT kDiscoveryPort = 30718;
    static constexpr int kAnswerLength = Proxy::CDiscoveryResponder::kAnswerLength;
    static constexpr int kReceiveBufferSize = 1024;

    // `binding`: the proxy's local address text, empty for every address.
    CBroadcastSocket(Proxy::CProxyPortSource& owner, const CString& binding, Proxy::CControlCenterGate& gate);

    // Creates the UDP socket on `port` (the discovery port unless a test chooses another)
    // bound to the binding; false when that fails.
    BOOL CreateDiscoverySocket(UINT port = kDiscoveryPort);

    // The answer datagram for one port (bytes 10 and 11 the port, low byte first).
    static std::array<BYTE, kAnswerLength> BuildAnswer(WORD port)
    {
        return Proxy::CDiscoveryResponder::BuildAnswer(port);
    }

protected:
    void OnReceive(int errorCode) override;

private:
    CString m_Binding;
    Proxy::CControlCenterGate& m_Gate;
    Proxy::CDiscoveryResponder m_Responder;
    std::array<BYTE, kReceiveBufferSize> m_ReceiveBuffer{};
    int m_nSendLength = kAnswerLength;
};
