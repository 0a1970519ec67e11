// The layer's own loop driver: a thread without a Qt event loop sleeps on its queue's eventfd,
// a timerfd armed for the deadline of its nearest timer, and its watched fds, all held in an
// epoll instance from one wake-up to the next (EpollSet); in ppoll() where epoll cannot hold
// them or the timerfd is missing. A thread that asked for it looks at the epoll set for a while
// before it sleeps (PollingWait). (A poll() timeout in whole milliseconds made every timer fire
// half a millisecond late on average; a ppoll() timeout still carries the kernel's timer slack.)
#include "platform/core/internal/MsgInternalDeadline.h"
#include "platform/core/internal/MsgInternalEpoll.h"
#include "platform/core/internal/MsgInternalQueue.h"

#include <array>
#include <chrono>
#include <optional>

#include <poll.h>
#include <sys/epoll.h>
#include <time.h>

namespace platform::detail {

namespace {

// How often a thread that is busy with messages still looks at its watched fds.
constexpr auto kFdYieldInterval = std::chrono::milliseconds(10);
// A ppoll() deadline that has passed: no timeout.
constexpr std::chrono::steady_clock::time_point kAtOnce{};
// Without an eventfd (the process ran out of fds) a sleeping thread looks at its queue this
// often instead of being woken.
constexpr auto kFallbackWait = std::chrono::milliseconds(10);
// Ready fds taken from the epoll set in one wake-up; more are there at the next.
constexpr int kEpollBatch = 32;

// epoll reports readiness in poll()'s bits.
static_assert(EPOLLIN == POLLIN && EPOLLOUT == POLLOUT && EPOLLERR == POLLERR && EPOLLHUP == POLLHUP &&
              EPOLLRDHUP == POLLRDHUP);

// ppoll() that tells an interrupted call from readiness: returns the ready count, or 0 when
// interrupted (the caller's loop looks at its queue and comes back). No deadline: no timeout.
int PollFds(std::vector<pollfd>& fds, std::optional<std::chrono::steady_clock::time_point> deadline)
{
    timespec timeout{};
    if (deadline) {
        const auto remaining =
            std::chrono::ceil<std::chrono::nanoseconds>(*deadline - std::chrono::steady_clock::now());
        if (remaining.count() > 0) {
            timeout.tv_sec = static_cast<time_t>(remaining.count() / 1000000000);
            timeout.tv_nsec = static_cast<long>(remaining.count() % 1000000000);
        }
    }
    const int ready = ppoll(fds.data(), fds.size(), deadline ? &timeout : nullptr, nullptr);
    return ready < 0 ? 0 : ready;
}

// The clock of the yield interval, read on every pass of a loop: the coarse monotonic clock (a
// memory read, where the precise one reads the time counter), which is exact to a scheduler
// tick, plenty for the interval.
std::chrono::nanoseconds CoarseNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

unsigned ReadyEvents(short revents, unsigned wanted)
{
    unsigned ready = 0;
    if ((wanted & kFdRead) && (revents & (POLLIN | POLLHUP | POLLERR)))
        ready |= kFdRead;
    // Read watches ask for POLLRDHUP too: readable without any hang-up or error is data.
    if ((wanted & kFdRead) && (revents & POLLIN) && !(revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)))
        ready |= kFdDataReady;
    if ((wanted & kFdWrite) && (revents & (POLLOUT | POLLHUP | POLLERR)))
        ready |= kFdWrite;
    if (revents & (POLLHUP | POLLERR | POLLNVAL))
        ready |= kFdError;
    return ready;
}

// The sleep in the epoll set of a thread that asked for polling (ThreadQueue::WaitPollingWindow):
// while its waits end within the window, a wait asks the set without sleeping until an event is
// there or the window has passed, and sleeps only then.
class PollingWait {
public:
    // The ready count, as EpollSet::Wait without a timeout (the deadline is the set's timerfd).
    int Wait(EpollSet& epoll, epoll_event* events, int capacity, std::chrono::nanoseconds window)
    {
        if (window.count() <= 0) {
            m_lastEndedWithin = false;
            return epoll.Wait(events, capacity, -1);
        }
        const auto entered = std::chrono::steady_clock::now();
        int ready = 0;
        if (m_lastEndedWithin) {
            const auto until = entered + window;
            do {
                ready = epoll.Wait(events, capacity, 0);
            } while (ready == 0 && std::chrono::steady_clock::now() < until);
        }
        if (ready == 0)
            ready = epoll.Wait(events, capacity, -1);
        m_lastEndedWithin = std::chrono::steady_clock::now() - entered < window;
        return ready;
    }

private:
    bool m_lastEndedWithin = false;
};

class PollDriver final : public LoopDriver {
public:
    explicit PollDriver(ThreadQueue& queue) : m_queue(queue) {}
    PollDriver(const PollDriver&) = delete;
    PollDriver& operator=(const PollDriver&) = delete;

