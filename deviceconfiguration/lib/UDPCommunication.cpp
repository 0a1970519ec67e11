/*
 * Sends datagrams to the adapters' UDP port and hands what comes back to one callback. Init has to
 * bind the socket first; after that OnReceive reads one datagram per notification into a member
 * buffer, which the next datagram overwrites.
 */
#include "deviceconfiguration/lib/UDPCommunication.h"

#include "deviceconfiguration/lib/AdapterProtocol.h"
#include "deviceconfiguration/lib/LantronixLog.h"

namespace Lantronix {

bool CUDPCommunication::Init(const Base::CIPAddress& localAddress)
{
    // Port 0 lets the system pick a free local port, so several of these sockets can exist side by
    // side.
    return Create(0, SOCK_DGRAM, KV_ALL_SOCKET_EVENTS, localAddress.GetAddressText().GetString()) != FALSE;
}

bool CUDPCommunication::SendUDPDataToPort30718(const Base::CIPAddress& address, const BYTE* datagram, int length)
{
    const int sent = SendTo(datagram, length, kAdapterPort, address.GetAddressText().GetString());
    if (sent > 0)
        return true;
    LX_LOG(LX_LEVEL_ERROR, "CXPort::SendUDPData SendTo failed: %d", GetLastError());
    return false;
}

void CUDPCommunication::OnReceive(int errorCode)
{
    if (errorCode == 0) {
        CString address;
        UINT port = 0;
        const int received = ReceiveFrom(m_ReceiveBuffer, kReceiveBufferSize, address, port);
        if (received < 1) {
            LX_LOGFUNC(LX_LEVEL_ERROR, "ReceiveFrom failed: %d", GetLastError());
        } else {
            Base::CIPAddress sender;
            sender.SetFromString(address.GetString());
            // The port becomes part of the sender because the net adapter compares whole
            // addresses, port included, with the one it expects.
            sender.SetPort(static_cast<WORD>(port));
            if (m_pCallback != nullptr)
                m_pCallback->UDPDataReceived(m_ReceiveBuffer, received, sender);
        }
    }
    CAsyncSocket::OnReceive(errorCode);
}

}  // namespace Lantronix
