// HexLoaderLink: the firmware loader's end of a simulated module's line in the tests, a loopback
// TCP client or the slave of the module's pseudo-terminal: whole writes, bounded reads.
// Used on the test's thread; owns its descriptor.
#pragma once

#include "DevlinkTestSupport.h"
#include "platform/testing/Wait.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <string>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace devlinktest {

class HexLoaderLink {
public:
    explicit HexLoaderLink(int fd) : m_fd(fd) {}
    ~HexLoaderLink()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    HexLoaderLink(const HexLoaderLink&) = delete;
    HexLoaderLink& operator=(const HexLoaderLink&) = delete;

    static std::unique_ptr<HexLoaderLink> Tcp(uint16_t port)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            return nullptr;
        }
        return std::make_unique<HexLoaderLink>(fd);
    }
    static std::unique_ptr<HexLoaderLink> Pty(const std::string& path)
    {
        const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        return fd < 0 ? nullptr : std::make_unique<HexLoaderLink>(fd);
    }

    bool Write(const Bytes& bytes)
    {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t written = ::write(m_fd, bytes.data() + done, bytes.size() - done);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            done += static_cast<size_t>(written);
        }
        return true;
    }
    // Reads until `count` bytes came or `bound` passed; returns what came.
    Bytes Read(size_t count, std::chrono::milliseconds bound = kBound)
    {
        Bytes bytes;
        kvtest::WaitUntil([&] { return bytes.size() >= count; }, bound,
                          [&](std::chrono::milliseconds left) {
                              pollfd readable{m_fd, POLLIN, 0};
                              if (::poll(&readable, 1, static_cast<int>(left.count())) <= 0)
                                  return;
                              BYTE chunk[256];
                              const ssize_t got = ::read(m_fd, chunk, std::min(sizeof chunk, count - bytes.size()));
                              if (got > 0)
                                  bytes.insert(bytes.end(), chunk, chunk + got);
                          });
        return bytes;
    }

private:
    int m_fd;
};

// Intel HEX text to the bytes the loader sends: ':' as it is, hex pairs as bytes, line ends dropped.
inline Bytes HexStream(const std::string& text)
{
    Bytes bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ':')
            bytes.push_back(':');
        else if (text[i] != '\r' && text[i] != '\n')
            bytes.push_back(static_cast<BYTE>(std::stoul(text.substr(i++, 2), nullptr, 16)));
    }
    return bytes;
}

}  // namespace devlinktest
