/*
 * Carries the proxy's frames over one TCP stream on a non-blocking socket, either opened here with
 * Connect or already accepted. The state goes from Idle through Connecting to Connected, and
 * sending and delivery to the receiver both depend on Connected. Incoming bytes are read by
 * OnReceive into the base class's lent buffer, whose frame search calls back into OnCommand,
 * OnCommandRun or OnKeepAliveReceived. Outgoing bytes go straight to the socket or wait in
 * m_SendQueue, which is drained by Send itself, by the end of a send batch and by OnSend. One
 * timer serves both the connect timeout and the delayed report of a dropped peer.
 */
#include "proxy/lib/communication/FalconSocketCommunication.h"

#include "proxy/lib/communication/CommunicationLog.h"
#include "proxy/lib/communication/ProxyTimings.h"
#include "vqlib/vqbas/IPAddress.h"

namespace {

// Gives null for a code not listed, and Connect then logs the bare number instead.
const char* ConnectErrorText(int error)
{
    switch (error) {
    case WSANOTINITIALISED:
        return "A successful AfxSocketInit must occur before using this API.";
    case WSAENETDOWN:
        return "The Windows Sockets implementation detected that the network subsystem failed.";
    case WSAEADDRINUSE:
        return "The specified address is already in use.";
    case WSAEINPROGRESS:
        return "A blocking Windows Sockets call is in progress.";
    case WSAEADDRNOTAVAIL:
        return "The specified address is not available from the local machine.";
    case WSAEAFNOSUPPORT:
        return "Addresses in the specified family cannot be used with this socket.";
    case WSAECONNREFUSED:
        return "The attempt to connect was rejected.";
    case WSAEDESTADDRREQ:
        return "A destination address is required.";
    case WSAEFAULT:
        return "The nSockAddrLen argument is incorrect.";
    case WSAEINVAL:
        return "Invalid host address.";
    case WSAEISCONN:
        return "The socket is already connected.";
    case WSAEMFILE:
        return "No more file descriptors are available.";
    case WSAENETUNREACH:
        return "The network cannot be reached from this host at this time.";
    case WSAENOBUFS:
        return "No buffer space is available. The socket cannot be connected.";
    case WSAENOTSOCK:
        return "The descriptor is not a socket.";
    case WSAETIMEDOUT:
        return "Attempt to connect timed out without establishing a connection.";
    default:
        return nullptr;
    }
}

}  // namespace

// An accepted socket starts in Connected, since it has no connect attempt whose OnConnect would
// set that state, and without it Send would refuse each frame and OnCommand would drop what
// arrives.
CFalconSocketCommunication::CFalconSocketCommunication(CIFromCommunication* receiver, bool accepted)
    : CFalconBasicCommunication(receiver), m_ConnectionState(accepted ? Connected : Idle)
{
}

// The owner is expected to have disconnected first. The steps after the check still stop the
// timer, close the socket and leave the batch, so that none of them calls an object that is gone.
CFalconSocketCommunication::~CFalconSocketCommunication()
{
    const CString name = GetName();
    COMM_LOG(name.GetString(), COMM_LEVEL_DEBUG, "~CFalconSocketCommunication called.");
    COMM_CHECK(m_ConnectionState == Idle, name.GetString(), "ConnectionState != Idle!");
    Base::CTimer::Stop();
    CloseSocket();
    CSendBatch::Withdraw(this);
}

