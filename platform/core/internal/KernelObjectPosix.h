// Small POSIX helpers shared by the kernel-object sources (threads, processes, libraries,
// shared memory): a file-descriptor owner and the EINTR retry every blocking call goes
// through. Internal to platform_core; used on any thread; a UniqueFd owns its descriptor.
#pragma once

#include <cerrno>
#include <utility>

#include <unistd.h>

namespace platform::kernel {

// Calls fn() again while it fails with EINTR; returns its last result (errno intact).
template <class Fn>
auto RetryOnEintr(Fn&& fn)
{
    for (;;) {
        auto result = fn();
        if (result == -1 && errno == EINTR)
            continue;
        return result;
    }
}

// Owns one file descriptor and closes it when it dies.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    ~UniqueFd() { Reset(); }
    UniqueFd(UniqueFd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept
    {
        if (this != &other) {
            Reset();
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int Get() const { return m_fd; }
    bool IsValid() const { return m_fd >= 0; }
    int Release() { return std::exchange(m_fd, -1); }
    // Closes the descriptor (close() is never retried: on Linux the descriptor is gone
    // even when close reports EINTR).
    void Reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd = -1;
};

}  // namespace platform::kernel
