// The Winsock-shaped calls over real loopback sockets: WSA error codes where Windows gives
// them, millisecond time-outs, close-on-exec descriptors, no SIGPIPE.
#include "SocketTestSupport.h"

#include "platform/core/Socket.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <string>

namespace SocketCallTests {

using namespace kvtest;

namespace {

// A socket handle closed at the end of the test.
class ScopedSocket {
public:
    // The wrapper takes over the handle it is given. INVALID_SOCKET means empty, so a
    // default-constructed one can be declared first and filled later through Reset, as
    // ConnectedPair does for its callers.
    explicit ScopedSocket(SOCKET s = INVALID_SOCKET) : m_socket(s) {}
    ~ScopedSocket()
    {
        if (m_socket != INVALID_SOCKET)
            closesocket(m_socket);
    }
    // A copy would close the same descriptor a second time, and by then its number might belong to
    // another socket.
    ScopedSocket(const ScopedSocket&) = delete;
    ScopedSocket& operator=(const ScopedSocket&) = delete;
    // Lends the handle without giving it up, so callers must not close it themselves.
    SOCKET Get() const { return m_socket; }
    // Closes the held socket before taking the new one. Reset(INVALID_SOCKET) is therefore a plain
    // early close, and the handle already held must not be passed in, since it would be closed and
    // then kept.
    void Reset(SOCKET s)
    {
        if (m_socket != INVALID_SOCKET)
            closesocket(m_socket);
        m_socket = s;
    }

private:
    SOCKET m_socket;
};

// Takes the port in host byte order and swaps it here. Port 0 is for bind, which then picks a free
// one.
sockaddr_in Loopback(UINT port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = inet_addr("127.0.0.1");
    return address;
}

// Returns the port in host order, ready to go back into Loopback. 0 signals failure, as a bound
// socket has a nonzero port.
UINT BoundPort(SOCKET s)
{
    sockaddr_in address{};
    int length = sizeof address;
    if (getsockname(s, reinterpret_cast<SOCKADDR*>(&address), &length) != 0)
        return 0;
    return ntohs(address.sin_port);
}

// A listening TCP socket on a free loopback port.
SOCKET Listener(UINT* port)
{
    const SOCKET s = WSASocket(AF_INET, SOCK_STREAM, 0, nullptr, 0, 0);
    sockaddr_in address = Loopback(0);
    // The short circuit keeps the order create, bind, listen. On failure *port stays untouched, so
    // callers that start it at 0 still see 0.
    if (s == INVALID_SOCKET || bind(s, reinterpret_cast<SOCKADDR*>(&address), sizeof address) != 0 || listen(s, 5) != 0)
        return INVALID_SOCKET;
    *port = BoundPort(s);
    return s;
}

// A connected pair (client, server side) over loopback.
void ConnectedPair(ScopedSocket& client, ScopedSocket& server)
{
    UINT port = 0;
    ScopedSocket listener(Listener(&port));
    ASSERT_NE(listener.Get(), INVALID_SOCKET);
    client.Reset(WSASocket(AF_INET, SOCK_STREAM, 0, nullptr, 0, 0));
    sockaddr_in address = Loopback(port);
    // A blocking connect finishes once the kernel has queued the connection in the listener's
    // backlog, so one thread can connect first and accept afterwards. ASSERT_* returns from the
    // function, which is why this helper must be void.
    ASSERT_EQ(connect(client.Get(), reinterpret_cast<SOCKADDR*>(&address), sizeof address), 0);
    server.Reset(accept(listener.Get(), nullptr, nullptr));
    ASSERT_NE(server.Get(), INVALID_SOCKET);
}

// A port that was free a moment ago and has no listener now.
UINT ClosedListenerPort()
{
    UINT port = 0;
    // The port number is copied out as the return value before this listener's destructor closes
    // the socket.
    ScopedSocket listener(Listener(&port));
    return port;
}

bool IsCloseOnExec(SOCKET s)
{
    const int flags = fcntl(static_cast<int>(s), F_GETFD);
    // The sign test has to come first: fcntl returns -1 for a bad descriptor, and -1 has every bit
    // set, FD_CLOEXEC included.
    return flags >= 0 && (flags & FD_CLOEXEC) != 0;
}

}  // namespace

TEST(WinsockCalls, StartupReportsTheRequestedVersion)
{
    WSADATA data;
    EXPECT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
    EXPECT_EQ(data.wVersion, MAKEWORD(2, 2));
    EXPECT_EQ(WSACleanup(), 0);
}

TEST(WinsockCalls, EverySocketIsCloseOnExecIncludingAcceptedOnes)
{
    ScopedSocket client, server;
    ConnectedPair(client, server);
    EXPECT_TRUE(IsCloseOnExec(client.Get()));
    // Checked separately because on Linux an accepted descriptor does not inherit close-on-exec
    // from its listener.
    EXPECT_TRUE(IsCloseOnExec(server.Get()));
}

TEST(WinsockCalls, ConnectToAClosedPortIsRefused)
{
    ScopedSocket s(WSASocket(AF_INET, SOCK_STREAM, 0, nullptr, 0, 0));
    sockaddr_in address = Loopback(ClosedListenerPort());
    EXPECT_EQ(connect(s.Get(), reinterpret_cast<SOCKADDR*>(&address), sizeof address), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAECONNREFUSED);
    EXPECT_EQ(static_cast<int>(GetLastError()), WSAECONNREFUSED);  // one last error, as on Windows
}

TEST(WinsockCalls, NonBlockingConnectWouldBlockAndFinishes)
{
    UINT port = 0;
    ScopedSocket listener(Listener(&port));
    ScopedSocket s(WSASocket(AF_INET, SOCK_STREAM, 0, nullptr, 0, 0));
    u_long nonBlocking = 1;
    ASSERT_EQ(ioctlsocket(s.Get(), FIONBIO, &nonBlocking), 0);
    sockaddr_in address = Loopback(port);
    const int result = connect(s.Get(), reinterpret_cast<SOCKADDR*>(&address), sizeof address);
    // Over loopback the connect may also succeed at once, so only a failing call has its code
    // checked. POSIX would say EINPROGRESS here; the Winsock code is WSAEWOULDBLOCK.
    if (result == SOCKET_ERROR) {
        EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
    }
    // Finished: SO_ERROR reads 0, and the accepted socket inherits non-blocking mode.
    ASSERT_TRUE(WaitUntil([&] {
        // getpeername fails until the connection stands, so polling it shows when the connect is
        // done.
        sockaddr_in peer{};
        int length = sizeof peer;
        return getpeername(s.Get(), reinterpret_cast<SOCKADDR*>(&peer), &length) == 0;
    }));
    // Starts at 1 so that the 0 expected below must have been written by getsockopt.
    DWORD error = 1;
    int length = sizeof error;
    ASSERT_EQ(getsockopt(s.Get(), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &length), 0);
    EXPECT_EQ(error, 0u);
    u_long listenerNonBlocking = 1;
    ASSERT_EQ(ioctlsocket(listener.Get(), FIONBIO, &listenerNonBlocking), 0);
    ScopedSocket accepted(accept(listener.Get(), nullptr, nullptr));
    ASSERT_NE(accepted.Get(), INVALID_SOCKET);
    char byte;
    // Nothing was sent and the client is still open, so a blocking socket would wait here; the
    // immediate error shows the inherited mode.
    EXPECT_EQ(recv(accepted.Get(), &byte, 1, 0), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEWOULDBLOCK);
}

TEST(WinsockCalls, BindingAPortWithAListenerFailsWithAddressInUse)
{
    UINT port = 0;
    ScopedSocket listener(Listener(&port));
    ScopedSocket second(WSASocket(AF_INET, SOCK_STREAM, 0, nullptr, 0, 0));
    sockaddr_in address = Loopback(port);
    EXPECT_EQ(bind(second.Get(), reinterpret_cast<SOCKADDR*>(&address), sizeof address), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEADDRINUSE);
}

TEST(WinsockCalls, ReceiveTimeoutIsInMillisecondsAndEndsWithTimedOut)
{
    ScopedSocket client, server;
    ConnectedPair(client, server);
    // Winsock takes a DWORD of milliseconds where POSIX takes a timeval, so 60 must survive the
    // conversion both ways.
    const DWORD timeoutMs = 60;
    ASSERT_EQ(
        setsockopt(client.Get(), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeoutMs), sizeof timeoutMs),
        0);
    DWORD readBack = 0;
    int length = sizeof readBack;
    ASSERT_EQ(getsockopt(client.Get(), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<char*>(&readBack), &length), 0);
    EXPECT_EQ(readBack, timeoutMs);