BOOL CFalconSocketCommunication::Connect(const CString& connectionText)
{
    const CString name = GetName();
    COMM_LOG(name.GetString(), COMM_LEVEL_INTERFACE, "CFalconSocketCommunication::Connect(%s) called",
             connectionText.GetString());
    // A call on a connection in use or under way only ends it. The caller has to call again to get
    // a new one.
    if (m_ConnectionState != Idle) {
        Disconnect();
        return FALSE;
    }
    Base::CIPAddress target;
    // Parsed before anything is changed, so a bad address leaves the object Idle with its former
    // target text.
    if (!COMM_CHECK(target.SetFromEndpointString(connectionText.GetString()), name.GetString(), "invalid address"))
        return FALSE;
    m_TargetAddress = connectionText;
    // Half a frame or unsent bytes left from an earlier connection would otherwise be joined to
    // the new stream.
    ClearReceiveBuffer();
    ClearSendQueue();
    if (m_hSocket == INVALID_SOCKET) {
        if (!Create(0, SOCK_STREAM, KV_ALL_SOCKET_EVENTS)) {
            COMM_LOG(name.GetString(), COMM_LEVEL_ERROR, "Error: Could not connect to Module(%s) GetLastError(%d)",
                     connectionText.GetString(), CAsyncSocket::GetLastError());
            return FALSE;
        }
    } else {
        COMM_CHECK(false, name.GetString(), "CAsyncSocket::Create() will NOT be called!");
    }
    // A batch of requests goes to the module at once, not after the module acknowledged the
    // previous one (as the control centers' connections).
    const int noDelay = 1;
    if (!SetSockOpt(TCP_NODELAY, &noDelay, sizeof(noDelay), IPPROTO_TCP))
        COMM_LOG(name.GetString(), COMM_LEVEL_WARNING, "SetSockOpt(TCP_NODELAY) failed: %d",
                 CAsyncSocket::GetLastError());
    const CString address = target.GetAddressText();
    if (CAsyncSocket::Connect(address.GetString(), target.GetPort())) {
        COMM_LOG(name.GetString(), COMM_LEVEL_INFO, "Module connected");
        // Set before the receiver is told, so that it can already send from within OnConnect.
        m_ConnectionState = Connected;
        m_pReceiver->OnConnect(true);
        return TRUE;
    }
    const int error = CAsyncSocket::GetLastError();
    COMM_LOG(name.GetString(), COMM_LEVEL_DEBUG, "Connect to module %s returns:", connectionText.GetString());
    // The attempt is now under way, and TRUE means started, not connected. The result reaches the
    // receiver later, through OnConnect or, when the timeout runs out first, through OnTimer.
    if (error == WSAEWOULDBLOCK) {
        COMM_LOG(name.GetString(), COMM_LEVEL_INFO,
                 "The socket is marked as nonblocking and the connection cannot be completed immediately.");
        m_ConnectionState = Connecting;
        Base::CTimer::SetTimer(static_cast<int>(Proxy::GetProxyTimings().msConnectTimeout), 1);
        COMM_CHECK(Base::CTimer::Start(), name.GetString(), "could not start timer");
        return TRUE;
    }
    if (const char* text = ConnectErrorText(error))
        COMM_LOG(name.GetString(), COMM_LEVEL_ERROR, "%s", text);
    else
        COMM_LOG(name.GetString(), COMM_LEVEL_ERROR, "Error: Could not connect to Module(%s) GetLastError(%d)",
                 connectionText.GetString(), error);
    m_ConnectionState = Idle;
    CloseSocket();
    return FALSE;
}

// Ends the connection from this side without telling the receiver; callers that need a report make
// it themselves. The flush has to come first, because it needs the Connected state and the open
// socket, and ClearSendQueue at the end discards what the socket did not take.
void CFalconSocketCommunication::Disconnect()
{
    const CString name = GetName();
    // Frames held by an open batch would have been written already without it: they go out
    // before the close, as far as the socket takes them.
    if (m_ConnectionState == Connected && CSendBatch::IsOpen() && GetQueuedBytes() > 0)
        FlushSendQueue();
    if (m_ConnectionState == Connecting) {
        COMM_LOG(name.GetString(), COMM_LEVEL_WARNING, "Warning: Connection: %s is in Connecting state",
                 m_TargetAddress.GetString());
        if (m_hSocket == INVALID_SOCKET)
            COMM_LOG(name.GetString(), COMM_LEVEL_WARNING, "m_hSocket: %d (0x%X)", static_cast<int>(m_hSocket),
                     static_cast<unsigned>(m_hSocket));
        else
            COMM_CHECK(AsyncSelect(0), name.GetString(), "AsyncSelect failed");
    }
    m_ConnectionState = Idle;
    m_TargetAddress.Empty();
    CloseSocket();
    Base::CTimer::Stop();
    ClearSendQueue();
}

