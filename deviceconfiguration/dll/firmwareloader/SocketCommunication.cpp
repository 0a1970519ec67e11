// The flasher connection over TCP.
#include "deviceconfiguration/dll/firmwareloader/SocketCommunication.h"

#include "deviceconfiguration/dll/firmwareloader/FlashLog.h"
#include "deviceconfiguration/dll/firmwareloader/FlashTimeouts.h"
#include "vqlib/vqbas/IPAddress.h"

namespace Flash {

// Carries the flasher's bytes over a non-blocking TCP socket, with m_State deciding which calls
// and notifications are acted on. Connect normally leaves the attempt in the connecting state with
// a timer armed, and OnConnect stops that timer and reports the outcome to the owner. SendData
// hands its bytes to the socket or parks the rest in m_PendingData, which OnSend drains before new
// data is accepted. Disconnect and OnClose both end in the not-connected state with nothing
// pending.
CSocketCommunication::CSocketCommunication(CIFFromCommunication* pOwner) : CIFToCommunication(pOwner) {}

CSocketCommunication::~CSocketCommunication()
{
    // Inside a destructor this virtual call runs this class's own Disconnect, while the socket and
    // timer bases still exist.
    Disconnect();
}

int CSocketCommunication::Connect(const char* text)
{
    Base::CIPAddress address;
    // A call during an existing connection or attempt also ends here, under the same log text, and
    // leaves that connection untouched. The null test comes first so that the parser never sees a
    // null text.
    if (text == nullptr || !address.SetFromEndpointString(text) || m_State != StateNotConnected) {
        FLASH_LOG(FLASH_LEVEL_ERROR, "invalid IP Address to connect to");
        return 0;
    }
    if (m_hSocket != INVALID_SOCKET) {
        FLASH_ASSERT_FALSE("CAsyncSocket::Create() will NOT be called!");
        return 0;
    }
    // Port 0 lets the system choose the local port.
    if (!Create(0, SOCK_STREAM, KV_ALL_SOCKET_EVENTS)) {
        FLASH_LOG(FLASH_LEVEL_ERROR, "CAsyncSocket::Create failed: %d", CAsyncSocket::GetLastError());
        return 0;
    }
    // Without Nagle's delay a short frame goes out at once instead of waiting for the
    // acknowledgement of earlier data. A failure costs only latency, so the connect goes on.
    const int noDelay = 1;
    if (!SetSockOpt(TCP_NODELAY, &noDelay, sizeof(noDelay), IPPROTO_TCP))
        FLASH_LOG(FLASH_LEVEL_WARNING, "SetSockOpt(TCP_NODELAY) failed: %d", CAsyncSocket::GetLastError());
    else
        FLASH_LOG(FLASH_LEVEL_DEBUG, "SetSockOpt(TCP_NODELAY)");

    if (CAsyncSocket::Connect(address.GetAddressText().GetString(), address.GetPort()))
        return 1;
    const int error = CAsyncSocket::GetLastError();
    // WSAEWOULDBLOCK is the normal result of a non-blocking connect: the attempt is under way and
    // OnConnect brings its outcome.
    if (error != WSAEWOULDBLOCK) {
        FLASH_LOG(FLASH_LEVEL_ERROR, "CAsyncSocket::Connect failed: %d", error);
        // The socket goes with the failed attempt, so that the next Connect may make one.
        Close();
        return 0;
    }
    m_State = StateConnecting;
    if (!SetTimer(TimeoutMs(FlashTimeouts().tcpConnect), 1, nullptr))
        FLASH_ASSERT_FALSE("could not set timer");
    if (!Start())
        FLASH_ASSERT_FALSE("could not start timer");
    return 1;
}

void CSocketCommunication::OnConnect(int nErrorCode)
{
    FLASH_LOG(FLASH_LEVEL_DEBUG, "CSocketCommunication::OnConnect(%d) called", nErrorCode);
    // Stopped for either outcome, so that the time-out cannot report the same attempt a second
    // time.
    Stop();
    if (nErrorCode == 0) {
        // Set before the callback, so that the owner can already call SendData from inside it.
        m_State = StateConnected;
        m_pOwner->OnConnectionEstablished(1);
    } else if (m_State == StateConnecting || m_State == StateConnected) {
        m_State = StateNotConnected;
        m_pOwner->OnConnectionEstablished(0);
    }
}

void CSocketCommunication::OnTimer()
{
    if (m_State == StateConnecting) {
        FLASH_LOG(FLASH_LEVEL_WARNING, "OnConnect was not called after WSAE_WOULDBLOCK; calling OnConnect(FALSE)...");
        m_pOwner->OnConnectionEstablished(0);
    } else {
        FLASH_ASSERT_FALSE("this timer is active only in connecting state");
    }
}

int CSocketCommunication::SendData(Base::CDataBuffer data)
{
    // A pending send is refused too: another buffer would replace the waiting bytes and break the
    // order of the stream. The owner can send again from OnCommunicationResumed.
    if (m_State != StateConnected) {
        FLASH_ASSERT_FALSE("not connected");
        return 0;
    }
    // If the socket takes 400 of 605 bytes, the last 205 are copied to m_PendingData. An empty
    // buffer gives 0 == 0 and counts as sent.
    const DWORD taken = SendSome(data.m_pData, data.m_nLength);
    if (taken == data.m_nLength)
        return 1;
    if (CAsyncSocket::GetLastError() != WSAEWOULDBLOCK)
        return 0;
    // The socket has no room for the rest: it waits for OnSend. Bytes already on the wire are
    // not sent again.
    m_PendingData.assign(data.m_pData + taken, data.m_pData + data.m_nLength);
    m_bSendPending = true;
    // The owner hears of the interruption before SendData returns 1, and a nested SendData is
    // already refused by this state.
    m_State = StateSendPending;
    m_pOwner->OnCommunicationInterrupted();
    return 1;
}

DWORD CSocketCommunication::SendSome(const BYTE* data, DWORD length)
{
    // Until everything went or the socket refused: only a refused send (WSAEWOULDBLOCK) asks for
    // the notification that there is room again.
    DWORD taken = 0;
    while (taken < length) {
        const int sent = Send(data + taken, static_cast<int>(length - taken));
        // A result of 0 ends the loop as well, since repeating it would make no progress.
        if (sent == SOCKET_ERROR || sent == 0)
            break;
        taken += static_cast<DWORD>(sent);
    }
    return taken;
}

bool CSocketCommunication::SendPending(bool& failed)
{
    failed = false;
    const DWORD length = static_cast<DWORD>(m_PendingData.size());
    const DWORD taken = SendSome(m_PendingData.data(), length);
    if (taken == length) {
        m_PendingData.clear();
        m_bSendPending = false;
        return true;
    }
    failed = CAsyncSocket::GetLastError() != WSAEWOULDBLOCK;
    // Only the accepted front goes: with 205 bytes waiting and 100 taken, 105 remain and the next
    // OnSend starts with them.
    m_PendingData.erase(m_PendingData.begin(), m_PendingData.begin() + taken);
    return false;
}

void CSocketCommunication::OnSend(int nErrorCode)
{
    if (m_State == StateConnected) {
        // The first notification after the connect says the socket can send; nothing waits.
        FLASH_LOG(FLASH_LEVEL_DEBUG, "CSocketCommunication::OnSend(nErrorCode=%d): nothing pending", nErrorCode);
        return;
    }
    if (m_State != StateSendPending) {
        FLASH_LOG(FLASH_LEVEL_ERROR, "OnSend in normal state called");
        return;
    }
    FLASH_LOG(FLASH_LEVEL_WARNING, "CSocketCommunication::OnSend(nErrorCode=%d)", nErrorCode);
    if (IsActive()) {
        FLASH_ASSERT_FALSE("not handled");
        return;
    }
    bool failed = false;
    if (SendPending(failed)) {
        // Connected again before the owner is told, so that it can send its next packet from the
        // callback.
        m_State = StateConnected;
        m_pOwner->OnCommunicationResumed();
    } else if (failed) {
        // The link took none of the rest: it is as good as broken.
        FLASH_LOG(FLASH_LEVEL_ERROR, "Sending the pending data failed (%d)", CAsyncSocket::GetLastError());
        m_pOwner->OnCommunicationError();
    }
    // Otherwise the rest waits for the next OnSend.
}

void CSocketCommunication::OnReceive(int nErrorCode)
{
    if (nErrorCode != 0) {
        FLASH_LOG(FLASH_LEVEL_ERROR, "OnReceive(Error)\n");
        return;
    }
    // One read per notification; unread bytes cause another one. 2500 waiting bytes can thus
    // arrive as 1024, 1024 and 452.
    const int received = Receive(m_ReceiveBuffer, kReceiveBufferSize);
    if (received > 0) {
        // The owner gets a view of the member buffer, which the next notification overwrites, so
        // it must use or copy the bytes during the call.
        m_pOwner->OnDataReceived(Base::CDataBuffer{m_ReceiveBuffer, static_cast<DWORD>(received)});
    } else if (received == 0) {
        // Zero bytes means that the peer has ended its side of the stream.
        FLASH_LOG(FLASH_LEVEL_ERROR, "SocketError\n");
        m_pOwner->OnCommunicationError();
    } else {
        const int error = CAsyncSocket::GetLastError();
        const char* text = platform::AsyncSocketReceiveErrorText(error);
        FLASH_LOG(FLASH_LEVEL_ERROR, "OnReceive Error: %s", text != nullptr ? text : "");
    }
}

void CSocketCommunication::OnClose(int nErrorCode)
{
    FLASH_LOG(FLASH_LEVEL_WARNING, "CSocketCommunication::OnClose(%d) called", nErrorCode);
    if (IsActive())
        FLASH_ASSERT_FALSE("Timer still running!");
    // The code mainly selects the log text; every case continues to the common reset below.
    switch (nErrorCode) {
    case 0:
        break;
    case WSAENETDOWN:
        FLASH_LOG(FLASH_LEVEL_WARNING, "CFalconSocketCommunication::OnClose( WSAENETDOWN)");
        break;
    case WSAECONNRESET:
        FLASH_LOG(FLASH_LEVEL_WARNING, "CFalconSocketCommunication::OnClose( WSAECONNRESET)");
        break;
    case WSAECONNABORTED:
        Disconnect();
        FLASH_LOG(FLASH_LEVEL_WARNING, "CFalconSocketCommunication::OnClose( WSAECONNABORTED)");
        break;
    default:
        FLASH_LOG(FLASH_LEVEL_ERROR, "CFalconSocketCommunication::OnClose( Unknown)");
        break;
    }
    m_State = StateNotConnected;
    m_bSendPending = false;
    m_PendingData.clear();
    Close();
    FLASH_LOG(FLASH_LEVEL_DEBUG, "CSocketCommunication::OnClose() returns");
}

void CSocketCommunication::Disconnect()
{
    if (m_State == StateConnecting) {
        FLASH_LOG(FLASH_LEVEL_WARNING, "Warning: Connection is in Connecting state");
        if (m_hSocket != INVALID_SOCKET) {
            // An event mask of 0 cancels the socket's notifications, so the abandoned attempt asks
            // for no further OnConnect.
            if (!AsyncSelect(0))
                FLASH_ASSERT_FALSE("AsyncSelect failed");
        } else {
            FLASH_LOG(FLASH_LEVEL_WARNING, "m_hSocket: %d (0x%X)", static_cast<int>(m_hSocket),
                      static_cast<unsigned>(m_hSocket));
        }
    }
    Close();
    // Keeps the connect time-out from reporting an attempt that the caller has given up.
    Stop();
    m_State = StateNotConnected;
    m_bSendPending = false;
    m_PendingData.clear();
}

}  // namespace Flash
