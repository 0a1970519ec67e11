// A connected TCP pair on the loopback address for the transport tests: the test keeps the client
// end, a transport takes the accepted one.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

struct LoopbackPair {
    int client = -1;
    int accepted = -1;
};

// With `clientReceiveBuffer` > 0 the client's receive buffer is set to it before the connection,
// so that the peer's window is that small from the start. Both ends -1 when a step fails.
inline LoopbackPair ConnectLoopbackPair(int clientReceiveBuffer = 0)
{
    LoopbackPair pair;
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0)
        return pair;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    const int client = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (client >= 0 && clientReceiveBuffer > 0)
        ::setsockopt(client, SOL_SOCKET, SO_RCVBUF, &clientReceiveBuffer, sizeof(clientReceiveBuffer));
    const bool connected =
        client >= 0 && ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::listen(listener, 1) == 0 && ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0 &&
        ::connect(client, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    const int accepted = connected ? ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC) : -1;
    ::close(listener);
    if (accepted < 0) {
        if (client >= 0)
            ::close(client);
        return pair;
    }
    pair.client = client;
    pair.accepted = accepted;
    return pair;
}
