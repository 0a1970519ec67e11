// Flash::CSocketCommunication: the flasher connection over TCP to a serial-to-network adapter.
// Connect starts a non-blocking connect that the socket's connect notification (or, after the
// connect time-out of the time-out table, the one-shot timer) reports to the owner. Received
// bytes reach the owner in chunks of at most 1024 bytes; a send the socket cannot take at once
// waits as the pending send until the socket has room again.
//
// Threads: everything on the thread that called Connect, which must dispatch messages (socket
// notifications and the callback timer arrive through its queue).
// Ownership: made and deleted by its owner (a CIFFromCommunication); owns the socket and timer.
#pragma once

#include "deviceconfiguration/dll/firmwareloader/Communication.h"
#include "platform/core/AsyncSocket.h"
#include "vqlib/vqbas/BaseTimer.h"

namespace Flash {

class CSocketCommunication : public CAsyncSocket, public Base::CTimer, public CIFToCommunication {
public:
    enum EState : int {
        StateNotConnected = 0,
        StateConnecting = 1,
        StateConnected = 2,
        StateSendPending = 3,  // connected, a pending send waits for room
    };

    static constexpr int kReceiveBufferSize = 1024;  // bytes read per notification at most

    explicit CSocketCommunication(CIFFromCommunication* pOwner);
    ~CSocketCommunication() override;

    // `text`: "a.b.c.d:port". Non-zero when the connect was started; the outcome follows as
    // OnConnectionEstablished.
    int Connect(const char* text) override;
    void Disconnect() override;
    // Only while connected: non-zero when all bytes were sent or wait as the pending send.
    int SendData(Base::CDataBuffer data) override;

    EState GetState() const { return m_State; }

    void OnConnect(int nErrorCode) override;
    void OnReceive(int nErrorCode) override;
    void OnSend(int nErrorCode) override;
    void OnClose(int nErrorCode) override;
    // The connect time-out.
    void OnTimer() override;

private:
    // Sends what is pending; true when it has all gone, false when some still waits (or on error,
    // with `failed` set).
    bool SendPending(bool& failed);
    // Sends until all bytes went or the socket refused (its error then tells why); the bytes sent.
    DWORD SendSome(const BYTE* data, DWORD length);

    EState m_State = StateNotConnected;
    BYTE m_ReceiveBuffer[kReceiveBufferSize] = {};
};

}  // namespace Flash
