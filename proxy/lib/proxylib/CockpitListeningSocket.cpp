/*
 * Accepts control centers on one TCP port and keeps their connections in m_Connections, which the
 * counting, sending and address-claim methods walk. Init opens the port; from then on OnAccept
 * admits or refuses each caller, lists the connection and only then initialises it. Two tallies
 * run side by side: the size of the list, which bounds how many are accepted, and
 * m_nConnectionCounter, which drives the first and last hooks. A claim on a bus address goes
 * through FindSquatter, MakeRoomForAddress and TakeAddressOver, which free addresses but leave
 * learning the new one to the caller.
 */
#include "proxy/lib/proxylib/CockpitListeningSocket.h"

#include "proxy/lib/proxylib/ProxyLog.h"
#include "vqlib/vqprt/proxy/LogMessageTypes.h"

#include <algorithm>

namespace {

// Gives null for a code without a text. Init then logs an empty reason, and the number itself
// remains readable through GetListenError.
const char* ListenErrorText(int error)
{
    switch (error) {
    case WSANOTINITIALISED:
        return "A successful AfxSocketInit must occur before using this API.";
    case WSAENETDOWN:
        return "The Windows Sockets implementation detected that the network subsystem failed.";
    case WSAEADDRINUSE:
        return "An attempt has been made to listen on an address in use.";
    case WSAEINPROGRESS:
        return "A blocking Windows Sockets operation is in progress.";
    case WSAEINVAL:
        return "The socket has not been bound with Bind or is already connected.";
    case WSAEISCONN:
        return "The socket is already connected.";
    case WSAEMFILE:
        return "No more file descriptors are available.";
    case WSAENOBUFS:
        return "No buffer space is available.";
    case WSAENOTSOCK:
        return "The descriptor is not a socket.";
    case WSAEOPNOTSUPP:
        return "The referenced socket is not of a type that supports the Listen operation.";
    default:
        return nullptr;
    }
}

}  // namespace

CCockpitListeningSocket::~CCockpitListeningSocket()
{
    // The link closes its connections in Done, while it is whole.
    m_Connections.clear();
}

BOOL CCockpitListeningSocket::Init(WORD port, const CString& binding)
{
    const CString name = GetName();
    // Tested before the two error fields are reset, so a second Init on an open port changes
    // nothing.
    if (!PROXY_CHECK(!m_IsInitialized, name.GetString(), "already initialized"))
        return FALSE;
    m_FailedPort = 0;
    m_ListenError = 0;
    BOOL ok = Create(port, SOCK_STREAM, KV_ALL_SOCKET_EVENTS, binding.IsEmpty() ? nullptr : binding.GetString());
    if (ok)
        ok = Listen(kBacklog);
    if (!ok) {
        // Read before anything else: the logging and closing below may make calls that overwrite
        // the last error.
        const int error = CAsyncSocket::GetLastError();
        m_FailedPort = port;
        m_ListenError = error;
        const char* text = ListenErrorText(error);
        PROXY_LOG(name.GetString(), PROXY_LEVEL_ERROR, "Listen on port %d failed: %s", port, text ? text : "");
        // Create may have succeeded with only Listen failing. Without the close the socket would
        // stay open and keep its binding, and a later Init would start from a used handle.
        CloseListeningSocket();
        CString text1;
        text1.Format("%d", port);
        OnLogMessage(Proxy::CLogMessageTypes::Severity_Error, Proxy::CLogMessageTypes::Type_ListenFailed, text1,
                     CString());
        return FALSE;
    }
    CString address;
    UINT boundPort = 0;
    // Read back from the socket because with port 0 the number is known only after binding.
    GetSockName(address, boundPort);
    PROXY_LOG(name.GetString(), PROXY_LEVEL_DEBUG, "ListeningSocket created successfully (%s:%u)", address.GetString(),
              boundPort);
    m_IsInitialized = TRUE;
    return TRUE;
}

WORD CCockpitListeningSocket::GetListeningPort()
{
    CString address;
    UINT port = 0;
    // Also gives 0 before Init and after the port was closed, when there is no handle to ask.
    if (m_hSocket == INVALID_SOCKET || !GetSockName(address, port))
        return 0;
    return static_cast<WORD>(port);
}

void CCockpitListeningSocket::CloseListeningSocket()
{
    if (m_hSocket != INVALID_SOCKET)
        Close();
    // Lets Init run again, since it refuses to while the flag is set.
    m_IsInitialized = FALSE;
}

