// CAsyncSocket: a non-blocking socket whose network events arrive as virtual notifications
// (OnReceive, OnSend, OnConnect, OnAccept, OnClose, each with a WSA error code), shaped like
// the class library's asynchronous socket.
//
// Thread: the notifications of a socket run on the thread that created it (Create, Socket) or
// attached it (Attach, Accept into it), from that thread's message loop: the layer's own loop
// (GetMessage/PeekMessage/WaitMessage) or Qt's event loop on the thread of the
// QCoreApplication. A thread that never runs a loop gets no notifications, but its sockets
// still send and receive. Send, Receive, SendTo, ReceiveFrom, Connect and AsyncSelect may be
// called from any thread; the change of notifications they cause is handed to the owner
// thread. Create, Attach, Detach and destruction belong to the owner thread, or to any thread
// once the owner's loop has stopped. Close from another thread hands the descriptor to the
// owner thread, which closes it after removing its watch (so a reused descriptor number never
// gets stale notifications); a notification the owner is delivering at that moment still runs
// to its end.
//
// Events follow Windows' rules, level by level rather than edge by edge, so nothing spins
// while data waits unread:
//   FD_READ    when data (or a datagram) is waiting (or, with SetReceiveFindsTheEnd, the end
//              of the stream may be); the next one only after Receive or ReceiveFrom was
//              called (and then at once if data is still there).
//   FD_ACCEPT  when a connection waits; the next one only after Accept.
//   FD_CONNECT once when a connect finishes, with 0 or the error (WSAECONNREFUSED,
//              WSAETIMEDOUT, WSAENETUNREACH ...).
//   FD_WRITE   after a successful connect or accept, once for a datagram socket, and again
//              only after a Send/SendTo failed with WSAEWOULDBLOCK and room is free again.
//   FD_CLOSE   once when the peer has closed the connection (0) or reset it (WSAECONNRESET),
//              after the data before it has been received.
//   FD_OOB     accepted in the mask but never reported: urgent data is not used by the system.
//
// Ownership: the object owns its descriptor (m_hSocket) and closes it in Close and in its
// destructor. A notification may delete its own object ("delete this").
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Export.h"
#include "platform/core/Socket.h"
#include "platform/core/Types.h"

#include <atomic>
#include <cstdint>

#define KV_ALL_SOCKET_EVENTS (FD_READ | FD_WRITE | FD_OOB | FD_ACCEPT | FD_CONNECT | FD_CLOSE)

class PLATFORM_API CAsyncSocket {
public:
    // ShutDown directions.
    enum { receives = 0, sends = 1, both = 2 };

    CAsyncSocket();
    // Closes the socket (without notifications).
    virtual ~CAsyncSocket();
    CAsyncSocket(const CAsyncSocket&) = delete;
    CAsyncSocket& operator=(const CAsyncSocket&) = delete;

    // Makes a non-blocking socket of `socketType` (SOCK_STREAM or SOCK_DGRAM), selects
    // `events` and binds it to `socketAddress` (dotted text or host name; NULL = every local
    // address) and `socketPort` (0 = chosen by the system). FALSE + WSA error on failure
    // (WSAEADDRINUSE when the port is taken, WSAEINVAL when this object has a socket already).
    // A stream socket bound to a given port may bind it again while old connections of it
    // linger (as on Windows); a port with a listening socket stays taken.
    BOOL Create(UINT socketPort = 0, int socketType = SOCK_STREAM, long events = KV_ALL_SOCKET_EVENTS,
                LPCTSTR socketAddress = nullptr);
    // Makes the socket without binding it.
    BOOL Socket(int socketType = SOCK_STREAM, long events = KV_ALL_SOCKET_EVENTS, int protocol = 0,
                int addressFamily = AF_INET);
    BOOL Bind(UINT socketPort, LPCTSTR socketAddress = nullptr);
    BOOL Bind(const SOCKADDR* address, int addressLength);

