// CAsyncSocket over the message core's fd watches.
//
// Each socket has one fd watch on its owner thread and an entry, by a key of its own, in the
// process-wide notifier. The watch asks only for what may be reported now (see
// WantedWatchEvents), so a level-triggered descriptor never wakes the loop for an event that is
// not armed. Calls from other threads change the atomic state and ask the owner thread, through
// its message-only notification window, to bring the watch in line; closing from another thread
// hands the descriptor to the owner thread, which removes the watch first and then closes it.
#include "platform/core/AsyncSocket.h"

#include "platform/core/LastError.h"
#include "platform/core/Messages.h"
#include "platform/core/internal/MsgInternalLoop.h"
#include "platform/core/internal/SinkWindow.h"
#include "platform/core/Thread.h"
#include "platform/core/Window.h"

#include <cerrno>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <unistd.h>

namespace {

using platform::detail::kFdDataReady;
using platform::detail::kFdError;
using platform::detail::kFdRead;
using platform::detail::kFdWrite;

// Bits of CAsyncSocket::m_state.
enum StateBits : unsigned {
    kArmRead = 1u << 0,     // FD_READ may be reported
    kArmWrite = 1u << 1,    // FD_WRITE may be reported
    kArmAccept = 1u << 2,   // FD_ACCEPT may be reported
    kConnecting = 1u << 3,  // a stream connect is under way
    kConnected = 1u << 4,   // a stream socket is connected (accepted, or its connect finished)
    kListening = 1u << 5,
    kDataWaiting = 1u << 6,  // data was seen and not yet received: no more read wake-ups
    kCloseDone = 1u << 7,    // the end of the stream (or a reset) was seen
    kSendShut = 1u << 8,     // ShutDown(sends) or ShutDown(both) was called
    kEndReceived = 1u << 9,  // Receive found the end of the stream or an error (SetReceiveFindsTheEnd)
};
constexpr unsigned kArmBits = kArmRead | kArmWrite | kArmAccept;

// Messages of the notification window (its own class, so the numbers are private).
constexpr UINT kMsgUpdateWatch = WM_USER + 1;    // wParam: socket key
constexpr UINT kMsgConnectResult = WM_USER + 2;  // wParam: socket key, lParam: WSA code
constexpr UINT kMsgRelease = WM_USER + 3;        // wParam: socket key

constexpr char kSinkClassName[] = "KvAsyncSocketSink";

// The arms that a socket in `state` with `events` selected starts with.
unsigned InitialArms(int socketType, unsigned state, long events)
{
    unsigned arms = 0;
    if (state & kListening) {
        if (events & FD_ACCEPT)
            arms |= kArmAccept;
        return arms;
    }
    const bool usable = socketType != SOCK_STREAM || (state & kConnected);
    if (usable && (events & FD_READ))
        arms |= kArmRead;
    if (usable && (events & FD_WRITE))
        arms |= kArmWrite;
    return arms;
}

bool RefusedAtOnce(int wsaError)
{
    return wsaError == WSAECONNREFUSED || wsaError == WSAETIMEDOUT || wsaError == WSAENETUNREACH ||
           wsaError == WSAEHOSTUNREACH;
}

CString AddressText(const sockaddr_in& address)
{
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    return CString(text);
}

int CloseDescriptor(int fd)
{
    // Not retried on EINTR: Linux has released the descriptor anyway.
    return ::close(fd);
}

}  // namespace

// The process-wide table of notifying sockets and the per-thread notification windows.
class CAsyncSocketNotifier {
public:
    static CAsyncSocketNotifier& Instance()
    {
        // Never destroyed: sockets may be closed from exit handlers and thread ends.
        static CAsyncSocketNotifier* instance = new CAsyncSocketNotifier();
        return *instance;
    }

    // The calling thread's notification window, made on first use; NULL when the thread is
    // ending (it then gets no notifications).
    HWND SinkOfThisThread();

    // What a socket's watch callback holds of its entry: the socket, read without the table's
    // lock or a lookup on every wake-up; null once the entry lost it (given up by another
    // thread, forgotten, or the owner thread ended). Changed under the table's lock.
    struct Registration {
        std::atomic<CAsyncSocket*> socket;
    };