// Returns the full length once the frame is sent or queued, and 0 when it is refused, so a
// positive result does not mean that the bytes have left. For a frame of 100 bytes of which the
// socket takes 60, taken is 60, the last 40 are queued and the result is 100.
[[gnu::hot]] int CFalconSocketCommunication::Send(const BYTE* frame, DWORD length)
{
    if (m_ConnectionState != Connected || length == 0)
        return 0;
    const bool batched = CSendBatch::IsOpen();
    DWORD taken = 0;
    // Straight to the socket only while nothing is queued, else this frame would overtake earlier
    // bytes and break up the stream.
    if (!batched && GetQueuedBytes() == 0) {
        const int sent = CAsyncSocket::Send(frame, static_cast<int>(length));
        if (sent == SOCKET_ERROR) {
            const int error = CAsyncSocket::GetLastError();
            // WSAEWOULDBLOCK is no failure: taken stays 0 and the whole frame goes to the queue
            // below.
            if (error != WSAEWOULDBLOCK) {
                COMM_LOG(GetName().GetString(), COMM_LEVEL_ERROR, "Send failed: %d", error);
                return 0;
            }
        } else {
            taken = static_cast<DWORD>(sent);
        }
    }
    if (taken == length)
        return static_cast<int>(length);
    // In a batch the queue also holds what the socket was not offered yet: offer it before the
    // bound is judged, so that a peer that reads is never closed for the batch alone.
    if (batched && GetQueuedBytes() + length > kMaxSendQueueBytes && !FlushSendQueue())
        COMM_LOG(GetName().GetString(), COMM_LEVEL_ERROR, "Send failed: %d", CAsyncSocket::GetLastError());
    // Only the part the socket did not take counts against the bound. Dropping the connection also
    // settles a frame that was sent in part, as its rest could not be left out of a stream that
    // goes on.
    if (GetQueuedBytes() + (length - taken) > kMaxSendQueueBytes) {
        DropSlowPeer();
        return 0;
    }
    m_SendQueue.insert(m_SendQueue.end(), frame + taken, frame + length);
    if (batched) {
        CSendBatch::Enlist(this);
        return static_cast<int>(length);
    }
    // Only a send refused with WSAEWOULDBLOCK asks for the next FD_WRITE: after a partial send
    // the socket is tried again until it refuses.
    if (!FlushSendQueue())
        COMM_LOG(GetName().GetString(), COMM_LEVEL_ERROR, "Send failed: %d", CAsyncSocket::GetLastError());
    return static_cast<int>(length);
}

[[gnu::hot]] bool CFalconSocketCommunication::SendRun(const BYTE* frames, DWORD length)
{
    // Frame by frame they would only be queued: the batch is open and they fit the bound.
    if (m_ConnectionState != Connected || length == 0 || !CSendBatch::IsOpen() ||
        GetQueuedBytes() + length > kMaxSendQueueBytes)
        return false;
    // The bytes are copied, so the caller's run may be reused after the return.
    m_SendQueue.insert(m_SendQueue.end(), frames, frames + length);
    CSendBatch::Enlist(this);
    return true;
}

// What the socket refuses here stays queued, and OnSend goes on with it.
[[gnu::hot]] void CFalconSocketCommunication::OnBatchClosed()
{
    if (m_ConnectionState == Connected && !FlushSendQueue())
        COMM_LOG(GetName().GetString(), COMM_LEVEL_ERROR, "Send failed: %d", CAsyncSocket::GetLastError());
}

// Leaves the batch as well, as there is nothing more to write for it. The offset must be reset
// together with the queue, since it is a position in it.
void CFalconSocketCommunication::ClearSendQueue()
{
    CSendBatch::Withdraw(this);
    m_SendQueue.clear();
    m_nQueueOffset = 0;
}

