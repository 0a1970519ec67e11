#include "platform/testing/FreePort.h"

#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kvtest {

namespace {

constexpr uint16_t kFirstReservedPort = 20000;

// The port a socket bound on loopback to `port` got (the kernel's choice for 0); 0 when the bind
// fails. The socket goes again at once: without SO_REUSEADDR the bind fails while a connection
// of an earlier user of the port waits out its TIME_WAIT too.
uint16_t BindOnce(uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    socklen_t length = sizeof(address);
    uint16_t bound = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        bound = ntohs(address.sin_port);
    ::close(fd);
    return bound;
}

// The first port of the kernel's ephemeral range (Linux's default when unreadable).
uint16_t FirstEphemeralPort()
{
    std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range");
    unsigned first = 32768;
    range >> first;
    return static_cast<uint16_t>(first);
}

// The ports this process holds, each through the open descriptor of its locked file. A process
// keeps its last kHeldLocks ports; a port it let go is free for others (its user is long done).
class PortReservations {
public:
    ~PortReservations()
    {
        for (const int fd : m_locks)
            ::close(fd);
    }

    uint16_t Reserve()
    {
        const uint16_t end = FirstEphemeralPort();
        if (end <= kFirstReservedPort + 1000 || !PrepareFolder())
            return BindOnce(0);
        const unsigned count = end - kFirstReservedPort;
        std::lock_guard lock(m_mutex);
        std::uniform_int_distribution<unsigned> start(0, count - 1);
        const unsigned offset = start(m_random);
        for (unsigned i = 0; i < count; ++i) {
            const auto port = static_cast<uint16_t>(kFirstReservedPort + (offset + i) % count);
            if (Lock(port) && BindOnce(port) == port)
                return port;
        }
        return BindOnce(0);
    }

private:
    bool PrepareFolder()
    {
        std::lock_guard lock(m_mutex);
        if (m_folder.empty()) {
            std::error_code error;
            const std::filesystem::path folder =
                std::filesystem::temp_directory_path(error) / ("kvtest-ports-" + std::to_string(::getuid()));
            if (error)
                return false;
            std::filesystem::create_directory(folder, error);
            std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
            m_folder = folder;
        }
        return true;
    }

    // Takes the port's lock; false when another process has it, or this one does (a second lock
    // of the same file through another descriptor fails). Called with m_mutex held.
    bool Lock(uint16_t port)
    {
        const std::string file = (m_folder / ("port-" + std::to_string(port))).string();
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return false;
        }
        m_locks.push_back(fd);
        if (m_locks.size() > kHeldLocks) {
            ::close(m_locks.front());
            m_locks.pop_front();
        }
        return true;
    }

    static constexpr std::size_t kHeldLocks = 64;

    std::mutex m_mutex;
    std::filesystem::path m_folder;
    std::deque<int> m_locks;
    std::mt19937 m_random{std::random_device{}()};
};

}  // namespace

uint16_t FreeLoopbackPort()
{
    static PortReservations reservations;
    return reservations.Reserve();
}

}  // namespace kvtest
