// The TCP bus channel: its home thread (the owner's loop or a socket thread), connect and
// reconnect, keep-alive watch, reading and sending.
#include "vqdll/devlink/app/SocketComm.h"
#include "vqdll/devlink/app/internal/ChannelCodes.h"

#include "platform/core/LastError.h"
#include "platform/core/MessageLoopState.h"
#include "platform/core/Messages.h"
#include "platform/core/Sync.h"
#include "platform/core/Thread.h"
#include "vqdll/devlink/core/DevlinkLog.h"
#include "vqdll/devlink/delivery/ReceiveSlot.h"
#include "vqlib/vqbas/BaseThread.h"
#include "vqlib/vqbas/BaseTimer.h"
#include "vqlib/vqbas/MessageWnd.h"

#include <algorithm>
#include <vector>

namespace {

// Messages of the socket window: the caller asks the home thread to connect, or to stop the
// link; the owner asks the socket thread to hand the link over.
constexpr UINT kMsgConnectRequest = WM_USER + 100;
constexpr UINT kMsgStopRequest = WM_USER + 101;
constexpr UINT kMsgHandOverRequest = WM_USER + 102;

// Buffers one read notification takes from the socket at most: a long burst still lets the
// loop's other work in between.
constexpr int kReadsPerNotification = 64;

const char* StateText(CSocketComm::EConnectionState state)
{
    switch (state) {
    case CSocketComm::eIdle:
        return "eIdle";
    case CSocketComm::eConnecting:
        return "eConnecting";
    case CSocketComm::eConnected:
        return "eConnected";
    case CSocketComm::eClosed:
        return "eClosed";
    }
    return "?";
}

}  // namespace

// The socket thread: runs the channel's thread body; stopped by WM_QUIT to its loop.
class CSocketComm::CSocketThread : public Base::CThread {
public:
    explicit CSocketThread(CSocketComm& channel) : m_channel(channel) {}
    void SignalStop() override
    {
        if (GetThreadID() != 0)
            ::PostThreadMessage(GetThreadID(), WM_QUIT, 0, 0);
    }

protected:
    DWORD Run() override { return m_channel.RunSocketThread(); }

private:
    CSocketComm& m_channel;
};

// The home thread's message-only window: takes the connect and stop requests of the caller and
// the owner's request for the link.
class CSocketComm::CSocketWnd : public Base::CMessageWnd {
public:
    explicit CSocketWnd(CSocketComm& channel) : m_channel(channel) {}

protected:
    afx_msg LRESULT OnConnectRequestMessage(WPARAM, LPARAM) { return m_channel.OnConnectRequest(); }
    afx_msg LRESULT OnStopRequestMessage(WPARAM, LPARAM)
    {
        m_channel.StopLink();
        return 0;
    }
    afx_msg LRESULT OnHandOverRequestMessage(WPARAM, LPARAM)
    {
        m_channel.EndLoopForHandOver();
        return 1;
    }
    DECLARE_MESSAGE_MAP()

private:
    CSocketComm& m_channel;
};

BEGIN_MESSAGE_MAP(CSocketComm::CSocketWnd, Base::CMessageWnd)
ON_MESSAGE(kMsgConnectRequest, OnConnectRequestMessage)
ON_MESSAGE(kMsgStopRequest, OnStopRequestMessage)
ON_MESSAGE(kMsgHandOverRequest, OnHandOverRequestMessage)
END_MESSAGE_MAP()

// The link timer: a one-shot callback timer on the home thread; each state arms it anew.
class CSocketComm::CLinkTimer : public Base::CTimer {
public:
    explicit CLinkTimer(CSocketComm& channel) : m_channel(channel) {}
    void OnTimer() override { m_channel.OnLinkTimer(); }

private:
    CSocketComm& m_channel;
};