// Offers the waiting bytes until none are left or the socket refuses. True covers both outcomes;
// false means another socket error, with the unsent bytes still queued. With 1000 bytes queued and
// 600 taken, the offset becomes 600 and the next call offers the 400 from there; if these are
// refused, they wait for OnSend. Sent bytes stay at the front of the vector until it is drained,
// so its size alone does not tell what waits.
[[gnu::hot]] bool CFalconSocketCommunication::FlushSendQueue()
{
    while (GetQueuedBytes() > 0) {
        const int sent = CAsyncSocket::Send(m_SendQueue.data() + m_nQueueOffset, static_cast<int>(GetQueuedBytes()));
        if (sent == SOCKET_ERROR)
            return CAsyncSocket::GetLastError() == WSAEWOULDBLOCK;
        m_nQueueOffset += static_cast<size_t>(sent);
    }
    m_SendQueue.clear();
    m_nQueueOffset = 0;
    return true;
}

void CFalconSocketCommunication::DropSlowPeer()
{
    // Logged before Disconnect, which empties the target address and closes the socket that
    // GetAddressText would ask for the peer.
    COMM_LOG(GetName().GetString(), COMM_LEVEL_ERROR,
             "Peer %s does not read: more than %u bytes wait to be sent, connection closed",
             GetAddressText(false).GetString(), static_cast<unsigned>(kMaxSendQueueBytes));
    Disconnect();
    // Reported from the timer: the caller may be relaying to several peers right now.
    m_bDropPending = true;
    // Started after Disconnect, which stops this same timer.
    Base::CTimer::SetTimer(1, 1);
    Base::CTimer::Start();
}

// The test allows repeated calls: Close resets the handle to INVALID_SOCKET, which is also what
// Connect looks for before it creates a new socket.
void CFalconSocketCommunication::CloseSocket()
{
    if (m_hSocket != INVALID_SOCKET)
        CAsyncSocket::Close();
}

// Both forms of the text are the same here, so the parameter is ignored. An accepted connection
// has no target text and is named by its peer's address and port; with no open socket either, the
// result is empty.
CString CFalconSocketCommunication::GetAddressText(bool)
{
    if (!m_TargetAddress.IsEmpty())
        return m_TargetAddress;
    CString peer;
    UINT port = 0;
    if (m_hSocket != INVALID_SOCKET && GetPeerName(peer, port)) {
        CString text;
        text.Format("%s:%d", peer.GetString(), static_cast<int>(port));
        return text;
    }
    return m_TargetAddress;
}

// The state is tested for each frame because handling one may end the connection while the search
// is still passing on others from the same read; those are dropped.
[[gnu::hot]] void CFalconSocketCommunication::OnCommand(BYTE firstByte, BYTE source, BYTE destination, BYTE* frame,
                                                        DWORD length)
{
    if (m_ConnectionState == Connected)
        m_pReceiver->OnCommand(firstByte, source, destination, frame, length);
}

[[gnu::hot]] void CFalconSocketCommunication::OnCommandRun(const CFrameRun& run)
{
    if (m_ConnectionState == Connected && m_pReceiver->OnCommandRun(run))
        return;
    // Reached when the receiver does not take the run whole, or when the connection has ended. The
    // base class then passes the frames to OnCommand one by one, where the state test drops them
    // if need be.
    CFalconBasicCommunication::OnCommandRun(run);
}

[[gnu::hot]] void CFalconSocketCommunication::OnKeepAliveReceived(BYTE source)
{
    if (m_ConnectionState == Connected)
        m_pReceiver->OnKeepAliveReceived(source);
}

// Does one read for each notification; Winsock sends another if bytes remain. Once the buffer is
// lent, every path has to give it back with NewDataReceived, even with 0 bytes, or the next
// GetReceiveDataBuffer would fail and reception would stop.
[[gnu::hot]] void CFalconSocketCommunication::OnReceive(int errorCode)
{
    // The name only where it is logged: this runs for every read.
    if (errorCode != 0) {
        COMM_LOG(GetName().GetString(), COMM_LEVEL_ERROR, "OnReceive(Error)\n");
        return;
    }
    BYTE* data = nullptr;
    DWORD freeSize = 0;
    if (!GetReceiveDataBuffer(data, freeSize))
        return;
    const int received = Receive(data, static_cast<int>(freeSize));
    if (received > 0) {
        NewDataReceived(static_cast<DWORD>(received));
        return;
    }
    // Zero bytes is how a stream socket shows that the peer has closed its side. It is reported as
    // a communication error, and the state and the socket are left as they are.
    if (received == 0) {
        COMM_LOG(GetName().GetString(), COMM_LEVEL_ERROR, "SocketError\n");
        NewDataReceived(0);
        m_pReceiver->OnCommunicationError();
        return;
    }
    // Fetched before NewDataReceived, as the frame search may make socket calls that replace the
    // last error.
    const int error = CAsyncSocket::GetLastError();
    NewDataReceived(0);
    if (error == WSAEWOULDBLOCK)
        return;  // nothing waited after all
    const char* text = platform::AsyncSocketReceiveErrorText(error);
    COMM_LOG(GetName().GetString(), COMM_LEVEL_ERROR, "OnReceive Error: %s", text != nullptr ? text : "");
    m_pReceiver->OnCommunicationError();
}