    bool IsQt() const override { return false; }

    void OnWatchesChanged() override { m_pollSetBuilt = false; }

    void OnWatchSetLocked(const FdWatch& watch) override
    {
        // Made with the first watch: its registration cannot wait for the first sleep.
        if (!m_epoll)
            m_epoll.emplace();
        m_epoll->SetWatch(watch);
    }

    void OnWatchRemovedLocked(FdWatchId id) override
    {
        if (m_epoll)
            m_epoll->RemoveWatch(id);
    }

    void ReleaseWatchLocked(FdWatchId id) override
    {
        if (m_epoll)
            m_epoll->ReleaseWatch(id);
    }

    bool WakeLocked() override
    {
        // Only a sleeping owner needs the system call, and only once; a busy one looks at its
        // queue anyway. The caller signals the queue's fd (see ThreadQueue::Post).
        if (m_sleeping && !m_signalled && m_queue.OwnerWakeFd().IsOpenLocked()) {
            m_signalled = true;
            return true;
        }
        return false;
    }

    void Wait(std::unique_lock<std::mutex>& lock,
              std::optional<std::chrono::steady_clock::time_point> deadline) override
    {
        // Both created lazily: threads that never sleep need neither.
        m_eventFd = m_queue.OwnerWakeFd().OpenLocked();
        if (!m_deadlineTimer)
            m_deadlineTimer.emplace();
        if (m_eventFd < 0) {
            const auto fallback = std::chrono::steady_clock::now() + kFallbackWait;
            if (!deadline || *deadline > fallback)
                deadline = fallback;
        }
        m_sleeping = true;
        // Without a timerfd (the process ran out of fds) the deadline is ppoll()'s timeout.
        const bool timerFd = m_deadlineTimer->IsValid();
        const bool inEpoll = timerFd && EpollUsableLocked(m_eventFd, m_deadlineTimer->Fd());
        lock.unlock();

        if (timerFd)
            m_deadlineTimer->Arm(deadline);
        if (inEpoll) {
            WaitInEpoll(lock);
            return;
        }
        BuildPollSet(true);
        const int ready = PollFds(m_pollSet, timerFd ? std::nullopt : deadline);
        m_lastPoll = CoarseNow();
        const bool deadlinePassed = timerFd ? m_pollSet[1].revents != 0 : ready == 0;
        if (timerFd && deadlinePassed)
            m_deadlineTimer->Acknowledge();

        lock.lock();
        if (deadlinePassed)
            m_queue.NoteTimerDeadlinePassedLocked();
        m_sleeping = false;
        // A poster signals after releasing the mutex, so the signal may land after this wake-up
        // (which then had another cause): the counter is reset whenever it is seen, not when
        // m_signalled says so, and a late one costs one wake-up that finds nothing.
        m_signalled = false;
        if (m_pollSet[0].revents & POLLIN)
            m_queue.OwnerWakeFd().Reset();
        if (ready > 0 && m_pollSet.size() > m_ownFds) {
            lock.unlock();
            RunReadyWatches(m_ownFds);
        }
    }

