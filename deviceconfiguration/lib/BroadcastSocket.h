// Lantronix::CBroadcastSocket: the datagram socket of one net adapter that sends the discovery
// query and the change-IP and reset broadcasts and receives the discovery answers. Bound to the
// net adapter's own address, so that the kernel sends its limited broadcasts out of that
// address's interface; on the loopback interface it has no broadcast option and sends to
// 127.0.0.1:30718 instead.
// Thread: created, notified and deleted on the thread of its net adapter, which owns it.
#pragma once

#include "platform/core/AsyncSocket.h"
#include "platform/core/Types.h"
#include "vqlib/vqbas/IPAddress.h"

namespace Lantronix {

class CXPortNetAdapter;

class CBroadcastSocket : public CAsyncSocket {
public:
    static constexpr int kReceiveBufferSize = 2048;

    CBroadcastSocket(CXPortNetAdapter* owner, DWORD isLoopback);

    // Binds a datagram socket to the address (port chosen by the system) and, unless on the
    // loopback interface, enables broadcasts. False when either fails.
    bool Init(const Base::CIPAddress& localAddress);
    // To 255.255.255.255:30718, or 127.0.0.1:30718 on loopback; false (logged) unless bytes left.
    bool SendBroadcast(const BYTE* datagram, int length);

protected:
    void OnReceive(int errorCode) override;

private:
    DWORD m_IsLoopback;
    CXPortNetAdapter* m_pOwner;
    BYTE m_ReceiveBuffer[kReceiveBufferSize] = {};
};

}  // namespace Lantronix