    // `registration` receives the entry's record for the watch callback.
    uint64_t Register(CAsyncSocket* socket, HWND sink, std::shared_ptr<const Registration>* registration)
    {
        auto record = std::make_shared<Registration>();
        record->socket.store(socket, std::memory_order_relaxed);
        std::lock_guard lock(m_mutex);
        const uint64_t key = ++m_lastKey;
        m_entries.emplace(key, Entry{record, 0, sink, -1});
        *registration = std::move(record);
        return key;
    }

    void SetWatch(uint64_t key, uint64_t watchId)
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_entries.find(key);
        if (it != m_entries.end())
            it->second.watchId = watchId;
    }

    CAsyncSocket* Find(uint64_t key)
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_entries.find(key);
        return it == m_entries.end() ? nullptr : it->second.Socket();
    }

    // Owner thread: forgets the entry (the caller removes the watch itself).
    void Forget(uint64_t key)
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_entries.find(key);
        if (it != m_entries.end())
            Erase(it);
    }

    // Another thread gives the socket up: its owner thread removes the watch and closes `fd`
    // (-1: the descriptor stays open, as after Detach). When the owner thread has ended the
    // descriptor is closed here.
    void ReleaseOnOwner(uint64_t key, int fd)
    {
        HWND sink = nullptr;
        {
            std::lock_guard lock(m_mutex);
            const auto it = m_entries.find(key);
            if (it != m_entries.end()) {
                it->second.registration->socket.store(nullptr, std::memory_order_release);
                it->second.fdToClose = fd;
                sink = it->second.sink;
            }
        }
        if (!sink) {
            // The owner thread has ended (and its watches with it).
            if (fd >= 0)
                CloseDescriptor(fd);
            return;
        }
        if (PostMessage(sink, kMsgRelease, static_cast<WPARAM>(key), 0))
            return;
        // The owner thread ends right now: whoever takes the entry out closes the descriptor.
        int leftover = -1;
        {
            std::lock_guard lock(m_mutex);
            const auto it = m_entries.find(key);
            if (it != m_entries.end()) {
                leftover = it->second.fdToClose;
                Erase(it);
            }
        }
        if (leftover >= 0)
            CloseDescriptor(leftover);
    }

    // Owner thread: finishes a release that another thread asked for.
    void FinishRelease(uint64_t key)
    {
        uint64_t watchId = 0;
        int fd = -1;
        {
            std::lock_guard lock(m_mutex);
            const auto it = m_entries.find(key);
            if (it == m_entries.end() || it->second.Socket())
                return;
            watchId = it->second.watchId;
            fd = it->second.fdToClose;
            Erase(it);
        }
        if (watchId)
            platform::detail::UnwatchFd(watchId);
        if (fd >= 0)
            CloseDescriptor(fd);
    }

    // The watch of `key` fired on its owner thread.
    void OnWatch(uint64_t key, const Registration& registration, unsigned readyEvents)
    {
        if (CAsyncSocket* socket = registration.socket.load(std::memory_order_acquire))
            socket->HandleReady(readyEvents, registration.socket);
        else
            FinishRelease(key);  // a release another thread asked for, if there is one
    }

    // The thread that owns `sink` ends: descriptors handed to it are closed here; its entries
    // go (the watches end with the thread's queue).
    void OnThreadEnd(HWND sink)
    {
        std::vector<int> toClose;
        {
            std::lock_guard lock(m_mutex);
            for (auto it = m_entries.begin(); it != m_entries.end();) {
                if (it->second.sink != sink) {
                    ++it;
                    continue;
                }
                // A live object whose thread ended keeps its descriptor and gets no more
                // notifications; its later calls find no entry and act on their own.
                if (it->second.fdToClose >= 0)
                    toClose.push_back(it->second.fdToClose);
                it = Erase(it);
            }
        }
        for (int fd : toClose)
            CloseDescriptor(fd);
    }

private:
    struct Entry {
        std::shared_ptr<Registration> registration;  // the socket, null once another thread gave it up
        uint64_t watchId;                            // on the owner thread
        HWND sink;                                   // the owner thread's notification window
        int fdToClose;                               // descriptor the owner thread closes after removing the watch

        // Table lock held (the only place the socket changes).
        CAsyncSocket* Socket() const { return registration->socket.load(std::memory_order_relaxed); }
    };

    // Table lock held.
    std::unordered_map<uint64_t, Entry>::iterator Erase(std::unordered_map<uint64_t, Entry>::iterator it)
    {
        it->second.registration->socket.store(nullptr, std::memory_order_release);
        return m_entries.erase(it);
    }

    static LRESULT CALLBACK SinkProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    std::mutex m_mutex;
    std::unordered_map<uint64_t, Entry> m_entries;
    uint64_t m_lastKey = 0;
};

