// Lantronix::CUDPCommunication: the datagram socket of one net adapter for the exchange with one
// adapter (setup-record query, write and acknowledgment), bound to the net adapter's own address;
// Lantronix::CUDPCommunicationIF is the callback that gets every datagram it receives.
// Thread: created, notified and deleted on the thread of its net adapter, which owns it.
#pragma once

#include "platform/core/AsyncSocket.h"
#include "platform/core/Types.h"
#include "vqlib/vqbas/IPAddress.h"

namespace Lantronix {

class CUDPCommunicationIF {
public:
    virtual ~CUDPCommunicationIF() = default;
    // `datagram` is valid only during the call; `sender` carries the sender's UDP port.
    virtual void UDPDataReceived(const BYTE* datagram, int length, const Base::CIPAddress& sender) = 0;
};

class CUDPCommunication : public CAsyncSocket {
public:
    static constexpr int kReceiveBufferSize = 2048;

    explicit CUDPCommunication(CUDPCommunicationIF* callback) : m_pCallback(callback) {}

    bool Init(const Base::CIPAddress& localAddress);
    // To UDP port 30718 of the address's text (its own port is not used); false (logged)
    // unless bytes left.
    bool SendUDPDataToPort30718(const Base::CIPAddress& address, const BYTE* datagram, int length);

protected:
    void OnReceive(int errorCode) override;

private:
    CUDPCommunicationIF* m_pCallback;
    BYTE m_ReceiveBuffer[kReceiveBufferSize] = {};
};

}  // namespace Lantronix