CSocketComm::CSocketComm(int channel, Devlink::CReceivePool& pool, const SocketCommTiming& timing)
    : CBasicIO(channel), m_pool(pool), m_timing(timing), m_thread(std::make_unique<CSocketThread>(*this)),
      m_window(std::make_unique<CSocketWnd>(*this)), m_timer(std::make_unique<CLinkTimer>(*this)),
      m_hStarted(::CreateEvent(nullptr, FALSE, FALSE, nullptr))
{
    SetNotifyList(&pool);
    // ReadWaitingData takes the end of the stream and errors from the read itself: a read
    // notification costs one system call, not a probe before it.
    SetReceiveFindsTheEnd(true);
}

CSocketComm::~CSocketComm()
{
    m_moveCall.Cancel();
    if (m_onOwnerLoop.load()) {
        StopOnOwnerLoop();
    } else if (m_thread->IsActive()) {
        Disconnect();
        // A thread that outlived its bounded stop still uses this object: wait for it.
        while (m_thread->IsActive())
            ::Sleep(10);
    }
    SetNotifyList(nullptr);
    if (m_hStarted)
        ::CloseHandle(m_hStarted);
    LOG_MSG(Devlink::g_pLogDevlink, LOGLEVEL_DEBUG, "channel %d: ...done", GetChannel());
}

// --- Caller's side -----------------------------------------------------------------------------

BOOL CSocketComm::Start()
{
    if (m_onOwnerLoop.load() || m_thread->IsActive())
        return m_socketMade.load();
    if (platform::CurrentThreadRunsMessageLoop())
        return StartOnOwnerLoop();
    const BOOL made = StartSocketThread();
    // The socket thread is the home until this thread's loop runs (it may never run one).
    if (m_thread->IsActive() && !m_moveCall.Arm([this] { MoveHomeToOwnerLoop(); }))
        LOG_MSG(Devlink::g_pLogDevlink, LOGLEVEL_DEBUG, "channel %d: the link stays on the socket thread",
                GetChannel());
    return made;
}

BOOL CSocketComm::StartOnOwnerLoop()
{
    m_onOwnerLoop.store(true);
    m_ownerThread.store(::GetCurrentThreadId());
    if (!StartLink())
        return FALSE;
    LOG_MSG(Devlink::g_pLogDevlink, LOGLEVEL_DEBUG, "channel %d: the link runs on the owner's loop", GetChannel());
    return m_socketMade.load();
}

BOOL CSocketComm::StartSocketThread()
{
    if (!m_thread->Start("DevlinkSocket"))
        return FALSE;
    if (::WaitForSingleObject(m_hStarted, m_timing.threadStartMs) != WAIT_OBJECT_0)
        LOG_MSG(Devlink::g_pLogDevlink, LOGLEVEL_ERROR, "channel %d: WaitForSingleObject timeout!", GetChannel());
    return m_socketMade.load();
}

int CSocketComm::Connect(const char* address, int port)
{
    const HWND window = m_hWindow.load();
    if (!address || !window)
        return 0;
    {
        std::lock_guard lock(m_linkLock);
        m_address = address;
        m_port = port;
    }
    // The attempt, its timer and its completion all belong to the home thread.
    return static_cast<int>(::SendMessage(window, kMsgConnectRequest, 0, 0));
}

void CSocketComm::Disconnect()
{
    m_moveCall.Cancel();
    if (m_onOwnerLoop.load()) {
        StopOnOwnerLoop();
    } else if (m_thread->IsActive() || m_thread->GetThreadID() != 0) {
        if (!m_thread->Stop(m_timing.threadStopMs))
            LOG_MSG(Devlink::g_pLogDevlink, LOGLEVEL_ERROR, "channel %d: WaitForStop: WAIT_TIMEOUT occurred!",
                    GetChannel());
    }
    m_connected.store(false);
    LOG_MSG(Devlink::g_pLogDevlink, LOGLEVEL_INFO, "channel %d: Connection closed", GetChannel());
}

BOOL CSocketComm::IsConnected()
{
    return m_connected.load() ? TRUE : FALSE;
}