    // Takes over a socket handle: makes it non-blocking, selects `events` and delivers its
    // notifications on the calling thread from now on. FALSE + WSAEINVAL when this object has
    // a socket already, WSAENOTSOCK for a handle that is no socket.
    BOOL Attach(SOCKET socket, long events = KV_ALL_SOCKET_EVENTS);
    // Gives the handle up without closing it; no more notifications. INVALID_SOCKET if none.
    SOCKET Detach();
    // Moves the notifications to the calling thread, which gets them from now on; the socket
    // keeps its state (a connect under way, the events armed, the end of the stream seen).
    // The owner thread must deliver none meanwhile: its loop has ended, or it waits for the
    // calling thread. Calls of other threads on the socket must not run meanwhile either (the
    // caller holds the lock they take). FALSE + WSAENOTSOCK without a socket; TRUE on the
    // owner thread, which keeps them.
    BOOL MoveToCallingThread();

    // Starts connecting to `hostAddress` (dotted text or host name, resolved with
    // getaddrinfo) and `hostPort`. A stream socket returns FALSE with WSAEWOULDBLOCK while the
    // connection is under way and reports the outcome through OnConnect, also when the system
    // refuses it at once; any other error is returned at once. A datagram socket connects
    // (fixes its peer) at once and returns TRUE.
    BOOL Connect(LPCTSTR hostAddress, UINT hostPort);
    BOOL Connect(const SOCKADDR* address, int addressLength);
    BOOL Listen(int connectionBacklog = 5);
    // Takes a waiting connection into `connected` (which must have no socket, else WSAEINVAL). The new socket
    // has this socket's event mask and notifies on the calling thread; it gets FD_WRITE.
    // FALSE + WSAEWOULDBLOCK when no connection waits.
    virtual BOOL Accept(CAsyncSocket& connected, SOCKADDR* address = nullptr, int* addressLength = nullptr);
    // Closes the socket; no notification follows. Safe to call twice.
    virtual void Close();
    // ShutDown(sends) ends the sending direction: the peer sees the end of the stream; later
    // sends fail with WSAESHUTDOWN.
    BOOL ShutDown(int how = sends);

    // Bytes sent (may be fewer than `length`), or SOCKET_ERROR + WSA error (WSAEWOULDBLOCK
    // when the send buffer is full: FD_WRITE follows when room is free).
    virtual int Send(const void* buffer, int length, int flags = 0);
    // Bytes received, 0 at the end of the stream, or SOCKET_ERROR + WSA error. Enables the
    // next FD_READ.
    virtual int Receive(void* buffer, int length, int flags = 0);
    // hostAddress NULL sends to the limited broadcast address (the socket needs SO_BROADCAST).
    int SendTo(const void* buffer, int length, UINT hostPort, LPCTSTR hostAddress = nullptr, int flags = 0);
    int SendTo(const void* buffer, int length, const SOCKADDR* address, int addressLength, int flags = 0);
    // One datagram and its sender (dotted address text, port in host byte order). Enables the
    // next FD_READ.
    int ReceiveFrom(void* buffer, int length, CString& socketAddress, UINT& socketPort, int flags = 0);
    int ReceiveFrom(void* buffer, int length, SOCKADDR* address, int* addressLength, int flags = 0);

    // Changes the notifications wanted (FD_* bits; 0 = none). Events that hold already are
    // reported again (waiting data, a free send buffer of a connected socket).
    BOOL AsyncSelect(long events = KV_ALL_SOCKET_EVENTS);

    // For a stream socket whose OnReceive reads until Receive would block and takes Receive's
    // 0 or error as the end of the link: with `on`, read readiness is reported through
    // OnReceive at once, where the loop cannot tell data from the end of the stream (Qt's loop),
    // instead of asking the socket first (one system call less per read). OnReceive may then
    // find the end of the stream or an error in Receive; OnClose follows with it once the
    // handler returned, unless it closed the socket. Kept for the sockets this object makes.
    void SetReceiveFindsTheEnd(bool on) { m_receiveFindsTheEnd.store(on); }