void CCockpitListeningSocket::OnAccept(int errorCode)
{
    if (errorCode != 0)
        return;
    // With 128 connections listed, the next caller is still accepted, into a temporary socket, and
    // closed at once. Left unaccepted it would wait in the backlog, and its address could not be
    // logged.
    if (m_Connections.size() >= kMaxConnections) {
        CAsyncSocket refused;
        if (Accept(refused)) {
            CString address;
            UINT port = 0;
            refused.GetPeerName(address, port);
            PROXY_LOG(GetName().GetString(), PROXY_LEVEL_WARNING,
                      "control center %s:%u refused: %zu control centers connected already", address.GetString(), port,
                      m_Connections.size());
            refused.Close();
        }
        return;
    }
    // Created before Accept because Accept fills the socket inside it. On each early return below
    // the unique_ptr destroys it, and the list has not been touched.
    auto connection = std::make_unique<CCockpitConnection>(this);
    if (!Accept(connection->GetCommunication())) {
        PROXY_LOG(GetName().GetString(), PROXY_LEVEL_WARNING, "Accept failed: %d", CAsyncSocket::GetLastError());
        return;
    }
    // A refused host is closed before it counts: the link opens nothing for it.
    CString host;
    UINT hostPort = 0;
    // A peer whose address cannot be read counts as refused, and the link is not asked about it.
    if (!connection->GetCommunication().GetPeerName(host, hostPort) || !AdmitControlCenter(host)) {
        connection->Disconnect();
        return;
    }
    // Set before the connection is listed: CountHostAddresses and MakeRoomForAddress match
    // connections by this value.
    connection->SetClaimHost(ClaimHost(host));
    OnRelayEvent(Proxy::ERelayEvent::ControlCenterAccepted, GetName(), host, 0);
    // The move below leaves `connection` null. The raw pointer stays valid when the vector grows,
    // because only the unique_ptrs move, not the objects.
    CCockpitConnection* accepted = connection.get();
    // Listed before Init, so anything that walks m_Connections while Init runs already finds this
    // connection.
    m_Connections.push_back(std::move(connection));
    accepted->Init();
    const int noDelay = 1;
    // Turns off the delay TCP puts on small segments to gather them. A failure costs only latency,
    // so the connection is kept.
    if (!accepted->GetCommunication().SetSockOpt(TCP_NODELAY, &noDelay, sizeof(noDelay), IPPROTO_TCP))
        PROXY_LOG(GetName().GetString(), PROXY_LEVEL_WARNING, "CCockpitConnection::SetSockOpt(TCP_NODELAY) failed: %d",
                  CAsyncSocket::GetLastError());
}

void CCockpitListeningSocket::SendLogMessage(BYTE destination, BYTE severity, BYTE type, const CString& text1,
                                             const CString& text2)
{
    // The size is read anew on each pass, so a list that changes during a send leaves no invalid
    // iterator behind, as a range-based loop could.
    for (size_t i = 0; i < m_Connections.size(); ++i)
        m_Connections[i]->SendLogMessage(destination, severity, type, text1, text2);
}

void CCockpitListeningSocket::CloseAllConnections()
{
    // Each connection leaves the list before it is disconnected, so code called from Disconnect no
    // longer finds it there. The local unique_ptr keeps the object alive until Disconnect has
    // returned.
    while (!m_Connections.empty()) {
        std::unique_ptr<CCockpitConnection> connection = std::move(m_Connections.front());
        m_Connections.erase(m_Connections.begin());
        connection->Disconnect();
        connection.reset();
    }
}

void CCockpitListeningSocket::IncConnectionCounter()
{
    // The hook runs while the counter is still 0; DecConnectionCounter lowers it first, so both
    // hooks see 0.
    if (m_nConnectionCounter == 0)
        OnFirstControlCenterConnected();
    ++m_nConnectionCounter;
    PROXY_LOG(GetName().GetString(), PROXY_LEVEL_DEBUG, "ConnectionCounter: %d", m_nConnectionCounter);
}

void CCockpitListeningSocket::DecConnectionCounter()
{
    // Each call must match an earlier IncConnectionCounter. One too many at 0 gives -1, and the
    // next increment would then reach 0 without calling the first-connection hook.
    --m_nConnectionCounter;
    PROXY_LOG(GetName().GetString(), PROXY_LEVEL_DEBUG, "ConnectionCounter: %d", m_nConnectionCounter);
    if (m_nConnectionCounter == 0)
        OnLastControlCenterDisconnected();
}

BOOL CCockpitListeningSocket::IsControlCenterConnected(BYTE address)
{
    BOOL connected = FALSE;
    for (auto& connection : m_Connections) {
        if (connection->Find(address, FALSE)) {
            connected = TRUE;
            break;
        }
    }
    PROXY_LOG(GetName().GetString(), PROXY_LEVEL_DEBUG, "IsControlCenterConnected(%d) returns: %d", address, connected);
    return connected;
}

// Summed afresh on each call, so there is no total to keep in step when addresses come and go.
// Connections of one host holding 40, 20 and 4 addresses give 64, which is the bound.
size_t CCockpitListeningSocket::CountHostAddresses(const CString& claimHost) const
{
    size_t count = 0;
    for (const auto& connection : m_Connections) {
        if (connection->GetClaimHost() == claimHost)
            count += connection->GetAddressCount();
    }
    return count;
}