namespace {

// The notification window of one thread; tells the notifier when the thread ends.
struct ThreadSink {
    HWND hwnd = nullptr;
    ~ThreadSink();
};

thread_local ThreadSink t_sink;
thread_local bool t_sinkGone = false;  // trivially destructible: readable after ~ThreadSink

ThreadSink::~ThreadSink()
{
    t_sinkGone = true;
    if (hwnd)
        CAsyncSocketNotifier::Instance().OnThreadEnd(hwnd);
}

}  // namespace

LRESULT CALLBACK CAsyncSocketNotifier::SinkProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CAsyncSocketNotifier& notifier = Instance();
    const uint64_t key = static_cast<uint64_t>(wParam);
    switch (message) {
    case kMsgUpdateWatch:
        if (CAsyncSocket* socket = notifier.Find(key)) {
            socket->m_updatePosted.store(false);
            socket->ApplyWatch();
        }
        return 0;
    case kMsgConnectResult:
        if (CAsyncSocket* socket = notifier.Find(key))
            socket->HandleConnectResult(static_cast<int>(lParam));
        return 0;
    case kMsgRelease:
        notifier.FinishRelease(key);
        return 0;
    default:
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

HWND CAsyncSocketNotifier::SinkOfThisThread()
{
    if (t_sinkGone)
        return nullptr;
    if (t_sink.hwnd && IsWindow(t_sink.hwnd))
        return t_sink.hwnd;
    static std::once_flag registered;
    t_sink.hwnd = platform::detail::CreateSinkWindow(registered, kSinkClassName, SinkProc);
    return t_sink.hwnd;
}

// --- CAsyncSocket ----------------------------------------------------------------------------

CAsyncSocket::CAsyncSocket() : m_hSocket(INVALID_SOCKET) {}

CAsyncSocket::~CAsyncSocket()
{
    if (m_hSocket != INVALID_SOCKET)
        CAsyncSocket::Close();
}

int CAsyncSocket::GetLastError()
{
    return WSAGetLastError();
}

void CAsyncSocket::OnReceive(int) {}
void CAsyncSocket::OnSend(int) {}
void CAsyncSocket::OnOutOfBandData(int) {}
void CAsyncSocket::OnAccept(int) {}
void CAsyncSocket::OnConnect(int) {}
void CAsyncSocket::OnClose(int) {}

BOOL CAsyncSocket::Socket(int socketType, long events, int protocol, int addressFamily)
{
    if (m_hSocket != INVALID_SOCKET) {
        WSASetLastError(WSAEINVAL);
        return FALSE;
    }
    if (socketType != SOCK_STREAM && socketType != SOCK_DGRAM) {
        WSASetLastError(WSAESOCKTNOSUPPORT);
        return FALSE;
    }
    const SOCKET socket = WSASocket(addressFamily, socketType | SOCK_NONBLOCK, protocol, nullptr, 0, 0);
    if (socket == INVALID_SOCKET)
        return FALSE;
    m_hSocket = socket;
    m_socketType = socketType;
    return StartWatching(events, 0);
}

BOOL CAsyncSocket::Create(UINT socketPort, int socketType, long events, LPCTSTR socketAddress)
{
    if (!Socket(socketType, events))
        return FALSE;
    if (Bind(socketPort, socketAddress))
        return TRUE;
    const int error = WSAGetLastError();
    Close();
    WSASetLastError(error);
    return FALSE;
}

BOOL CAsyncSocket::Bind(UINT socketPort, LPCTSTR socketAddress)
{
    sockaddr_in address;
    if (!platform::ResolveIPv4(socketAddress, socketPort, &address))
        return FALSE;
    // Linux keeps a port of old connections taken for a while (TIME_WAIT), Windows does not:
    // a server that binds its port again after a restart must not fail for that.
    if (socketPort != 0 && m_socketType == SOCK_STREAM) {
        const int on = 1;
        ::setsockopt(m_hSocket, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&on), sizeof on);
    }
    return Bind(reinterpret_cast<const SOCKADDR*>(&address), sizeof address);
}

BOOL CAsyncSocket::Bind(const SOCKADDR* address, int addressLength)
{
    return ::bind(m_hSocket, address, addressLength) == 0;
}