    char buffer[8];
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(recv(client.Get(), buffer, sizeof buffer, 0), SOCKET_ERROR);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(WSAGetLastError(), WSAETIMEDOUT);
    // The lower bound leaves 10 ms of slack below the 60 ms set; a value taken as microseconds
    // would end far too early.
    EXPECT_GE(waited, 50ms);
    EXPECT_LT(waited, kBound);
}

TEST(WinsockCalls, DataBothWaysAndPendingCountWithFionread)
{
    ScopedSocket client, server;
    ConnectedPair(client, server);
    ASSERT_EQ(send(client.Get(), "hello", 5, 0), 5);
    u_long waiting = 0;
    // FIONREAD counts bytes without consuming them. Waiting for all 5 lets the single recv below
    // expect the whole word.
    ASSERT_TRUE(WaitUntil([&] { return ioctlsocket(server.Get(), FIONREAD, &waiting) == 0 && waiting == 5; }));
    char buffer[16];
    ASSERT_EQ(recv(server.Get(), buffer, sizeof buffer, 0), 5);
    EXPECT_EQ(std::string(buffer, 5), "hello");
    ASSERT_EQ(send(server.Get(), "back", 4, 0), 4);
    ASSERT_EQ(recv(client.Get(), buffer, sizeof buffer, 0), 4);
    EXPECT_EQ(std::string(buffer, 4), "back");
    // Orderly end of the stream: recv gives 0.
    ASSERT_EQ(shutdown(server.Get(), SD_SEND), 0);
    EXPECT_EQ(recv(client.Get(), buffer, sizeof buffer, 0), 0);
}

