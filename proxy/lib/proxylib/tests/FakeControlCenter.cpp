/*
 * Plays the control center's end of a TCP connection so that tests can watch how the proxy treats
 * it. The constructor connects and starts one thread, which sends the keep-alives that are due,
 * splits the incoming bytes into frames and records the good telegrams. Tests send from their own
 * threads and query or wait on that recording. One mutex guards the recording and another the
 * writes, atomic flags switch reading and keep-alives, and an eventfd wakes the thread when it has
 * to stop.
 */
#include "FakeControlCenter.h"

#include "SimFrameSplitter.h"
#include "vqdll/devlink/core/FrameCodec.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>

namespace kvtest {

// When binding or connecting fails, m_fd stays -1 and no thread starts; IsConnected then reports
// false and both send methods refuse.
CFakeControlCenter::CFakeControlCenter(uint16_t port, BYTE address, std::chrono::milliseconds keepAlive,
                                       const char* fromAddress)
    : m_address(address), m_keepAlive(keepAlive)
{
    m_keepAliveOn.store(keepAlive.count() > 0);
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fromAddress != nullptr) {
        sockaddr_in from{};
        from.sin_family = AF_INET;
        if (::inet_pton(AF_INET, fromAddress, &from.sin_addr) != 1 ||
            ::bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof(from)) != 0) {
            ::close(fd);
            return;
        }
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof(to)) != 0) {
        ::close(fd);
        return;
    }
    // Small telegrams go out at once instead of being held back to be joined with later ones.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
    // Both descriptors are set before the thread starts, because Run reads them without a lock.
    m_fd = fd;
    m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_thread = std::thread([this] { Run(); });
}

CFakeControlCenter::~CFakeControlCenter()
{
    // The flag is set before the wake-up, so the woken loop sees it. Without the wake-up the join
    // could last until the poll times out, which may be a whole keep-alive period. The descriptors
    // are closed only after the join, since the thread polls them.
    m_stop.store(true);
    if (m_wakeFd >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_wakeFd, &one, sizeof(one));
    }
    if (m_thread.joinable())
        m_thread.join();
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

bool CFakeControlCenter::Send(const Bytes& telegram)
{
    Bytes frame(telegram.size() * 2 + 8);
    const int n = Devlink::EncodeFrame(telegram, frame);
    if (n <= 0)
        return false;
    // Keep-alives come from the center's thread and telegrams from the test's; the lock keeps
    // their frames from mixing.
    std::lock_guard lock(m_writeLock);
    if (m_fd < 0)
        return false;
    // A connection that is already closed gives false instead of a SIGPIPE that would end the test
    // process. A partial write counts as a failure too.
    return ::send(m_fd, frame.data(), static_cast<size_t>(n), MSG_NOSIGNAL) == n;
}

// All telegrams are encoded before anything is written, so one that cannot be encoded means that
// none is sent.
bool CFakeControlCenter::SendTogether(const std::vector<Bytes>& telegrams)
{
    Bytes frames;
    for (const Bytes& telegram : telegrams) {
        Bytes frame(telegram.size() * 2 + 8);
        const int n = Devlink::EncodeFrame(telegram, frame);
        if (n <= 0)
            return false;
        frames.insert(frames.end(), frame.begin(), frame.begin() + n);
    }
    std::lock_guard lock(m_writeLock);
    if (m_fd < 0)
        return false;
    return ::send(m_fd, frames.data(), frames.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(frames.size());
}

// The thread keeps running and the socket stays open, so an explicit Send still works afterwards.
void CFakeControlCenter::Vanish()
{
    m_keepAliveOn.store(false);
    m_reading.store(false);
}

void CFakeControlCenter::Reset()
{
    Vanish();
    std::lock_guard lock(m_writeLock);
    const linger hard{1, 0};
    ::setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &hard, sizeof(hard));
    ::shutdown(m_fd, SHUT_RDWR);
}

int CFakeControlCenter::TakeConnection()
{
    // The thread must have ended before the descriptor is handed over, or it could still read
    // bytes meant for the caller. Setting m_fd to -1 then makes later sends fail and keeps the
    // destructor from closing the caller's connection.
    m_stop.store(true);
    if (m_wakeFd >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_wakeFd, &one, sizeof(one));
    }
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard lock(m_writeLock);
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

std::vector<CFakeControlCenter::Bytes> CFakeControlCenter::Received() const
{
    std::lock_guard lock(m_lock);
    return m_received;
}

