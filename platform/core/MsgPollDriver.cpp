// The layer's own loop driver: a thread without a Qt event loop sleeps in poll() on an
// eventfd (plus its watched fds) with the timeout of its nearest timer.
#include "platform/core/internal/MsgInternalQueue.h"

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace platform::detail {

namespace {

// How often a thread that is busy with messages still looks at its watched fds.
constexpr auto kYieldInterval = std::chrono::milliseconds(10);
// Without an eventfd (the process ran out of fds) a sleeping thread looks at its queue this
// often instead of being woken.
constexpr int kFallbackWaitMs = 10;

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

// poll() that tells an interrupted call from readiness: returns the ready count, or 0 when
// interrupted (the caller's loop looks at its queue and comes back).
int PollFds(std::vector<pollfd>& fds, int timeoutMs)
{
    const int ready = poll(fds.data(), fds.size(), timeoutMs);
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

    void Wait(std::unique_lock<std::mutex>& lock, int timeoutMs) override
    {
        if (m_eventFd < 0)
            m_eventFd = OpenEventFd();  // created lazily: threads that never sleep need none
        if (m_eventFd < 0 && (timeoutMs < 0 || timeoutMs > kFallbackWaitMs))
            timeoutMs = kFallbackWaitMs;
        m_sleeping = true;
        lock.unlock();

        BuildPollSet(true);
        const int ready = PollFds(m_pollSet, timeoutMs);
        m_lastPoll = std::chrono::steady_clock::now();

        lock.lock();
        m_sleeping = false;
        if (m_signalled) {
            ResetEventFd(m_eventFd);
            m_signalled = false;
        }
        if (ready > 0 && m_pollSet.size() > 1) {
            lock.unlock();
            RunReadyWatches(1);
            lock.lock();
        }
    }

    void Yield() override
    {
        if (m_queue.Watches().empty())
            return;
        const auto now = std::chrono::steady_clock::now();
        if (now - m_lastPoll < kYieldInterval)
            return;
        m_lastPoll = now;
        BuildPollSet(false);
        if (!m_pollSet.empty() && PollFds(m_pollSet, 0) > 0)
            RunReadyWatches(0);
    }

private:
    // pollfds of the eventfd (when asked) and of every watch with events; m_pollIds holds
    // the watch id of each entry after `first`.
    void BuildPollSet(bool withEventFd)
    {
        m_pollSet.clear();
        m_pollIds.clear();
        if (withEventFd)
            m_pollSet.push_back(pollfd{m_eventFd, POLLIN, 0});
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
    bool m_sleeping = false;   // guarded by the queue mutex: the owner is in poll()
    bool m_signalled = false;  // guarded by the queue mutex: the eventfd has been written
    // Owner thread only.
    std::vector<pollfd> m_pollSet;
    std::vector<FdWatchId> m_pollIds;
    std::chrono::steady_clock::time_point m_lastPoll;
};

}  // namespace

std::unique_ptr<LoopDriver> MakePollDriver(ThreadQueue& queue)
{
    return std::make_unique<PollDriver>(queue);
}

}  // namespace platform::detail
