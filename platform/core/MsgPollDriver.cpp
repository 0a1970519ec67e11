// The layer's own loop driver: a thread without a Qt event loop sleeps in ppoll() on an
// eventfd, a timerfd armed for the deadline of its nearest timer, and its watched fds. (A
// poll() timeout in whole milliseconds made every timer fire half a millisecond late on
// average; a ppoll() timeout still carries the kernel's timer slack.)
#include "platform/core/internal/MsgInternalDeadline.h"
#include "platform/core/internal/MsgInternalQueue.h"

#include <cerrno>
#include <chrono>
#include <optional>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace platform::detail {

namespace {

// How often a thread that is busy with messages still looks at its watched fds.
constexpr auto kFdYieldInterval = std::chrono::milliseconds(10);
// Without an eventfd (the process ran out of fds) a sleeping thread looks at its queue this
// often instead of being woken.
constexpr auto kFallbackWait = std::chrono::milliseconds(10);

// --- System calls, each wrapped once ------------------------------------------------

int OpenEventFd()
{
    return eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

void SignalEventFd(int fd)
{
    const uint64_t one = 1;
    ssize_t written;
    do {
        written = write(fd, &one, sizeof one);
    } while (written < 0 && errno == EINTR);
    // EAGAIN means the counter is already non-zero: the sleeper wakes anyway.
}

void ResetEventFd(int fd)
{
    uint64_t value = 0;
    ssize_t got;
    do {
        got = read(fd, &value, sizeof value);
    } while (got < 0 && errno == EINTR);
}

// ppoll() that tells an interrupted call from readiness: returns the ready count, or 0 when
// interrupted (the caller's loop looks at its queue and comes back). No deadline: no timeout.
int PollFds(std::vector<pollfd>& fds, std::optional<std::chrono::steady_clock::time_point> deadline)
{
    timespec timeout{};
    if (deadline) {
        const auto remaining = std::chrono::ceil<std::chrono::nanoseconds>(*deadline - std::chrono::steady_clock::now());
        if (remaining.count() > 0) {
            timeout.tv_sec = static_cast<time_t>(remaining.count() / 1000000000);
            timeout.tv_nsec = static_cast<long>(remaining.count() % 1000000000);
        }
    }
    const int ready = ppoll(fds.data(), fds.size(), deadline ? &timeout : nullptr, nullptr);
    return ready < 0 ? 0 : ready;
}

unsigned ReadyEvents(short revents, unsigned wanted)
{
    unsigned ready = 0;
    if ((wanted & kFdRead) && (revents & (POLLIN | POLLHUP | POLLERR)))
        ready |= kFdRead;
    if ((wanted & kFdWrite) && (revents & (POLLOUT | POLLHUP | POLLERR)))
        ready |= kFdWrite;
    if (revents & (POLLHUP | POLLERR | POLLNVAL))
        ready |= kFdError;
    return ready;
}

class PollDriver final : public LoopDriver {
public:
    explicit PollDriver(ThreadQueue& queue) : m_queue(queue) {}
    ~PollDriver() override
    {
        if (m_eventFd >= 0)
            close(m_eventFd);
    }
    PollDriver(const PollDriver&) = delete;
    PollDriver& operator=(const PollDriver&) = delete;

    bool IsQt() const override { return false; }

    void WakeLocked() override
    {
        // Only a sleeping owner needs the system call; a busy one looks at its queue anyway.
        if (m_sleeping && !m_signalled && m_eventFd >= 0) {
            m_signalled = true;
            SignalEventFd(m_eventFd);
        }
    }

    void Wait(std::unique_lock<std::mutex>& lock, std::optional<std::chrono::steady_clock::time_point> deadline) override
    {
        // Both created lazily: threads that never sleep need neither.
        if (m_eventFd < 0)
            m_eventFd = OpenEventFd();
        if (!m_deadlineTimer)
            m_deadlineTimer.emplace();
        if (m_eventFd < 0) {
            const auto fallback = std::chrono::steady_clock::now() + kFallbackWait;
            if (!deadline || *deadline > fallback)
                deadline = fallback;
        }
        m_sleeping = true;
        lock.unlock();

        // Without a timerfd (the process ran out of fds) the deadline is ppoll()'s timeout.
        const bool timerFd = m_deadlineTimer->IsValid();
        if (timerFd)
            m_deadlineTimer->Arm(deadline);
        BuildPollSet(true);
        const int ready = PollFds(m_pollSet, timerFd ? std::nullopt : deadline);
        m_lastPoll = std::chrono::steady_clock::now();
        if (timerFd && m_pollSet[1].revents)
            m_deadlineTimer->Acknowledge();

        lock.lock();
        m_sleeping = false;
        if (m_signalled) {
            ResetEventFd(m_eventFd);
            m_signalled = false;
        }
        if (ready > 0 && m_pollSet.size() > m_ownFds) {
            lock.unlock();
            RunReadyWatches(m_ownFds);
            lock.lock();
        }
    }

    void Yield() override
    {
        if (m_queue.Watches().empty())
            return;
        const auto now = std::chrono::steady_clock::now();
        if (now - m_lastPoll < kFdYieldInterval)
            return;
        m_lastPoll = now;
        BuildPollSet(false);
        if (!m_pollSet.empty() && PollFds(m_pollSet, now) > 0)
            RunReadyWatches(0);
    }

private:
    // pollfds of the eventfd and the timerfd (when asked: the first m_ownFds entries) and of
    // every watch with events; m_pollIds holds the watch id of each entry after those.
    void BuildPollSet(bool withOwnFds)
    {
        m_pollSet.clear();
        m_pollIds.clear();
        if (withOwnFds) {
            m_pollSet.push_back(pollfd{m_eventFd, POLLIN, 0});  // ignored by ppoll() while -1
            if (m_deadlineTimer->IsValid())
                m_pollSet.push_back(pollfd{m_deadlineTimer->Fd(), POLLIN, 0});
        }
        m_ownFds = m_pollSet.size();
        for (const FdWatch& watch : m_queue.Watches()) {
            if (!watch.events)
                continue;
            short events = 0;
            if (watch.events & kFdRead)
                events |= POLLIN;
            if (watch.events & kFdWrite)
                events |= POLLOUT;
            m_pollSet.push_back(pollfd{watch.fd, events, 0});
            m_pollIds.push_back(watch.id);
        }
    }

    void RunReadyWatches(size_t first)
    {
        // Copies: callbacks may add or remove watches (and so rebuild the poll set).
        std::vector<std::pair<FdWatchId, short>> fired;
        for (size_t i = first; i < m_pollSet.size(); ++i) {
            if (m_pollSet[i].revents)
                fired.emplace_back(m_pollIds[i - first], m_pollSet[i].revents);
        }
        for (const auto& [id, revents] : fired) {
            unsigned wanted = 0;
            for (const FdWatch& watch : m_queue.Watches()) {
                if (watch.id == id)
                    wanted = watch.events;
            }
            const unsigned ready = ReadyEvents(revents, wanted);
            if (ready)
                m_queue.RunWatch(id, ready);
        }
    }

    ThreadQueue& m_queue;
    int m_eventFd = -1;        // guarded by the queue mutex (WakeLocked reads it)
    bool m_sleeping = false;   // guarded by the queue mutex: the owner is in ppoll()
    bool m_signalled = false;  // guarded by the queue mutex: the eventfd has been written
    // Owner thread only.
    std::optional<DeadlineTimer> m_deadlineTimer;
    std::vector<pollfd> m_pollSet;
    size_t m_ownFds = 0;  // entries of m_pollSet before the watches
    std::vector<FdWatchId> m_pollIds;
    std::chrono::steady_clock::time_point m_lastPoll;
};

}  // namespace

std::unique_ptr<LoopDriver> MakePollDriver(ThreadQueue& queue)
{
    return std::make_unique<PollDriver>(queue);
}

}  // namespace platform::detail
