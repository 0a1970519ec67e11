// Proxy::CDiscoveryResponder: what the discovery socket answers to one received datagram. Only
// the exact 4-byte query 00 00 00 F6 is answered, from a sender the answer gate admits
// (CDiscoveryAnswerGate: on a network of the machine's interfaces, a few times per second) and,
// for a proxy bound to a network address, not from the loopback address. The answer is one
// 30-byte "DX" datagram per proxy link carrying that link's listening port. Kept apart from the
// socket so that the decision can be driven with bytes alone (tests, the fuzz target).
//
// Thread: the service thread (the discovery socket's notifications). Owned by the discovery
// socket; the port source (the proxy core) outlives it.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"
#include "proxy/lib/proxylib/DiscoveryAnswerGate.h"
#include "proxy/lib/proxylib/ProxyPortSource.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Proxy {

class CDiscoveryResponder {
public:
    static constexpr int kQueryLength = 4;
    static constexpr int kAnswerLength = 30;
    using Answer = std::array<BYTE, kAnswerLength>;

    // `binding`: the proxy's local address text, empty for every address.
    CDiscoveryResponder(CProxyPortSource& ports, const CString& binding,
                        CDiscoveryAnswerGate::NetworkSource networks = GetLocalIPv4Networks);

    // The answer datagram for one port (bytes 10 and 11 the port, low byte first).
    static Answer BuildAnswer(WORD port);
    // True for exactly the discovery query.
    static bool IsQuery(const BYTE* datagram, int length);
    // The sender's dotted IPv4 text as a number in host byte order; 0 for any other text.
    static uint32_t SenderAddress(const CString& text);

    // The datagrams that answer `datagram` (`length` bytes) from `senderAddress` (dotted IPv4
    // text) received at tick `nowMs`, in link order; none when it is not answered.
    std::vector<Answer> Respond(const BYTE* datagram, int length, const CString& senderAddress, DWORD nowMs);

private:
    CProxyPortSource& m_Ports;
    CString m_Binding;
    CDiscoveryAnswerGate m_Gate;
};

}  // namespace Proxy