CCockpitConnection* CCockpitListeningSocket::FindSquatter(BYTE address) const
{
    // The first connection found holding the address decides, and later ones are not looked at.
    // The claimant is not known here, so the result can be the claimant's own connection.
    for (const auto& connection : m_Connections) {
        if (!connection->Find(address, FALSE))
            continue;
        if (connection->TookAddressOver(address) ||
            CountHostAddresses(connection->GetClaimHost()) < kMaxAddressesPerHost)
            return nullptr;
        return connection.get();
    }
    return nullptr;
}

// Example: a host holds 64 addresses as 60 and 4, and its third connection claims a first one. The
// connection with 60 gives up its newest, leaving 59 + 4 + 1 = 64. A true result may thus mean
// that an address has already been removed.
bool CCockpitListeningSocket::MakeRoomForAddress(const CCockpitConnection& claimant, const CCockpitConnection* squatter)
{
    const CString& claimHost = claimant.GetClaimHost();
    // The host's count stays as it is: the squatter gives up what the claimant gets.
    if (squatter != nullptr && squatter->GetClaimHost() == claimHost)
        return true;
    if (CountHostAddresses(claimHost) < kMaxAddressesPerHost)
        return true;
    // At the bound, only a connection without an address may displace another; one that has an
    // address must do with what it holds.
    if (claimant.GetAddressCount() > 0)
        return false;
    CCockpitConnection* richest = nullptr;
    // The strict comparison makes the connection accepted earliest win a tie.
    for (const auto& connection : m_Connections) {
        if (connection->GetClaimHost() == claimHost &&
            (richest == nullptr || connection->GetAddressCount() > richest->GetAddressCount()))
            richest = connection.get();
    }
    BYTE given = 0;
    // The giver must keep at least one address, so 64 connections with one each yield nothing. The
    // removal stands last in the condition and runs only when the other tests have passed.
    if (richest == nullptr || richest->GetAddressCount() < 2 || !richest->RemoveNewestAddress(given))
        return false;
    PROXY_LOG(GetName().GetString(), PROXY_LEVEL_WARNING,
              "address %d of %s given up: %s holds %zu addresses, a further control center gets one", given,
              richest->GetName().GetString(), claimHost.GetString(), kMaxAddressesPerHost);
    return true;
}

void CCockpitListeningSocket::TakeAddressOver(CCockpitConnection& squatter, BYTE address, CCockpitConnection& claimant)
{
    PROXY_LOG(GetName().GetString(), PROXY_LEVEL_WARNING,
              "address %d of %s given up to the control center at %s: %s holds %zu addresses", address,
              squatter.GetName().GetString(), claimant.GetCommunication().GetAddressText(false).GetString(),
              squatter.GetClaimHost().GetString(), kMaxAddressesPerHost);
    // Only the removal happens here; the claimant serves the log line.
    squatter.RemoveAddress(address);
}

void CCockpitListeningSocket::RemoveControlCenterConnection(CCockpitConnection* connection)
{
    // The pointer is only compared, not dereferenced, so one that is not in the list ends at the
    // check.
    auto it =
        std::find_if(m_Connections.begin(), m_Connections.end(),
                     [connection](const std::unique_ptr<CCockpitConnection>& c) { return c.get() == connection; });
    if (!PROXY_CHECK(it != m_Connections.end(), GetName().GetString(), "impossible"))
        return;
    // Taken out of the list first, so a nested call for the same connection finds nothing to
    // remove. A caller running inside the connection must not touch it after this returns.
    std::unique_ptr<CCockpitConnection> removed = std::move(*it);
    m_Connections.erase(it);
    removed->Disconnect();
    removed.reset();
}

[[gnu::hot]] void CCockpitListeningSocket::OnCommandFromControlCenter(BYTE source, BYTE destination, const BYTE* frame,
                                                                      DWORD length)
{
    // The frame must hold at least one byte. Frames that fail this test go nowhere in this base
    // version.
    if (destination == 0 && frame[0] == 0x84)
        SendToOtherControlCenters(source, frame, length);
}

[[gnu::hot]] void CCockpitListeningSocket::OnCommandRunFromControlCenter(const CFrameRun& run)
{
    // Goes through the virtual method, so a class that overrides only the single-frame version
    // still receives each frame of a run.
    for (size_t i = 0; i < run.GetCount(); ++i)
        OnCommandFromControlCenter(run.GetSource(), run.GetDestination(), run.GetFrame(i), run.GetFrameLength(i));
}

void CCockpitListeningSocket::SendToOtherControlCenters(BYTE source, const BYTE* frame, DWORD length)
{
    for (size_t i = 0; i < m_Connections.size(); ++i) {
        // The sender is recognised by its address, not by its connection: while no connection
        // holds `source`, the frame goes to all of them, the sender's own included.
        if (!m_Connections[i]->Find(source, FALSE))
            m_Connections[i]->Send(frame, length);
    }
}
