#include "platform/core/internal/MsgInternalEpoll.h"

#include <algorithm>
#include <cerrno>

namespace platform::detail {

namespace {

// What a watch's events ask of epoll: the same readiness ppoll() reports for them.
uint32_t EpollEvents(unsigned events)
{
    uint32_t wanted = 0;
    if (events & kFdRead)
        wanted |= EPOLLIN | EPOLLRDHUP;
    if (events & kFdWrite)
        wanted |= EPOLLOUT;
    return wanted;
}

bool Control(int epollFd, int operation, int fd, uint64_t key, uint32_t events)
{
    epoll_event event{};
    event.events = events;
    event.data.u64 = key;
    return ::epoll_ctl(epollFd, operation, fd, &event) == 0;
}

}  // namespace

EpollSet::EpollSet() : m_fd(::epoll_create1(EPOLL_CLOEXEC)) {}

bool EpollSet::Holds(uint64_t key) const
{
    return std::any_of(m_registered.begin(), m_registered.end(), [&](const Entry& e) { return e.key == key; });
}

bool EpollSet::Refuse(bool startAfresh)
{
    m_stale = m_stale || startAfresh;
    m_usable = false;
    return false;
}

bool EpollSet::Rebuild()
{
    kernel::UniqueFd fresh(::epoll_create1(EPOLL_CLOEXEC));
    if (!fresh.IsValid())
        return false;
    m_fd = std::move(fresh);
    m_registered.clear();
    m_stale = false;
    return true;
}

bool EpollSet::Sync(int wakeFd, int timerFd, const std::vector<FdWatch>& watches)
{
    if (!m_fd.IsValid())
        return false;
    m_wanted.clear();
    if (wakeFd >= 0)
        m_wanted.push_back(Entry{kWakeFdKey, wakeFd, EPOLLIN});
    if (timerFd >= 0)
        m_wanted.push_back(Entry{kTimerFdKey, timerFd, EPOLLIN});
    for (const FdWatch& watch : watches) {
        if (watch.events)
            m_wanted.push_back(Entry{watch.id, watch.fd, EpollEvents(watch.events)});
    }
    // epoll holds a descriptor once.
    for (size_t i = 0; i < m_wanted.size(); ++i) {
        for (size_t j = i + 1; j < m_wanted.size(); ++j) {
            if (m_wanted[i].fd == m_wanted[j].fd)
                return Refuse(false);
        }
    }
    if (m_stale && !Rebuild())
        return Refuse(true);
    const auto wanted = [&](const Entry& e) {
        return std::find_if(m_wanted.begin(), m_wanted.end(), [&](const Entry& w) { return w.key == e.key; });
    };
    // Removals first: a descriptor number given up by one watch may be another's now.
    for (auto it = m_registered.begin(); it != m_registered.end();) {
        const auto now = wanted(*it);
        if (now != m_wanted.end() && now->fd == it->fd) {
            ++it;
            continue;
        }
        // A closed descriptor has left the set already (ENOENT, EBADF).
        ::epoll_ctl(m_fd.Get(), EPOLL_CTL_DEL, it->fd, nullptr);
        it = m_registered.erase(it);
    }
    for (const Entry& entry : m_wanted) {
        const auto held =
            std::find_if(m_registered.begin(), m_registered.end(), [&](const Entry& e) { return e.key == entry.key; });
        if (held != m_registered.end()) {
            if (held->events == entry.events)
                continue;
            if (!Control(m_fd.Get(), EPOLL_CTL_MOD, entry.fd, entry.key, entry.events))
                return Refuse(true);
            held->events = entry.events;
            continue;
        }
        const bool added = Control(m_fd.Get(), EPOLL_CTL_ADD, entry.fd, entry.key, entry.events) ||
                           (errno == EEXIST && Control(m_fd.Get(), EPOLL_CTL_MOD, entry.fd, entry.key, entry.events));
        // Such as a regular file (EPERM), which ppoll() reports ready at once.
        if (!added)
            return Refuse(true);
        m_registered.push_back(entry);
    }
    m_usable = true;
    return true;
}

int EpollSet::Wait(epoll_event* events, int capacity, int msTimeout)
{
    if (!m_usable)
        return 0;
    const int ready = ::epoll_wait(m_fd.Get(), events, capacity, msTimeout);
    if (ready <= 0)
        return 0;
    int kept = 0;
    for (int i = 0; i < ready; ++i) {
        if (Holds(events[i].data.u64))
            events[kept++] = events[i];
        else
            m_stale = true;
    }
    return kept;
}

}  // namespace platform::detail