    void Yield() override
    {
        if (m_queue.Watches().empty())
            return;
        const auto now = CoarseNow();
        if (now - m_lastPoll < kFdYieldInterval)
            return;
        m_lastPoll = now;
        std::unique_lock lock(m_queue.Mutex());
        const bool inEpoll =
            EpollUsableLocked(m_eventFd, m_deadlineTimer && m_deadlineTimer->IsValid() ? m_deadlineTimer->Fd() : -1);
        lock.unlock();
        if (inEpoll) {
            // The own fds are left to the next wait.
            std::array<epoll_event, kEpollBatch> events;
            const int ready = m_epoll->Wait(events.data(), kEpollBatch, 0);
            std::vector<std::pair<FdWatchId, short>> fired = TakeFiredList();
            lock.lock();
            AppendFired(events.data(), m_epoll->Keep(events.data(), ready), fired);
            lock.unlock();
            RunFired(fired);
            return;
        }
        BuildPollSet(false);
        if (!m_pollSet.empty() && PollFds(m_pollSet, kAtOnce) > 0)
            RunReadyWatches(0);
    }

private:
    // Queue mutex held: whether this wait goes through the epoll set, which holds the own fds
    // (-1: none) first.
    bool EpollUsableLocked(int wakeFd, int timerFd)
    {
        if (!m_epoll)
            m_epoll.emplace();
        m_epoll->SetOwnFds(wakeFd, timerFd);
        return m_epoll->IsUsable();
    }

    // The watches among the `count` events kept from the epoll set, as (watch id, poll() events).
    static void AppendFired(const epoll_event* events, int count, std::vector<std::pair<FdWatchId, short>>& fired)
    {
        for (int i = 0; i < count; ++i) {
            // Copies: epoll_event is packed, its members are not aligned.
            const uint64_t key = events[i].data.u64;
            const uint32_t bits = events[i].events;
            if (key != EpollSet::kWakeFdKey && key != EpollSet::kTimerFdKey)
                fired.emplace_back(key, static_cast<short>(bits));
        }
    }

    // Wait's sleep in the epoll set, entered and left as Wait's ppoll() is.
    void WaitInEpoll(std::unique_lock<std::mutex>& lock)
    {
        std::array<epoll_event, kEpollBatch> events;
        const int ready = m_pollingWait.Wait(*m_epoll, events.data(), kEpollBatch, m_queue.WaitPollingWindow());
        m_lastPoll = CoarseNow();
        bool woken = false;
        bool deadlinePassed = false;
        int watchEvents = 0;  // those of the watches, moved to the front
        for (int i = 0; i < ready; ++i) {
            // A copy: epoll_event is packed, its members are not aligned.
            const uint64_t key = events[static_cast<size_t>(i)].data.u64;
            if (key == EpollSet::kTimerFdKey) {
                m_deadlineTimer->Acknowledge();
                deadlinePassed = true;
            } else if (key == EpollSet::kWakeFdKey)
                woken = true;
            else
                events[static_cast<size_t>(watchEvents++)] = events[static_cast<size_t>(i)];
        }

        lock.lock();
        if (deadlinePassed)
            m_queue.NoteTimerDeadlinePassedLocked();
        std::vector<std::pair<FdWatchId, short>> fired = TakeFiredList();
        AppendFired(events.data(), m_epoll->Keep(events.data(), watchEvents), fired);
        m_sleeping = false;
        // As in Wait: the counter is reset whenever it is seen.
        m_signalled = false;
        if (woken)
            m_queue.OwnerWakeFd().Reset();
        if (!fired.empty()) {
            lock.unlock();
            RunFired(fired);
        } else {
            m_spareFired = std::move(fired);
        }
    }