// The match runs while m_lock is held, so it must not call a method that reads the recording: the
// mutex is not recursive.
size_t CFakeControlCenter::CountReceived(const std::function<bool(const Bytes&)>& match) const
{
    std::lock_guard lock(m_lock);
    return static_cast<size_t>(std::count_if(m_received.begin(), m_received.end(), match));
}

size_t CFakeControlCenter::CountReceivedFrom(size_t from, const std::function<bool(const Bytes&)>& match) const
{
    std::lock_guard lock(m_lock);
    // A start at or past the end counts nothing. A test can take ReceivedCount as a mark and later
    // count only what came after it.
    if (from >= m_received.size())
        return 0;
    return static_cast<size_t>(
        std::count_if(m_received.begin() + static_cast<std::ptrdiff_t>(from), m_received.end(), match));
}

std::vector<CFakeControlCenter::Bytes> CFakeControlCenter::ReceivedFrom(size_t from) const
{
    std::lock_guard lock(m_lock);
    if (from >= m_received.size())
        return {};
    return {m_received.begin() + static_cast<std::ptrdiff_t>(from), m_received.end()};
}

size_t CFakeControlCenter::ReceivedCount() const
{
    std::lock_guard lock(m_lock);
    return m_received.size();
}

bool CFakeControlCenter::WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds bound) const
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    std::unique_lock lock(m_lock);
    for (;;) {
        // The condition runs without the lock, so it may call CountReceived and the other methods
        // that take it.
        lock.unlock();
        if (condition())
            return true;
        lock.lock();
        if (m_changed.wait_until(lock, deadline) == std::cv_status::timeout) {
            lock.unlock();
            // A last look at the deadline: a condition that became true just then still counts.
            return condition();
        }
    }
}

// The close is noticed by reading, so after StopReading or Vanish this runs into its bound.
bool CFakeControlCenter::WaitForClose(std::chrono::milliseconds bound) const
{
    return WaitUntil([this] { return m_closedByPeer.load(); }, bound);
}

void CFakeControlCenter::Notify()
{
    {
        std::lock_guard lock(m_lock);
    }
    m_changed.notify_all();
}

void CFakeControlCenter::Run()
{
    // A read can end in the middle of a frame, so one splitter serves the whole connection. Frames
    // that do not decode are dropped without a record.
    simmodule::CSimFrameSplitter splitter([this](Bytes frame) {
        const Devlink::DecodedFrame decoded = Devlink::DecodeFrame(frame);
        if (!decoded.good)
            return;
        frame.resize(decoded.telegramLength);
        std::lock_guard lock(m_lock);
        m_received.push_back(std::move(frame));
    });
    // The first keep-alive is due immediately, not after one period.
    auto nextKeepAlive = std::chrono::steady_clock::now();
    std::vector<BYTE> chunk(65536);
    while (!m_stop.load()) {
        const auto now = std::chrono::steady_clock::now();
        if (m_keepAliveOn.load() && now >= nextKeepAlive) {
            SendKeepAlive();
            // The next one is counted from this round, so a delayed thread does not catch up with
            // a burst.
            nextKeepAlive = now + m_keepAlive;
        }
        int waitMs = 50;
        // The wait is at least 1 ms: a remainder of 0.4 ms is cut to 0 and would make the loop
        // spin until the time is reached.
        if (m_keepAliveOn.load())
            waitMs = static_cast<int>(std::max<long long>(
                1, std::chrono::duration_cast<std::chrono::milliseconds>(nextKeepAlive - now).count()));
        pollfd fds[2] = {{m_wakeFd, POLLIN, 0}, {m_fd, static_cast<short>(m_reading.load() ? POLLIN : 0), 0}};
        // After the close only the wake descriptor is polled, because a closed socket reports
        // ready every time.
        const int ready = ::poll(fds, m_closedByPeer.load() ? 1 : 2, waitMs);
        if (ready <= 0 || !m_reading.load() || m_closedByPeer.load() ||
            (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
            continue;
        const ssize_t n = ::recv(m_fd, chunk.data(), chunk.size(), MSG_DONTWAIT);
        if (n > 0) {
            splitter.Feed(std::span<const BYTE>(chunk.data(), static_cast<size_t>(n)));
        } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
            // Keep-alives stop with the connection, as they could no longer arrive.
            m_closedByPeer.store(true);
            m_keepAliveOn.store(false);
        }
        // Also reached after a close, which is what wakes WaitForClose.
        Notify();
    }
}

}  // namespace kvtest