// The socket has room again after a refusal, so the queue goes on from m_nQueueOffset. This can
// also happen while a batch is open, and OnBatchClosed then finds less to write, or nothing.
[[gnu::hot]] void CFalconSocketCommunication::OnSend(int errorCode)
{
    if (errorCode == 0 && m_ConnectionState == Connected && !FlushSendQueue())
        COMM_LOG(GetName().GetString(), COMM_LEVEL_ERROR, "Send failed: %d", CAsyncSocket::GetLastError());
}

void CFalconSocketCommunication::OnConnect(int errorCode)
{
    // The attempt is decided, so the timeout must not fire any more: OnTimer would disconnect the
    // new connection.
    Base::CTimer::Stop();
    if (errorCode != 0) {
        m_ConnectionState = Idle;
        m_LastConnectError = errorCode;
        // State and socket are put back before the receiver is told, so that it can call Connect
        // again from within this call, which needs Idle and no open socket.
        CloseSocket();
        m_pReceiver->OnConnect(false);
        return;
    }
    m_ConnectionState = Connected;
    m_pReceiver->OnConnect(true);
}

// The receiver is told before the state, socket and queue are cleared, so this object has to
// outlive OnDisconnect. A new connection cannot be started from within that call, because the
// steps after it would close it.
void CFalconSocketCommunication::OnClose(int errorCode)
{
    const CString name = GetName();
    COMM_CHECK(!Base::CTimer::IsActive(), name.GetString(), "Timer still running!");
    switch (errorCode) {
    case 0:
        break;
    case WSAENETDOWN:
        COMM_LOG(name.GetString(), COMM_LEVEL_WARNING, "CFalconSocketCommunication::OnClose( WSAENETDOWN)");
        break;
    case WSAECONNRESET:
        COMM_LOG(name.GetString(), COMM_LEVEL_WARNING, "CFalconSocketCommunication::OnClose( WSAECONNRESET)");
        break;
    case WSAECONNABORTED:
        Disconnect();
        COMM_LOG(name.GetString(), COMM_LEVEL_WARNING, "CFalconSocketCommunication::OnClose( WSAECONNABORTED)");
        break;
    default:
        COMM_LOG(name.GetString(), COMM_LEVEL_ERROR, "CFalconSocketCommunication::OnClose( Unknown)");
        break;
    }
    m_pReceiver->OnDisconnect();
    m_ConnectionState = Idle;
    CloseSocket();
    ClearSendQueue();
}

void CFalconSocketCommunication::OnTimer()
{
    // Set by DropSlowPeer, which has already disconnected, so only the report to the receiver is
    // left to do.
    if (m_bDropPending) {
        m_bDropPending = false;
        m_pReceiver->OnDisconnect();
        return;
    }
    if (m_ConnectionState == Connecting) {
        COMM_LOG(GetName().GetString(), COMM_LEVEL_WARNING,
                 "OnConnect was not called after WSAE_WOULDBLOCK; calling OnConnect(FALSE)...");
        // Stored before the receiver is called, as in OnConnect, so the reason is in place during
        // the call.
        m_LastConnectError = WSAETIMEDOUT;
        m_pReceiver->OnConnect(false);
    } else {
        COMM_CHECK(false, GetName().GetString(), "this timer is active only in connecting state");
    }
    // Comes after the report, so during OnConnect(false) the state is still Connecting, and a
    // Connect made from there would only disconnect and return FALSE.
    Disconnect();
}