    // pollfds of the eventfd and the timerfd (when asked: the first m_ownFds entries) and of
    // every watch with events; m_pollIds holds the watch id of each entry after those.
    void BuildPollSet(bool withOwnFds)
    {
        // Kept from the last wake-up while the watches and the own fds are the same: a busy
        // relay sleeps and wakes thousands of times a second on an unchanged set.
        const int timerFd = withOwnFds && m_deadlineTimer->IsValid() ? m_deadlineTimer->Fd() : -1;
        if (m_pollSetBuilt && m_builtWithOwnFds == withOwnFds &&
            (!withOwnFds || (m_builtEventFd == m_eventFd && m_builtTimerFd == timerFd)))
            return;
        m_pollSetBuilt = true;
        m_builtWithOwnFds = withOwnFds;
        m_builtEventFd = m_eventFd;
        m_builtTimerFd = timerFd;
        m_pollSet.clear();
        m_pollIds.clear();
        if (withOwnFds) {
            m_pollSet.push_back(pollfd{m_eventFd, POLLIN, 0});  // ignored by ppoll() (revents 0) while -1
            if (m_deadlineTimer->IsValid())
                m_pollSet.push_back(pollfd{m_deadlineTimer->Fd(), POLLIN, 0});
        }
        m_ownFds = m_pollSet.size();
        for (const FdWatch& watch : m_queue.Watches()) {
            if (!watch.events)
                continue;
            short events = 0;
            if (watch.events & kFdRead)
                events |= POLLIN | POLLRDHUP;
            if (watch.events & kFdWrite)
                events |= POLLOUT;
            m_pollSet.push_back(pollfd{watch.fd, events, 0});
            m_pollIds.push_back(watch.id);
        }
    }

    void RunReadyWatches(size_t first)
    {
        // Copies: callbacks may add or remove watches (and so rebuild the poll set).
        std::vector<std::pair<FdWatchId, short>> fired = TakeFiredList();
        for (size_t i = first; i < m_pollSet.size(); ++i) {
            if (m_pollSet[i].revents)
                fired.emplace_back(m_pollIds[i - first], m_pollSet[i].revents);
        }
        RunFired(fired);
    }

    // The list of fired watches keeps its memory from one wake-up to the next; a nested loop in
    // a callback finds it taken and makes its own.
    std::vector<std::pair<FdWatchId, short>> TakeFiredList()
    {
        std::vector<std::pair<FdWatchId, short>> fired = std::move(m_spareFired);
        fired.clear();
        return fired;
    }

    // Runs the callbacks of `fired` (watch id, poll() events), then keeps the list's memory.
    void RunFired(std::vector<std::pair<FdWatchId, short>>& fired)
    {
        for (const auto& [id, revents] : fired) {
            // Looked up for each: an earlier callback may have removed this watch.
            const FdWatch* watch = m_queue.FindWatch(id);
            if (!watch)
                continue;
            if (const unsigned ready = ReadyEvents(revents, watch->events))
                m_queue.RunWatch(*watch, ready);
        }
        m_spareFired = std::move(fired);
    }

    ThreadQueue& m_queue;
    bool m_sleeping = false;   // guarded by the queue mutex: the owner is in ppoll()
    bool m_signalled = false;  // guarded by the queue mutex: the eventfd has been written
    // Owner thread only.
    int m_eventFd = -1;  // the queue's wake-up fd, once opened
    std::optional<DeadlineTimer> m_deadlineTimer;
    std::vector<pollfd> m_pollSet;
    size_t m_ownFds = 0;  // entries of m_pollSet before the watches
    // What m_pollSet was built from; false after the watches changed.
    bool m_pollSetBuilt = false;
    bool m_builtWithOwnFds = false;
    int m_builtEventFd = -1;
    int m_builtTimerFd = -1;
    std::vector<FdWatchId> m_pollIds;
    // The epoll set: its calls under the queue mutex, but for its Wait (see EpollSet).
    std::optional<EpollSet> m_epoll;
    PollingWait m_pollingWait;
    std::vector<std::pair<FdWatchId, short>> m_spareFired;
    std::chrono::nanoseconds m_lastPoll{};  // CoarseNow()
};

}  // namespace

std::unique_ptr<LoopDriver> MakePollDriver(ThreadQueue& queue)
{
    return std::make_unique<PollDriver>(queue);
}

}  // namespace platform::detail