BOOL CSocketComm::SetNoDelay(BOOL on)
{
    std::lock_guard lock(m_linkLock);
    if (m_hSocket == INVALID_SOCKET)
        return FALSE;
    const int value = on ? 1 : 0;
    return SetSockOpt(TCP_NODELAY, &value, sizeof value, IPPROTO_TCP);
}

int CSocketComm::SendData(BYTE command, BYTE source, BYTE destination, const BYTE* data, int length)
{
    std::lock_guard lock(m_linkLock);
    if (LOG_IS_ON(Devlink::g_pLogDevlink, DEVLINK_LEVEL_DATA) && length >= 0 && (length == 0 || data)) {
        std::vector<BYTE> telegram{command, source, destination};
        telegram.insert(telegram.end(), data, data + length);
        LOG_DUMP(Devlink::g_pLogDevlink, DEVLINK_LEVEL_DATA, telegram.data(), static_cast<DWORD>(telegram.size()),
                 "<-- sending Data (Socket, channel=%d)", GetChannel());
    }
    const int frameLength = BuildDataFrame(command, source, destination, data, length);
    return frameLength > 0 ? SendLocked(SendBuffer(), frameLength) : 0;
}

int CSocketComm::SendRawData(const BYTE* telegram, int length)
{
    std::lock_guard lock(m_linkLock);
    const int frameLength = BuildRawFrame(telegram, length);
    if (frameLength <= 0)
        return 0;
    LOG_DUMP(Devlink::g_pLogDevlink, DEVLINK_LEVEL_DATA, telegram, static_cast<DWORD>(length),
             "<-- sending raw Data (Socket, channel=%d)", GetChannel());
    return SendLocked(SendBuffer(), frameLength);
}

int CSocketComm::SendRawStream(const BYTE* bytes, int length)
{
    if (!bytes || length < static_cast<int>(Devlink::kTelegramHeaderSize) ||
        length > static_cast<int>(Devlink::kMaxRawTelegram))
        return 0;
    std::lock_guard lock(m_linkLock);
    return SendLocked(bytes, length);
}

int CSocketComm::SendLocked(const BYTE* bytes, int length)
{
    if (!m_connected.load() || m_hSocket == INVALID_SOCKET)
        return 0;
    // One send call; a frame cut short would only be dropped by the receiver, so it counts as
    // a failed send.
    const int sent = CAsyncSocket::Send(bytes, length);
    if (sent == length)
        return 1;
    const int error = sent == SOCKET_ERROR ? CAsyncSocket::GetLastError() : WSAEMSGSIZE;
    LOG_MSG(Devlink::g_pLogDevlink, LOGLEVEL_ERROR, "channel %d: Send failed! GetLastError returned: %d", GetChannel(),
            error);
    m_pool.PostToMask(Devlink::kNotifyFailure, WM_DEVICE_FAILURE, kSendFailed, 0);
    return 0;
}

void CSocketComm::StopOnOwnerLoop()
{
    const HWND window = m_hWindow.load();
    if (!window)
        return;
    // The socket's notifications run on the owner's thread: only that thread can stop them
    // without one of them running into a channel being taken apart.
    if (::GetCurrentThreadId() != m_ownerThread.load())
        ::SendMessage(window, kMsgStopRequest, 0, 0);
    // On the owner's thread, or its thread has ended (and its watches, timers and windows with it).
    StopLink();
}

void CSocketComm::MoveHomeToOwnerLoop()
{
    const HWND window = m_hWindow.load();
    if (!window || !m_thread->IsActive() || !::SendMessage(window, kMsgHandOverRequest, 0, 0))
        return;  // the socket thread made no window, and no link
    if (!m_thread->WaitForStop(m_timing.threadStopMs)) {
        // Its loop runs no blocking wait: it is late, not stuck; the link waits for it.
        while (m_thread->IsActive())
            ::Sleep(1);
    }
    m_handingOver.store(false);
    TakeOverLink();
}