BOOL CAsyncSocket::Attach(SOCKET socket, long events)
{
    if (m_hSocket != INVALID_SOCKET) {
        WSASetLastError(WSAEINVAL);
        return FALSE;
    }
    int type = 0;
    int length = sizeof type;
    if (::getsockopt(socket, SOL_SOCKET, SO_TYPE, reinterpret_cast<char*>(&type), &length) != 0)
        return FALSE;
    u_long nonBlocking = 1;
    if (ioctlsocket(socket, FIONBIO, &nonBlocking) != 0)
        return FALSE;
    unsigned state = 0;
    if (type == SOCK_STREAM) {
        int listening = 0;
        length = sizeof listening;
        sockaddr_in peer;
        int peerLength = sizeof peer;
        if (::getsockopt(socket, SOL_SOCKET, SO_ACCEPTCONN, reinterpret_cast<char*>(&listening), &length) == 0 &&
            listening)
            state = kListening;
        else if (::getpeername(socket, reinterpret_cast<SOCKADDR*>(&peer), &peerLength) == 0)
            state = kConnected;
    }
    m_hSocket = socket;
    m_socketType = type;
    return StartWatching(events, state);
}

SOCKET CAsyncSocket::Detach()
{
    const SOCKET socket = m_hSocket;
    if (socket != INVALID_SOCKET)
        StopWatching(false);
    m_hSocket = INVALID_SOCKET;
    return socket;
}

void CAsyncSocket::Close()
{
    if (m_hSocket == INVALID_SOCKET)
        return;
    StopWatching(true);
    m_hSocket = INVALID_SOCKET;
}

BOOL CAsyncSocket::MoveToCallingThread()
{
    if (m_hSocket == INVALID_SOCKET) {
        WSASetLastError(WSAENOTSOCK);
        return FALSE;
    }
    if (GetCurrentThreadId() == m_ownerThread)
        return TRUE;
    // The old owner's loop stops waiting for the descriptor before this thread watches it (and
    // may close it); the owner removes the watch itself when it next runs its loop, or with its
    // queue. The descriptor stays open.
    const uint64_t key = m_key.exchange(0);
    const uint64_t watchId = m_watchId.exchange(0);
    if (watchId)
        platform::detail::ReleaseFdWatch(m_ownerThread, watchId);
    if (key)
        CAsyncSocketNotifier::Instance().ReleaseOnOwner(key, -1);
    return WatchOnCallingThread();
}

BOOL CAsyncSocket::StartWatching(long events, unsigned stateFlags)
{
    m_events.store(events);
    m_state.store(stateFlags | InitialArms(m_socketType, stateFlags, events));
    return WatchOnCallingThread();
}

BOOL CAsyncSocket::WatchOnCallingThread()
{
    m_updatePosted.store(false);
    m_watchedEvents = 0;
    m_ownerThread = GetCurrentThreadId();
    m_ownerSink = CAsyncSocketNotifier::Instance().SinkOfThisThread();
    m_key.store(0);
    m_watchId.store(0);
    if (!m_ownerSink)
        return TRUE;  // a thread that is ending: the socket works, without notifications
    CAsyncSocketNotifier& notifier = CAsyncSocketNotifier::Instance();
    std::shared_ptr<const CAsyncSocketNotifier::Registration> registration;
    const uint64_t key = notifier.Register(this, m_ownerSink, &registration);
    const platform::detail::FdWatchId watchId = platform::detail::WatchFd(
        static_cast<int>(m_hSocket), 0, [key, registration = std::move(registration)](int, unsigned readyEvents) {
            CAsyncSocketNotifier::Instance().OnWatch(key, *registration, readyEvents);
        });
    if (!watchId) {
        notifier.Forget(key);
        return TRUE;
    }
    notifier.SetWatch(key, watchId);
    m_key.store(key);
    m_watchId.store(watchId);
    ApplyWatch();
    return TRUE;
}

void CAsyncSocket::StopWatching(bool closeDescriptor)
{
    const int fd = static_cast<int>(m_hSocket);
    const uint64_t key = m_key.exchange(0);
    const uint64_t watchId = m_watchId.exchange(0);
    m_state.store(0);
    m_events.store(0);
    if (!key) {
        if (closeDescriptor)
            CloseDescriptor(fd);
        return;
    }
    CAsyncSocketNotifier& notifier = CAsyncSocketNotifier::Instance();
    if (GetCurrentThreadId() == m_ownerThread) {
        m_watchedEvents = 0;
        notifier.Forget(key);
        platform::detail::UnwatchFd(watchId);
        if (closeDescriptor)
            CloseDescriptor(fd);
        return;
    }
    notifier.ReleaseOnOwner(key, closeDescriptor ? fd : -1);
}

