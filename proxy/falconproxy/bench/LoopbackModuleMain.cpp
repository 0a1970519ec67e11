// loopback_module: the module behind the relays of the installed proxy service's round trips,
// as quick as a peer can be, so that the relays and not the module set the pace.
//
//   loopback_module --answer HEX --hello HEX [--pty]
//
// It listens on a free loopback port (one connection after the other) or, with --pty, opens a
// pseudo-terminal (raw) whose slave stands for a COM port, and prints "READY <port>" or
// "READY <slave path>" on a line of its own. For every frame it reads that opens with the first
// byte of the answer frame (a request of the same command) it writes that answer; the answers
// to the frames of one read go out in one write. Until the first request came it writes the
// hello frame (its keep-alive) every 100 ms, so that a relay that passes requests only to modules
// it has heard learns its address. It runs until it is ended.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint8_t kMark = 0x80;  // opens and ends a frame

bool ParseHex(const char* text, Bytes& bytes)
{
    const size_t length = std::strlen(text);
    if (length == 0 || length % 2 != 0)
        return false;
    for (size_t i = 0; i < length; i += 2) {
        const char pair[3] = {text[i], text[i + 1], '\0'};
        char* end = nullptr;
        bytes.push_back(static_cast<uint8_t>(std::strtoul(pair, &end, 16)));
        if (*end != '\0')
            return false;
    }
    return true;
}

bool WriteAll(int fd, const uint8_t* data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Answers the requests on one connection or port until it closes.
class CAnswerer {
public:
    CAnswerer(const Bytes& answer, const Bytes& hello) : m_answer(answer), m_hello(hello) {}

    void Serve(int fd)
    {
        bool heard = false;
        bool inFrame = false;
        bool request = false;
        std::vector<uint8_t> chunk(65536);
        Bytes out;
        for (;;) {
            if (!heard) {
                pollfd ready{fd, POLLIN, 0};
                if (::poll(&ready, 1, 100) == 0) {
                    if (!WriteAll(fd, m_hello.data(), m_hello.size()))
                        return;
                    continue;
                }
            }
            const ssize_t n = ::read(fd, chunk.data(), chunk.size());
            if (n <= 0)
                return;
            out.clear();
            for (ssize_t i = 0; i < n; ++i) {
                const uint8_t byte = chunk[static_cast<size_t>(i)];
                if ((byte & kMark) == 0)
                    continue;
                if (!inFrame) {
                    inFrame = true;
                    request = byte == m_answer[0];
                } else {
                    inFrame = false;
                    if (request)
                        out.insert(out.end(), m_answer.begin(), m_answer.end());
                }
            }
            heard = heard || !out.empty();
            if (!out.empty() && !WriteAll(fd, out.data(), out.size()))
                return;
        }
    }

private:
    const Bytes& m_answer;
    const Bytes& m_hello;
};

int ServePty(CAnswerer& answerer)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios raw{};
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0 || ::tcgetattr(master, &raw) != 0)
        return 1;
    ::cfmakeraw(&raw);
    ::tcsetattr(master, TCSANOW, &raw);
    std::printf("READY %s\n", ::ptsname(master));
    std::fflush(stdout);
    // The master reads EIO while no one holds the slave open: wait for the relay to open it.
    for (;;) {
        answerer.Serve(master);
        ::usleep(10000);
    }
}

int ServeTcp(CAnswerer& answerer)
{
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (listener < 0 || ::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listener, 4) != 0 || ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 1;
    std::printf("READY %d\n", ntohs(address.sin_port));
    std::fflush(stdout);
    for (;;) {
        const int fd = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        const int on = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
        answerer.Serve(fd);
        ::close(fd);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    Bytes answer;
    Bytes hello;
    bool pty = false;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--answer" && i + 1 < argc && ParseHex(argv[i + 1], answer))
            ++i;
        else if (argument == "--hello" && i + 1 < argc && ParseHex(argv[i + 1], hello))
            ++i;
        else if (argument == "--pty")
            pty = true;
        else
            answer.clear();
    }
    if (answer.empty() || hello.empty()) {
        std::fputs("usage: loopback_module --answer HEX --hello HEX [--pty]\n", stderr);
        return 2;
    }
    CAnswerer answerer(answer, hello);
    return pty ? ServePty(answerer) : ServeTcp(answerer);
}