void CSocketComm::TakeOverLink()
{
    m_ownerThread.store(::GetCurrentThreadId());
    m_onOwnerLoop.store(true);
    if (!m_window->CreateMessageWindow()) {
        // No home: the link ends as a stopped one would.
        LOG_MSG(Devlink::g_pLogDevlink, LOGLEVEL_ERROR, "channel %d: the link could not move to the owner's loop",
                GetChannel());
        CloseSocket();
        m_connected.store(false);
        SetState(eClosed, "no home");
        return;
    }
    {
        // Sends of other threads wait while the socket changes threads.
        std::lock_guard lock(m_linkLock);
        if (m_hSocket != INVALID_SOCKET)
            MoveToCallingThread();
    }
    m_hWindow.store(m_window->GetSafeHwnd());
    if (m_linkTimerArmed) {
        // A tick that came due during the move follows at once.
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(m_linkTimerDue - std::chrono::steady_clock::now());
        StartLinkTimer(static_cast<DWORD>(std::max<std::chrono::milliseconds::rep>(left.count(), 1)));
    }
    LOG_MSG(Devlink::g_pLogDevlink, LOGLEVEL_DEBUG, "channel %d: the link moved onto the owner's loop", GetChannel());
}

// --- Home thread -------------------------------------------------------------------------------

DWORD CSocketComm::RunSocketThread()
{
    const bool started = StartLink();
    ::SetEvent(m_hStarted);
    if (!started)
        return 1;

    LOG_MSG(Devlink::g_pLogDevlink, LOGLEVEL_DEBUG, "channel %d: running the socket thread's loop...", GetChannel());
    const WPARAM exitCode = Base::CMessageWnd::RunMessageLoop();
    if (m_handingOver.load()) {
        ReleaseLink();
        return 0;
    }
    StopLink();
    return static_cast<DWORD>(exitCode);
}

bool CSocketComm::StartLink()
{
    if (!m_window->CreateMessageWindow())
        return false;
    m_hWindow.store(m_window->GetSafeHwnd());
    m_socketMade.store(MakeSocket());
    LOG_MSG(Devlink::g_pLogDevlink, LOGLEVEL_DEBUG, "channel %d: ... message window created", GetChannel());
    return true;
}

void CSocketComm::StopLink()
{
    if (!m_hWindow.load())
        return;
    CloseSocket();
    StopLinkTimer();
    m_connected.store(false);
    LOG_MSG(Devlink::g_pLogDevlink, LOGLEVEL_DEBUG, "channel %d: reconnect-timer stopped.", GetChannel());
    m_hWindow.store(nullptr);
    m_window->DestroyWindow();
    LOG_MSG(Devlink::g_pLogDevlink, LOGLEVEL_DEBUG, "channel %d: ... done", GetChannel());
}

void CSocketComm::EndLoopForHandOver()
{
    // The quit comes after every message posted before it or while the loop drains them (a
    // connect result, a watch update), so none of them is left behind.
    m_handingOver.store(true);
    ::PostQuitMessage(0);
}

void CSocketComm::ReleaseLink()
{
    m_timer->Stop();  // m_linkTimerArmed and m_linkTimerDue go over to the owner
    m_hWindow.store(nullptr);
    m_window->DestroyWindow();
    LOG_MSG(Devlink::g_pLogDevlink, LOGLEVEL_DEBUG, "channel %d: the socket thread hands the link over", GetChannel());
}

bool CSocketComm::MakeSocket()
{
    std::lock_guard lock(m_linkLock);
    if (m_hSocket != INVALID_SOCKET)
        return true;
    if (!Socket(SOCK_STREAM, KV_ALL_SOCKET_EVENTS)) {
        LOG_MSG(Devlink::g_pLogDevlink, LOGLEVEL_ERROR, "channel %d: Create failed (%d)", GetChannel(),
                CAsyncSocket::GetLastError());
        return false;
    }
    const int on = 1;
    if (!SetSockOpt(TCP_NODELAY, &on, sizeof on, IPPROTO_TCP))
        LOG_MSG(Devlink::g_pLogDevlink, LOGLEVEL_ERROR, "Devlink.dll: SetSockOpt(TCP_NODELAY) failed!");
    return true;
}