TEST(WinsockCalls, SendingToAResetConnectionFailsWithoutSigpipe)
{
    ScopedSocket client, server;
    ConnectedPair(client, server);
    server.Reset(INVALID_SOCKET);
    // The first send may still be taken; the peer answers it with a reset. Without
    // MSG_NOSIGNAL a later one would kill the test program with SIGPIPE.
    int result = 0;
    // The reset arrives asynchronously, so sending is repeated until a call fails.
    ASSERT_TRUE(WaitUntil([&] {
        result = send(client.Get(), "x", 1, 0);
        return result == SOCKET_ERROR;
    }));
    // POSIX may report EPIPE for such a send; callers are to see the Winsock code.
    EXPECT_EQ(WSAGetLastError(), WSAECONNRESET);
}

TEST(WinsockCalls, DatagramTooLargeForTheBufferFailsWithMessageSize)
{
    ScopedSocket receiver(WSASocket(AF_INET, SOCK_DGRAM, 0, nullptr, 0, 0));
    ScopedSocket sender(WSASocket(AF_INET, SOCK_DGRAM, 0, nullptr, 0, 0));
    sockaddr_in address = Loopback(0);
    ASSERT_EQ(bind(receiver.Get(), reinterpret_cast<SOCKADDR*>(&address), sizeof address), 0);
    // The same variable now becomes the target, with the port that bind chose.
    address = Loopback(BoundPort(receiver.Get()));
    ASSERT_EQ(sendto(sender.Get(), "0123456789", 10, 0, reinterpret_cast<SOCKADDR*>(&address), sizeof address), 10);
    char buffer[4];
    sockaddr_in from{};
    int fromLength = sizeof from;
    // Plain Linux would cut the datagram to 4 bytes and report success. Here the call must fail,
    // yet still fill the buffer and the sender's address.
    EXPECT_EQ(recvfrom(receiver.Get(), buffer, sizeof buffer, 0, reinterpret_cast<SOCKADDR*>(&from), &fromLength),
              SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEMSGSIZE);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    // The sender was never bound explicitly; its first sendto gave it a port.
    EXPECT_EQ(ntohs(from.sin_port), BoundPort(sender.Get()));
}