void CAsyncSocket::RequestWatchUpdate()
{
    const uint64_t key = m_key.load();
    if (!key)
        return;
    if (GetCurrentThreadId() == m_ownerThread) {
        ApplyWatch();
        return;
    }
    if (!m_updatePosted.exchange(true) && !PostMessage(m_ownerSink, kMsgUpdateWatch, static_cast<WPARAM>(key), 0))
        m_updatePosted.store(false);
}

unsigned CAsyncSocket::WantedWatchEvents() const
{
    const unsigned state = m_state.load();
    const long events = m_events.load();
    if (state & kConnecting)
        return kFdWrite;
    if (state & kListening)
        return (state & kArmAccept) ? kFdRead : 0u;
    unsigned wanted = 0;
    if (m_socketType == SOCK_STREAM) {
        if (!(state & kConnected))
            return 0;
        // Read readiness also tells the end of the stream, which FD_CLOSE wants, but only
        // while no unread data hides it.
        if (!(state & (kCloseDone | kDataWaiting)) && ((state & kArmRead) || (events & FD_CLOSE)))
            wanted |= kFdRead;
    } else if (state & kArmRead) {
        wanted |= kFdRead;
    }
    if (state & kArmWrite)
        wanted |= kFdWrite;
    return wanted;
}

void CAsyncSocket::ApplyWatch()
{
    const uint64_t watchId = m_watchId.load();
    if (!watchId)
        return;
    const unsigned wanted = WantedWatchEvents();
    if (wanted == m_watchedEvents)
        return;
    platform::detail::SetFdWatchEvents(watchId, wanted);
    m_watchedEvents = wanted;
}

void CAsyncSocket::Rearm(unsigned armFlags)
{
    const long events = m_events.load();
    unsigned allowed = 0;
    if (events & FD_READ)
        allowed |= kArmRead;
    if (events & FD_WRITE)
        allowed |= kArmWrite;
    if (events & FD_ACCEPT)
        allowed |= kArmAccept;
    if (armFlags & kArmRead)
        m_state.fetch_and(~static_cast<unsigned>(kDataWaiting));
    if (armFlags & allowed)
        m_state.fetch_or(armFlags & allowed);
    RequestWatchUpdate();
}

void CAsyncSocket::HandleReady(unsigned readyEvents, const std::atomic<CAsyncSocket*>& registered)
{
    if (!m_key.load())
        return;  // closed from another thread meanwhile
    const unsigned state = m_state.load();
    const long events = m_events.load();
    const int fd = static_cast<int>(m_hSocket);
    const bool readable = (readyEvents & (kFdRead | kFdError)) != 0;
    const bool writable = (readyEvents & (kFdWrite | kFdError)) != 0;

    if (state & kConnecting) {
        if (!writable)
            return;
        int error = 0;
        int length = sizeof error;
        if (::getsockopt(m_hSocket, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length) != 0)
            error = WSAGetLastError();
        HandleConnectResult(error);
        return;
    }
    if (state & kListening) {
        if (readable && (m_state.fetch_and(~static_cast<unsigned>(kArmAccept)) & kArmAccept)) {
            ApplyWatch();
            if (events & FD_ACCEPT)
                OnAccept(0);  // may delete this
        }
        return;
    }
    if (m_socketType == SOCK_STREAM) {
        // FD_WRITE first: Windows posts it as soon as the socket can send, with FD_CONNECT.
        if (writable && (state & kConnected) && (m_state.fetch_and(~static_cast<unsigned>(kArmWrite)) & kArmWrite)) {
            ApplyWatch();
            if (events & FD_WRITE)
                OnSend(0);  // may delete this
            return;
        }
        if (readable && (m_watchedEvents & kFdRead)) {
            // Data or the end of the stream: the loop tells data where it can (no hang-up or
            // error came with the readiness), Receive has found the end already, or the
            // handler finds it itself (SetReceiveFindsTheEnd); otherwise a one-byte peek tells
            // them apart.
            ssize_t seen = 1;
            int endError = 0;
            const bool handlerFindsTheEnd =
                m_receiveFindsTheEnd.load() && (state & kArmRead) && (events & FD_READ) && !(readyEvents & kFdError);
            if (state & kEndReceived) {
                seen = 0;
                endError = m_endError.load();
            } else if (!(readyEvents & kFdDataReady) && !handlerFindsTheEnd) {
                char probe;
                do {
                    seen = ::recv(fd, static_cast<void*>(&probe), size_t{1}, MSG_PEEK | MSG_DONTWAIT);
                } while (seen < 0 && errno == EINTR);
                if (seen < 0)
                    endError = platform::WsaErrorFromErrno(errno);
            }
            if (seen > 0) {
                // Data waits: no more read wake-ups until it has been received.
                unsigned before = m_state.load();
                while (!m_state.compare_exchange_weak(before, (before | kDataWaiting) & ~kArmRead)) {
                }
                if ((before & kArmRead) && (events & FD_READ))
                    NotifyReceive(registered);
                else
                    ApplyWatch();
                return;
            }
            if (seen == 0 || endError != WSAEWOULDBLOCK) {
                const int error = endError;
                m_state.fetch_or(kCloseDone);
                m_state.fetch_and(~static_cast<unsigned>(kArmRead));
                ApplyWatch();
                if (events & FD_CLOSE)
                    OnClose(error);  // may delete this
            }
        }
        return;
    }
    if (readable && (m_state.fetch_and(~static_cast<unsigned>(kArmRead)) & kArmRead)) {
        if (events & FD_READ)
            NotifyReceive(registered);
        else
            ApplyWatch();
        return;
    }
    if (writable && (m_state.fetch_and(~static_cast<unsigned>(kArmWrite)) & kArmWrite)) {
        ApplyWatch();
        if (events & FD_WRITE)
            OnSend(0);
    }
}