void CSocketComm::CloseSocket()
{
    std::lock_guard lock(m_linkLock);
    Close();
}

LRESULT CSocketComm::OnConnectRequest()
{
    StopLinkTimer();
    if (m_connected.load())
        return 0;  // the link stands; the library does not connect a connected channel
    SetState(eConnecting, "connect requested");
    return StartAttempt();
}

int CSocketComm::StartAttempt()
{
    if (!MakeSocket()) {
        AttemptFailed(CAsyncSocket::GetLastError());
        return 0;
    }
    std::string address;
    int port = 0;
    {
        std::lock_guard lock(m_linkLock);
        address = m_address;
        port = m_port;
    }
    if (CAsyncSocket::Connect(address.c_str(), static_cast<UINT>(port))) {
        OnConnect(0);  // a stream socket reports through OnConnect; handled alike all the same
        return 1;
    }
    const int error = CAsyncSocket::GetLastError();
    if (error == WSAEWOULDBLOCK) {
        StartLinkTimer(m_timing.connectTimeoutMs);
        return 1;
    }
    LOG_MSG(Devlink::g_pLogDevlink, LOGLEVEL_ERROR, "channel %d: GetLastError returns %d", GetChannel(), error);
    AttemptFailed(error);
    return 0;
}

void CSocketComm::OnConnect(int errorCode)
{
    StopLinkTimer();
    if (errorCode != 0) {
        LOG_MSG(Devlink::g_pLogDevlink, LOGLEVEL_ERROR, "channel %d: TCP/IP connection could not be established (%d)",
                GetChannel(), errorCode);
        AttemptFailed(errorCode);
        CAsyncSocket::OnConnect(errorCode);
        return;
    }
    m_everConnected.store(true);
    m_connected.store(true);
    SetState(eConnected, "connect completed");
    StartLinkTimer(m_timing.keepAliveMs);
    LOG_MSG(Devlink::g_pLogDevlink, LOGLEVEL_INFO, "channel %d: Connected", GetChannel());
    PostConnection(kConnectionUp);
    CAsyncSocket::OnConnect(errorCode);
}

void CSocketComm::AttemptFailed(int error)
{
    CloseSocket();
    m_connected.store(false);
    // Until the first connection every failed attempt is reported; after a loss, the loss was.
    if (!m_everConnected.load())
        PostConnection(kConnectionFailed);
    SetState(eClosed, error == WSAETIMEDOUT ? "connect timed out" : "connect failed");
    StartLinkTimer(m_timing.retryAfterFailureMs);
}

void CSocketComm::LinkLost(const char* reason)
{
    CloseSocket();
    SetNotifyList(&m_pool);  // a frame cut off with the link is dropped, not joined to the next
    const bool wasConnected = m_connected.exchange(false);
    SetState(eClosed, reason);
    StartLinkTimer(m_timing.reconnectMs);
    if (wasConnected) {
        LOG_MSG(Devlink::g_pLogDevlink, LOGLEVEL_WARNING, "channel %d: connection lost (%s)", GetChannel(), reason);
        PostConnection(kConnectionFailed);
    }
}

void CSocketComm::OnReceive(int errorCode)
{
    if (errorCode != 0) {
        LOG_MSG(Devlink::g_pLogDevlink, LOGLEVEL_ERROR, "channel %d: WSANETDOWN", GetChannel());
        LinkLost("receive error");
        return;
    }
    if (!ReadWaitingData())
        return;
    CAsyncSocket::OnReceive(errorCode);
}

