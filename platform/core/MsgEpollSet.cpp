/*
 * Mirrors fd watches into an epoll instance that keeps its registrations between waits. SetWatch,
 * RemoveWatch and ReleaseWatch change the entries, and Apply and Unregister carry the changes to
 * the kernel; m_refused counts the entries that could not be registered. Wait collects events,
 * which Keep then checks against the entries. An event with an unknown key marks the set stale,
 * and the next SetOwnFds rebuilds it before registering the wake-up and timer descriptors.
 */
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

// Registers `fd` under `key`, or changes the registration the kernel already holds for it.
bool Register(int epollFd, int fd, uint64_t key, uint32_t events)
{
    return Control(epollFd, EPOLL_CTL_ADD, fd, key, events) ||
           (errno == EEXIST && Control(epollFd, EPOLL_CTL_MOD, fd, key, events));
}

}  // namespace

EpollSet::EpollSet() : m_fd(::epoll_create1(EPOLL_CLOEXEC)) {}

EpollSet::Entry* EpollSet::Find(uint64_t key)
{
    const auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.key == key; });
    return it == m_entries.end() ? nullptr : &*it;
}

bool EpollSet::NumberRegisteredByAnother(const Entry& entry) const
{
    return std::any_of(m_entries.begin(), m_entries.end(), [&](const Entry& e) {
        return e.key != entry.key && e.fd == entry.fd && e.state == State::kRegistered;
    });
}

void EpollSet::Unregister(Entry& entry)
{
    // Another watch holds the number now: this one's descriptor was closed while it lived (the
    // kernel dropped it then, or a duplicate keeps it under the old file, which Keep catches).
    // Removing by number would take the other's registration.
    if (entry.state == State::kRegistered && !NumberRegisteredByAnother(entry))
        ::epoll_ctl(m_fd.Get(), EPOLL_CTL_DEL, entry.fd, nullptr);
    // m_refused must equal the number of kRefused entries, since RetryRefused stops as soon as it
    // reaches zero.
    if (entry.state == State::kRefused)
        --m_refused;
    entry.state = State::kIdle;
}

void EpollSet::Apply(Entry& entry)
{
    if (entry.state == State::kReleased || !m_fd.IsValid())
        return;
    if (!entry.events) {
        Unregister(entry);
        return;
    }
    const bool held = entry.state == State::kRegistered;
    // A number already registered by another entry is refused without a system call: with key 1
    // holding fd 7, Register for key 2 would meet EEXIST and overwrite key 1's registration.
    const bool done =
        held ? Control(m_fd.Get(), EPOLL_CTL_MOD, entry.fd, entry.key, entry.events)
             : !NumberRegisteredByAnother(entry) && Register(m_fd.Get(), entry.fd, entry.key, entry.events);
    const State state = done ? State::kRegistered : State::kRefused;
    if (entry.state == State::kRefused)
        --m_refused;
    if (state == State::kRefused)
        ++m_refused;
    entry.state = state;
}

void EpollSet::RetryRefused()
{
    for (Entry& entry : m_entries) {
        if (m_refused == 0)
            return;
        if (entry.state == State::kRefused)
            Apply(entry);
    }
}

void EpollSet::Rebuild()
{
    // Made before the old set is dropped: on failure the old one stays and m_stale remains true,
    // so the next SetOwnFds tries again.
    kernel::UniqueFd fresh(::epoll_create1(EPOLL_CLOEXEC));
    if (!fresh.IsValid())
        return;
    m_fd = std::move(fresh);
    m_stale = false;
    m_ownFdsHeld = false;
    m_wakeFd = -1;
    m_timerFd = -1;
    // The watches that live have their descriptors open; released ones stay out.
    for (Entry& entry : m_entries) {
        if (entry.state == State::kReleased)
            continue;
        if (entry.state == State::kRefused)
            --m_refused;
        // Idle makes Apply add the descriptor; a modify would fail, as the fresh set does not hold
        // it yet. The refusal is uncounted above because Apply no longer sees it.
        entry.state = State::kIdle;
        Apply(entry);
    }
}

void EpollSet::SetOwnFds(int wakeFd, int timerFd)
{
    if (m_stale)
        Rebuild();
    if (!m_fd.IsValid() || (m_ownFdsHeld && wakeFd == m_wakeFd && timerFd == m_timerFd))
        return;
    const auto replace = [&](int& held, int fd, uint64_t key) {
        if (held == fd)
            return true;
        if (held >= 0)
            ::epoll_ctl(m_fd.Get(), EPOLL_CTL_DEL, held, nullptr);
        // Cleared first, so a failed registration leaves -1 and the next call tries again instead
        // of taking the descriptor as held.
        held = -1;
        if (fd >= 0 && !Register(m_fd.Get(), fd, key, EPOLLIN))
            return false;
        held = fd;
        return true;
    };
    const bool wake = replace(m_wakeFd, wakeFd, kWakeFdKey);
    const bool timer = replace(m_timerFd, timerFd, kTimerFdKey);
    m_ownFdsHeld = wake && timer;
}

void EpollSet::SetWatch(const FdWatch& watch)
{
    Entry* entry = Find(watch.id);
    if (!entry) {
        m_entries.push_back(Entry{watch.id, watch.fd, 0, State::kIdle});
        entry = &m_entries.back();
    }
    const uint32_t events = EpollEvents(watch.events);
    const bool wasIdle = entry->events == 0;
    // An unchanged mask costs no system call, except for a refused watch, which gets another try.
    if (entry->events == events && entry->state != State::kRefused)
        return;
    entry->events = events;
    Apply(*entry);
    // Dropping to no events can free the fd number for a refused watch that shares it.
    if (!wasIdle && events == 0)
        RetryRefused();
}

void EpollSet::RemoveWatch(FdWatchId id)
{
    const auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.key == id; });
    if (it == m_entries.end())
        return;
    Unregister(*it);
    m_entries.erase(it);
    RetryRefused();
}

void EpollSet::ReleaseWatch(FdWatchId id)
{
    Entry* entry = Find(id);
    if (!entry)
        return;
    Unregister(*entry);
    // The entry stays in the list so that Keep drops its late events without marking the set
    // stale; Apply ignores it from here on.
    entry->state = State::kReleased;
}

int EpollSet::Wait(epoll_event* events, int capacity, int msTimeout)
{
    const int ready = ::epoll_wait(m_fd.Get(), events, capacity, msTimeout);
    return ready < 0 ? 0 : ready;
}

// Compacts in place: kept never passes i, so no unread event is overwritten. With key 5
// registered, 6 released and 9 unknown, the events 6, 9, 5 leave only 5, at index 0, and 9 sets
// m_stale.
int EpollSet::Keep(epoll_event* events, int count)
{
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        const uint64_t key = events[i].data.u64;
        if (key == kWakeFdKey || key == kTimerFdKey) {
            events[kept++] = events[i];
            continue;
        }
        const Entry* entry = Find(key);
        if (entry && entry->state == State::kRegistered)
            events[kept++] = events[i];
        else if (!entry)
            m_stale = true;
    }
    return kept;
}

}  // namespace platform::detail