void CAsyncSocket::NotifyReceive(const std::atomic<CAsyncSocket*>& registered)
{
    // The watch is brought in line after the handler, not before it: a handler that receives
    // arms FD_READ again, and the watch then stays as it was instead of being switched off and
    // on for every read (on Qt's loop each switch changes a socket notifier and wakes the loop).
    // A handler that does not receive leaves it switched off afterwards; one that runs a
    // nested loop meanwhile gets no second OnReceive (FD_READ is not armed), and that loop
    // switches the watch off at its first wake-up.
    OnReceive(0);  // may close or delete this
    if (registered.load(std::memory_order_acquire) == this)
        ApplyWatch();
}

void CAsyncSocket::HandleConnectResult(int errorCode)
{
    unsigned before = m_state.load();
    unsigned after;
    do {
        after = before & ~static_cast<unsigned>(kConnecting);
        if (errorCode == 0)
            after |= kConnected | InitialArms(m_socketType, kConnected, m_events.load());
    } while (!m_state.compare_exchange_weak(before, after));
    ApplyWatch();
    if (m_events.load() & FD_CONNECT)
        OnConnect(errorCode);  // may delete this
}

BOOL CAsyncSocket::Connect(LPCTSTR hostAddress, UINT hostPort)
{
    if (!hostAddress || !*hostAddress) {
        WSASetLastError(WSAEDESTADDRREQ);
        return FALSE;
    }
    sockaddr_in address;
    if (!platform::ResolveIPv4(hostAddress, hostPort, &address))
        return FALSE;
    return Connect(reinterpret_cast<const SOCKADDR*>(&address), sizeof address);
}

BOOL CAsyncSocket::Connect(const SOCKADDR* address, int addressLength)
{
    if (m_hSocket == INVALID_SOCKET) {
        WSASetLastError(WSAENOTSOCK);
        return FALSE;
    }
    const int result = ::connect(m_hSocket, address, addressLength);
    if (m_socketType != SOCK_STREAM) {
        if (result != 0)
            return FALSE;
        RequestWatchUpdate();
        return TRUE;
    }
    const int error = result == 0 ? 0 : WSAGetLastError();
    if (result == 0 || error == WSAEWOULDBLOCK) {
        // The watch waits for the outcome (an immediate success is reported the same way).
        m_state.fetch_or(kConnecting);
        RequestWatchUpdate();
        if (result == 0)
            return TRUE;
        WSASetLastError(WSAEWOULDBLOCK);
        return FALSE;
    }
    const uint64_t key = m_key.load();
    if (RefusedAtOnce(error) && key) {
        // Windows reports these through FD_CONNECT; so does this layer.
        PostMessage(m_ownerSink, kMsgConnectResult, static_cast<WPARAM>(key), static_cast<LPARAM>(error));
        WSASetLastError(WSAEWOULDBLOCK);
        return FALSE;
    }
    WSASetLastError(error);
    return FALSE;
}

