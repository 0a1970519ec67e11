/*
 * Carries the broadcasts of one net adapter over a UDP socket. Init has to succeed before
 * SendBroadcast can work; incoming datagrams arrive through OnReceive, which passes them to the
 * owner with the sender's address and port. The loopback flag fixed at construction governs both
 * the broadcast option and the destination.
 */
#include "deviceconfiguration/lib/BroadcastSocket.h"

#include "deviceconfiguration/lib/AdapterProtocol.h"
#include "deviceconfiguration/lib/LantronixLog.h"
#include "deviceconfiguration/lib/XPortNetAdapter.h"

namespace Lantronix {

CBroadcastSocket::CBroadcastSocket(CXPortNetAdapter* owner, DWORD isLoopback)
    : m_IsLoopback(isLoopback), m_pOwner(owner)
{
}

bool CBroadcastSocket::Init(const Base::CIPAddress& localAddress)
{
    if (!Create(0, SOCK_DGRAM, KV_ALL_SOCKET_EVENTS, localAddress.GetAddressText().GetString()))
        return false;
    if (m_IsLoopback == 0) {
        const int enable = 1;
        if (!SetSockOpt(SO_BROADCAST, &enable, sizeof(enable))) {
            Close();
            return false;
        }
    }
    return true;
}

bool CBroadcastSocket::SendBroadcast(const BYTE* datagram, int length)
{
    LX_LOG(LX_LEVEL_DEBUG, "<-- sending broadcast");
    const int sent = SendTo(datagram, length, kAdapterPort, m_IsLoopback != 0 ? "127.0.0.1" : "255.255.255.255");
    if (sent > 0)
        return true;
    LX_LOG(LX_LEVEL_ERROR, "CXPort::SendBroadcast SendTo failed: %d", GetLastError());
    return false;
}

void CBroadcastSocket::OnReceive(int errorCode)
{
    if (errorCode == 0) {
        CString address;
        UINT port = 0;
        const int received = ReceiveFrom(m_ReceiveBuffer, kReceiveBufferSize, address, port);
        // Zero is treated like an error, so an empty datagram does not reach the owner.
        if (received < 1) {
            LX_LOG(LX_LEVEL_ERROR, "ReceiveFrom failed: %d", GetLastError());
        } else {
            Base::CIPAddress sender;
            sender.SetFromString(address.GetString());
            sender.SetPort(static_cast<WORD>(port));
            LX_LOG(LX_LEVEL_DEBUG, "--> broadcast received");
            // The owner gets a pointer into the member buffer, which the next receive overwrites;
            // it must use or copy the bytes during this call.
            if (m_pOwner != nullptr)
                m_pOwner->BroadcastReceived(m_ReceiveBuffer, received, sender);
        }
    }
    CAsyncSocket::OnReceive(errorCode);
}

}  // namespace Lantronix
