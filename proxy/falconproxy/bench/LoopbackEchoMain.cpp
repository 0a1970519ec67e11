// loopback_echo: the direct loop beside the relays of the installed proxy service's round trips,
// the least work a peer can do for relay_client. It listens on a free loopback port, prints
// "READY <port>" on a line of its own and then writes back whatever a connection sends, one
// connection after the other (blocking reads and writes, TCP_NODELAY as the relays' own
// connections), until it is ended.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace {

// Writes back what the connection sends until it closes.
void Echo(int fd)
{
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    std::vector<unsigned char> chunk(65536);
    for (;;) {
        const ssize_t n = ::read(fd, chunk.data(), chunk.size());
        if (n <= 0)
            return;
        for (ssize_t written = 0; written < n;) {
            const ssize_t w = ::send(fd, chunk.data() + written, static_cast<size_t>(n - written), MSG_NOSIGNAL);
            if (w <= 0)
                return;
            written += w;
        }
    }
}

}  // namespace

int main()
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listener, 4) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        std::perror("loopback_echo");
        return 1;
    }
    std::printf("READY %d\n", ntohs(address.sin_port));
    std::fflush(stdout);
    for (;;) {
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        Echo(fd);
        ::close(fd);
    }
}