BOOL CAsyncSocket::Listen(int connectionBacklog)
{
    if (::listen(m_hSocket, connectionBacklog) != 0)
        return FALSE;
    const unsigned arm = (m_events.load() & FD_ACCEPT) ? kArmAccept : 0u;
    m_state.fetch_or(kListening | arm);
    RequestWatchUpdate();
    return TRUE;
}

BOOL CAsyncSocket::Accept(CAsyncSocket& connected, SOCKADDR* address, int* addressLength)
{
    if (connected.m_hSocket != INVALID_SOCKET || &connected == this) {
        WSASetLastError(WSAEINVAL);
        return FALSE;
    }
    const SOCKET socket = ::accept(m_hSocket, address, addressLength);
    const int error = WSAGetLastError();
    Rearm(kArmAccept);  // every accept call enables the next FD_ACCEPT
    if (socket == INVALID_SOCKET) {
        WSASetLastError(error);
        return FALSE;
    }
    connected.m_hSocket = socket;
    connected.m_socketType = SOCK_STREAM;
    return connected.StartWatching(m_events.load(), kConnected);
}

BOOL CAsyncSocket::ShutDown(int how)
{
    if (::shutdown(m_hSocket, how) != 0)
        return FALSE;
    if (how == sends || how == both)
        m_state.fetch_or(kSendShut);
    return TRUE;
}

int CAsyncSocket::Send(const void* buffer, int length, int flags)
{
    if (m_state.load() & kSendShut) {
        WSASetLastError(WSAESHUTDOWN);
        return SOCKET_ERROR;
    }
    const int sent = ::send(m_hSocket, static_cast<const char*>(buffer), length, flags);
    if (sent == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) {
        Rearm(kArmWrite);
        WSASetLastError(WSAEWOULDBLOCK);
    }
    return sent;
}

int CAsyncSocket::Receive(void* buffer, int length, int flags)
{
    const int got = ::recv(m_hSocket, static_cast<char*>(buffer), length, flags);
    const int error = WSAGetLastError();
    if (m_receiveFindsTheEnd.load() && m_socketType == SOCK_STREAM && length > 0 && !(flags & MSG_PEEK) &&
        (got == 0 || (got == SOCKET_ERROR && error != WSAEWOULDBLOCK && error != WSAEINTR))) {
        // The next read wake-up reports it through OnClose (the end of the stream stays readable).
        m_endError.store(got == 0 ? 0 : error);
        m_state.fetch_or(kEndReceived);
    }
    Rearm(kArmRead);
    if (got == SOCKET_ERROR)
        WSASetLastError(error);
    return got;
}

int CAsyncSocket::SendTo(const void* buffer, int length, UINT hostPort, LPCTSTR hostAddress, int flags)
{
    sockaddr_in address;
    if (!hostAddress) {
        platform::ResolveIPv4(nullptr, hostPort, &address);
        address.sin_addr.s_addr = htonl(INADDR_BROADCAST);
    } else if (!platform::ResolveIPv4(hostAddress, hostPort, &address)) {
        return SOCKET_ERROR;
    }
    return SendTo(buffer, length, reinterpret_cast<const SOCKADDR*>(&address), sizeof address, flags);
}

int CAsyncSocket::SendTo(const void* buffer, int length, const SOCKADDR* address, int addressLength, int flags)
{
    const int sent = ::sendto(m_hSocket, static_cast<const char*>(buffer), length, flags, address, addressLength);
    if (sent == SOCKET_ERROR && WSAGetLastError() == WSAEWOULDBLOCK) {
        Rearm(kArmWrite);
        WSASetLastError(WSAEWOULDBLOCK);
    }
    return sent;
}

int CAsyncSocket::ReceiveFrom(void* buffer, int length, CString& socketAddress, UINT& socketPort, int flags)
{
    sockaddr_in address{};
    int addressLength = sizeof address;
    const int got = ReceiveFrom(buffer, length, reinterpret_cast<SOCKADDR*>(&address), &addressLength, flags);
    if (got != SOCKET_ERROR || WSAGetLastError() == WSAEMSGSIZE) {
        socketAddress = AddressText(address);
        socketPort = ntohs(address.sin_port);
    }
    return got;
}

