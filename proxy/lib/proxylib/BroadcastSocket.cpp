/*
 * Each read notification takes one datagram, asks the gate about its sender, and sends the
 * responder's answers back to the address and port it came from.
 */
#include "proxy/lib/proxylib/BroadcastSocket.h"

#include "platform/core/Time.h"

CBroadcastSocket::CBroadcastSocket(Proxy::CProxyPortSource& owner, const CString& binding,
                                   Proxy::CControlCenterGate& gate)
    : m_Binding(binding), m_Gate(gate), m_Responder(owner, binding)
{
}

BOOL CBroadcastSocket::CreateDiscoverySocket(UINT port)
{
    return Create(port, SOCK_DGRAM, FD_READ, m_Binding.IsEmpty() ? nullptr : m_Binding.GetString());
}

void CBroadcastSocket::OnReceive(int errorCode)
{
    if (errorCode == 0) {
        CString senderAddress;
        UINT senderPort = 0;
        const int received = ReceiveFrom(m_ReceiveBuffer.data(), kReceiveBufferSize, senderAddress, senderPort);
        // The gate comes first, so a refused sender never reaches the responder. An empty datagram
        // (length 0) passes this test and is left to the responder.
        if (received >= 0 && m_Gate.Admit(senderAddress, "discovery query")) {
            for (const auto& answer :
                 m_Responder.Respond(m_ReceiveBuffer.data(), received, senderAddress, GetTickCount()))
                SendTo(answer.data(), m_nSendLength, senderPort, senderAddress.GetString());
        }
    }
    CAsyncSocket::OnReceive(errorCode);
}