TEST(WinsockCalls, BroadcastNeedsTheBroadcastOption)
{
    ScopedSocket s(WSASocket(AF_INET, SOCK_DGRAM, 0, nullptr, 0, 0));
    // The loopback network's own broadcast address: routed on every machine, also one without a
    // network, where 255.255.255.255 has no route and the kernel answers "unreachable" first.
    sockaddr_in address = Loopback(30718);
    // 0x7FFFFFFF is 127.255.255.255.
    address.sin_addr.s_addr = htonl(0x7FFFFFFF);
    EXPECT_EQ(sendto(s.Get(), "?", 1, 0, reinterpret_cast<SOCKADDR*>(&address), sizeof address), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAEACCES);
    const BOOL on = TRUE;
    ASSERT_EQ(setsockopt(s.Get(), SOL_SOCKET, SO_BROADCAST, reinterpret_cast<const char*>(&on), sizeof on), 0);
    BOOL readBack = FALSE;
    int length = sizeof readBack;
    ASSERT_EQ(getsockopt(s.Get(), SOL_SOCKET, SO_BROADCAST, reinterpret_cast<char*>(&readBack), &length), 0);
    EXPECT_TRUE(readBack);
}

TEST(WinsockCalls, HandlesThatAreNoSocketsAreRefused)
{
    char byte = 0;
    struct Case {
        const char* call;
        int result;
    };
    // All four calls run while the array is built, before the loop. They share one last error, so
    // only results are compared there, and closesocket is repeated below to check its code.
    const Case cases[] = {
        {"closesocket", closesocket(INVALID_SOCKET)},
        {"send", send(INVALID_SOCKET, &byte, 1, 0)},
        {"recv", recv(INVALID_SOCKET, &byte, 1, 0)},
        {"listen", listen(INVALID_SOCKET, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        EXPECT_EQ(c.result, SOCKET_ERROR);
    }
    EXPECT_EQ(closesocket(INVALID_SOCKET), SOCKET_ERROR);
    EXPECT_EQ(WSAGetLastError(), WSAENOTSOCK);
}

TEST(WinsockCalls, ResolvesDottedAddressesLocalNamesAndRefusesUnknownNames)
{
    struct Case {
        const char* host;
        bool resolves;
        const char* expected;  // dotted text when it resolves
    };
    const Case cases[] = {
        {"127.0.0.1", true, "127.0.0.1"},
        {"localhost", true, "127.0.0.1"},
        {nullptr, true, "0.0.0.0"},
        {"", true, "0.0.0.0"},
        {"no-such-host.invalid", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host ? c.host : "(null)");
        sockaddr_in address{};
        const bool resolved = platform::ResolveIPv4(c.host, 8000, &address);
        // ASSERT stops on a mismatch, so past this point a resolved host has a non-null expected
        // text.
        ASSERT_EQ(resolved, c.resolves);
        if (resolved) {
            EXPECT_STREQ(inet_ntoa(address.sin_addr), c.expected);
            EXPECT_EQ(ntohs(address.sin_port), 8000);
        } else {
            const int error = WSAGetLastError();
            // Which code comes back depends on the machine's resolver, for instance a temporary
            // failure when no name server answers.
            EXPECT_TRUE(error == WSAHOST_NOT_FOUND || error == WSATRY_AGAIN || error == WSANO_DATA) << error;
        }
    }
}

}  // namespace SocketCallTests