bool CSocketComm::ReadWaitingData()
{
    // A burst is read in one go, up to a bound: on a busy owner's loop one buffer per pass
    // would leave the rest (and the keep-alives behind it) waiting for many passes.
    for (int reads = 0; reads < kReadsPerNotification; ++reads) {
        const int got = Receive(m_receiveBuffer, sizeof m_receiveBuffer);
        if (got > 0) {
            ProcessData(m_receiveBuffer, got);
            if (got < static_cast<int>(sizeof m_receiveBuffer) || m_hSocket == INVALID_SOCKET)
                return m_hSocket != INVALID_SOCKET;
            continue;
        }
        if (got == 0) {
            LinkLost("closed by the far end");
            return false;
        }
        const int error = CAsyncSocket::GetLastError();
        if (error != WSAEWOULDBLOCK) {
            LinkLost(error == WSAECONNRESET ? "connection reset" : "receive failed");
            return false;
        }
        return true;
    }
    return true;
}

void CSocketComm::OnSend(int errorCode)
{
    if (errorCode != 0)
        LOG_MSG(Devlink::g_pLogDevlink, LOGLEVEL_ERROR, "channel %d: WSANETDOWN", GetChannel());
    CAsyncSocket::OnSend(errorCode);
}

void CSocketComm::OnClose(int errorCode)
{
    LinkLost(errorCode == 0 ? "closed by the far end" : "connection reset");
}

void CSocketComm::OnKeepAlive()
{
    // Reading thread = home thread: the watch starts again.
    if (m_state.load() == eConnected)
        StartLinkTimer(m_timing.keepAliveMs);
}

void CSocketComm::OnLinkTimer()
{
    m_linkTimerArmed = false;
    switch (m_state.load()) {
    case eConnecting:
        LOG_MSG(Devlink::g_pLogDevlink, LOGLEVEL_WARNING, "channel %d: connect attempt abandoned after %u ms",
                GetChannel(), static_cast<unsigned>(m_timing.connectTimeoutMs));
        AttemptFailed(WSAETIMEDOUT);
        break;
    case eConnected:
        // A keep-alive that has arrived but waits unread (the loop was busy) is not missing.
        if (ReadWaitingData() && m_linkTimerArmed)
            break;
        if (m_state.load() != eConnected)
            break;
        LOG_MSG(Devlink::g_pLogDevlink, LOGLEVEL_WARNING,
                "channel %d: connection state == eConnected / calling Close()...", GetChannel());
        LinkLost("no keep-alive");
        break;
    case eClosed:
        LOG_MSG(Devlink::g_pLogDevlink, LOGLEVEL_WARNING,
                "channel %d: connection state == eConnecting / trying to connect...", GetChannel());
        SetState(eConnecting, "reconnect");
        StartAttempt();
        break;
    case eIdle:
        break;
    }
}

void CSocketComm::SetState(EConnectionState state, const char* reason)
{
    const EConnectionState old = m_state.exchange(state);
    LOG_MSG(Devlink::g_pLogDevlink, LOGLEVEL_DEBUG, "channel %d: %s -> %s (%s)", GetChannel(), StateText(old),
            StateText(state), reason);
}

void CSocketComm::StartLinkTimer(DWORD ms)
{
    m_linkTimerArmed = true;
    m_linkTimerDue = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    m_timer->SetTimer(static_cast<int>(ms), 1, nullptr);
    m_timer->Start();
}

void CSocketComm::StopLinkTimer()
{
    m_linkTimerArmed = false;
    m_timer->Stop();
}

void CSocketComm::PostConnection(WPARAM code)
{
    LOG_MSG(Devlink::g_pLogDevlink, LOGLEVEL_DEBUG, "channel %d: posting WM_DEVICE_CONNECTION (%u)...", GetChannel(),
            static_cast<unsigned>(code));
    m_pool.PostToMask(Devlink::kNotifyConnection, WM_DEVICE_CONNECTION, code, 0);
}
