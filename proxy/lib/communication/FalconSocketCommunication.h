// CFalconSocketCommunication: the TCP transport of the proxy. For a module connection it
// connects to "a.b.c.d:port" without blocking (a pending connect is bounded by the connect
// timer, 1500 ms); for a control center it wraps the accepted socket. Received bytes go
// through the frame search to the receiver; frames to send are written as they stand.
//
// Every connection has a send queue: bytes the socket does not take at once are kept and sent
// when it is writable again, so a frame is never cut. A peer that lets its queue grow past
// kMaxSendQueueBytes (it stopped reading) is closed and reported to the receiver as a
// disconnect; it never holds up the others. While a send batch is open on the thread
// (CSendBatch), frames are only queued and the queue is written when the batch ends.
//
// States: Idle -> (Connect) Connecting -> Connected, or back to Idle on failure, time-out,
// close or Disconnect. An object made for an accepted socket starts Connected.
// Thread: the service thread (socket notifications and the timer run there). Owned by its
// receiver (control-center or module connection).
#pragma once

#include "platform/core/AsyncSocket.h"
#include "proxy/lib/communication/CommunicationInterfaces.h"
#include "proxy/lib/communication/FalconBasicCommunication.h"
#include "proxy/lib/communication/SendBatch.h"
#include "vqlib/vqbas/BaseTimer.h"

#include <vector>

class CFalconSocketCommunication final : public CIToCommunication,
                                         public CAsyncSocket,
                                         public Base::CTimer,
                                         public CFalconBasicCommunication,
                                         public CSendBatch::CMember {
public:
    enum EConnectionState { Idle = 0, Connecting = 1, Connected = 2 };

    // Bytes a peer may leave unread in its send queue before it is closed.
    static constexpr size_t kMaxSendQueueBytes = 256 * 1024;

    // `accepted`: the object will take an accepted socket (starts Connected).
    CFalconSocketCommunication(CIFromCommunication* receiver, bool accepted);
    ~CFalconSocketCommunication() override;

    // CIToCommunication
    BOOL Connect(const CString& connectionText) override;
    void Disconnect() override;
    bool IsConnected() override { return m_ConnectionState == Connected; }
    int Send(const BYTE* frame, DWORD length) override;
    bool SendRun(const BYTE* frames, DWORD length) override;
    using CAsyncSocket::Send;
    void RepeatLogMessages() override {}
    CString GetAddressText(bool displayForm) override;
    int GetLastConnectError() override { return m_LastConnectError; }

    EConnectionState GetConnectionState() const { return m_ConnectionState; }
    size_t GetQueuedBytes() const { return m_SendQueue.size() - m_nQueueOffset; }

    // CFalconBasicCommunication
    CString GetName() override { return CFalconBasicCommunication::GetName(); }
    void OnCommand(BYTE firstByte, BYTE source, BYTE destination, BYTE* frame, DWORD length) override;
    void OnKeepAliveReceived(BYTE source) override;
    void OnCommandRun(const CFrameRun& run) override;

    // CSendBatch::CMember
    void OnBatchClosed() override;

protected:
    void OnReceive(int errorCode) override;
    void OnSend(int errorCode) override;
    void OnConnect(int errorCode) override;
    void OnClose(int errorCode) override;
    void OnTimer() override;

private:
    // Writes what the queue holds as far as the socket takes it; false when the socket failed.
    bool FlushSendQueue();
    // The queue passed its bound: close, log, report.
    void DropSlowPeer();
    void CloseSocket();
    // Forgets what waits to be sent (and leaves an open batch).
    void ClearSendQueue();

    EConnectionState m_ConnectionState;
    CString m_TargetAddress;        // "a.b.c.d:port"; empty for an accepted socket
    int m_LastConnectError = 0;     // of the last connect that failed through its notification
    std::vector<BYTE> m_SendQueue;  // bytes not yet taken by the socket
    size_t m_nQueueOffset = 0;      // bytes of m_SendQueue already sent
    bool m_bDropPending = false;    // a dropped slow peer is reported by the next timer tick
};