    BOOL GetSockName(CString& socketAddress, UINT& socketPort);
    BOOL GetSockName(SOCKADDR* address, int* addressLength);
    BOOL GetPeerName(CString& peerAddress, UINT& peerPort);
    BOOL GetPeerName(SOCKADDR* address, int* addressLength);
    // As setsockopt/getsockopt (SO_RCVTIMEO in milliseconds; TCP_NODELAY with IPPROTO_TCP).
    BOOL SetSockOpt(int optionName, const void* optionValue, int optionLength, int level = SOL_SOCKET);
    BOOL GetSockOpt(int optionName, void* optionValue, int* optionLength, int level = SOL_SOCKET);
    // FIONREAD (bytes waiting) and FIONBIO (a notifying socket stays non-blocking: a request to
    // block fails with WSAEINVAL while events are selected, as on Windows).
    BOOL IOCtl(long command, DWORD* argument);

    // The calling thread's last socket error (WSAGetLastError).
    static int GetLastError();

    operator SOCKET() const { return m_hSocket; }

    SOCKET m_hSocket;

protected:
    virtual void OnReceive(int errorCode);
    virtual void OnSend(int errorCode);
    virtual void OnOutOfBandData(int errorCode);
    virtual void OnAccept(int errorCode);
    virtual void OnConnect(int errorCode);
    virtual void OnClose(int errorCode);

private:
    friend class CAsyncSocketNotifier;

    // Starts notifications for m_hSocket on the calling thread (socket just made or attached).
    BOOL StartWatching(long events, unsigned stateFlags);
    // The calling thread becomes the owner: a watch of its own, brought in line with the state.
    BOOL WatchOnCallingThread();
    // Ends notifications (on the owner thread, or handed to it).
    void StopWatching(bool closeDescriptor);
    // Brings the fd watch in line with the state: directly on the owner thread, else through
    // the owner thread's notification window.
    void RequestWatchUpdate();
    // Owner thread: what the watch should wait for now (kFd* bits), and applying it.
    unsigned WantedWatchEvents() const;
    void ApplyWatch();
    // Owner thread: the watched descriptor is ready; delivers at most one notification.
    // `registered` is the notifier's record of this socket, null once it is gone.
    void HandleReady(unsigned readyEvents, const std::atomic<CAsyncSocket*>& registered);
    // Owner thread, FD_READ just disarmed: OnReceive, then the watch brought in line (unless
    // the handler closed or deleted the socket).
    void NotifyReceive(const std::atomic<CAsyncSocket*>& registered);
    void HandleConnectResult(int errorCode);
    // Re-enables the events a call re-enables (FD_READ after a receive, FD_WRITE after a
    // blocked send, FD_ACCEPT after an accept).
    void Rearm(unsigned armFlags);
    int SocketType() const { return m_socketType; }

    std::atomic<uint64_t> m_key{0};                 // this socket's entry with the notifier, 0 = none
    std::atomic<uint64_t> m_watchId{0};             // the fd watch on the owner thread, 0 = none
    DWORD m_ownerThread = 0;                        // thread that gets the notifications
    HWND m_ownerSink = nullptr;                     // that thread's notification window (cross-thread requests)
    int m_socketType = 0;                           // SOCK_STREAM or SOCK_DGRAM
    std::atomic<long> m_events{0};                  // FD_* bits selected
    std::atomic<unsigned> m_state{0};               // armed events and connection state (AsyncSocket.cpp)
    std::atomic<bool> m_updatePosted{false};        // a watch update waits in the owner's queue
    std::atomic<bool> m_receiveFindsTheEnd{false};  // SetReceiveFindsTheEnd
    std::atomic<int> m_endError{0};                 // the WSA code of the end Receive found (kEndReceived)
    unsigned m_watchedEvents = 0;                   // owner thread: what the fd watch waits for now
};

namespace platform {

// The text a program logs for an error code that CAsyncSocket::Receive left (GetLastError);
// null for a code without one.
PLATFORM_API const char* AsyncSocketReceiveErrorText(int error);

}  // namespace platform