int CAsyncSocket::ReceiveFrom(void* buffer, int length, SOCKADDR* address, int* addressLength, int flags)
{
    const int got = ::recvfrom(m_hSocket, static_cast<char*>(buffer), length, flags, address, addressLength);
    const int error = WSAGetLastError();
    Rearm(kArmRead);
    if (got == SOCKET_ERROR)
        WSASetLastError(error);
    return got;
}

BOOL CAsyncSocket::AsyncSelect(long events)
{
    if (m_hSocket == INVALID_SOCKET) {
        WSASetLastError(WSAENOTSOCK);
        return FALSE;
    }
    m_events.store(events);
    unsigned before = m_state.load();
    unsigned after;
    do {
        const unsigned kept = before & ~(kArmBits | kDataWaiting);
        after = kept | InitialArms(m_socketType, kept, events);
    } while (!m_state.compare_exchange_weak(before, after));
    RequestWatchUpdate();
    return TRUE;
}

BOOL CAsyncSocket::GetSockName(CString& socketAddress, UINT& socketPort)
{
    sockaddr_in address{};
    int length = sizeof address;
    if (!GetSockName(reinterpret_cast<SOCKADDR*>(&address), &length))
        return FALSE;
    socketAddress = AddressText(address);
    socketPort = ntohs(address.sin_port);
    return TRUE;
}

BOOL CAsyncSocket::GetSockName(SOCKADDR* address, int* addressLength)
{
    return ::getsockname(m_hSocket, address, addressLength) == 0;
}

BOOL CAsyncSocket::GetPeerName(CString& peerAddress, UINT& peerPort)
{
    sockaddr_in address{};
    int length = sizeof address;
    if (!GetPeerName(reinterpret_cast<SOCKADDR*>(&address), &length))
        return FALSE;
    peerAddress = AddressText(address);
    peerPort = ntohs(address.sin_port);
    return TRUE;
}

BOOL CAsyncSocket::GetPeerName(SOCKADDR* address, int* addressLength)
{
    return ::getpeername(m_hSocket, address, addressLength) == 0;
}

BOOL CAsyncSocket::SetSockOpt(int optionName, const void* optionValue, int optionLength, int level)
{
    return ::setsockopt(m_hSocket, level, optionName, static_cast<const char*>(optionValue), optionLength) == 0;
}

BOOL CAsyncSocket::GetSockOpt(int optionName, void* optionValue, int* optionLength, int level)
{
    return ::getsockopt(m_hSocket, level, optionName, static_cast<char*>(optionValue), optionLength) == 0;
}

BOOL CAsyncSocket::IOCtl(long command, DWORD* argument)
{
    if (!argument) {
        WSASetLastError(WSAEFAULT);
        return FALSE;
    }
    if (command == static_cast<long>(FIONBIO) && *argument == 0 && m_events.load() != 0) {
        WSASetLastError(WSAEINVAL);
        return FALSE;
    }
    u_long value = *argument;
    if (ioctlsocket(m_hSocket, command, &value) != 0)
        return FALSE;
    *argument = static_cast<DWORD>(value);
    return TRUE;
}

namespace platform {

const char* AsyncSocketReceiveErrorText(int error)
{
    switch (error) {
    case WSANOTINITIALISED:
        return "A successful AfxSocketInit must occur before using this API.";
    case WSAENETDOWN:
        return "The Windows Sockets implementation detected that the network subsystem failed.";
    case WSAEINPROGRESS:
        return "A blocking Windows Sockets call is in progress.";
    case WSAENOTCONN:
        return "The socket is not connected.";
    case WSAENOTSOCK:
        return "The descriptor is not a socket.";
    case WSAEOPNOTSUPP:
        return "MSG_OOB was given, but the socket is not of type SOCK_STREAM.";
    case WSAESHUTDOWN:
        return "The socket has been shut down; it is not possible to call Receive on a socket after ShutDown has "
               "been invoked with nHow set to 0 or 2.";
    case WSAEMSGSIZE:
        return "The datagram was too large to fit into the specified buffer and was truncated.";
    case WSAEINVAL:
        return "The socket has not been bound with Bind.";
    case WSAECONNABORTED:
        return "The virtual circuit was aborted due to timeout or other failure.";
    case WSAECONNRESET:
        return "The virtual circuit was reset by the remote side.";
    default:
        return nullptr;
    }
}

}  // namespace platform
