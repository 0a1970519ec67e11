// EpollSet: the descriptors a sleeping loop thread waits on (its queue's wake-up fd, its deadline
// timer and its watched fds), kept in an epoll instance from one wake-up to the next. A ppoll()
// asks every descriptor again on every wake-up and hangs the thread on every one's wait queue;
// an epoll wait costs the kernel the ready ones only, however many are watched (a relay thread
// wakes thousands of times a second on an unchanged set).
// A watch enters, changes and leaves the kernel's set when the watch itself changes, while its
// descriptor is certainly open: a registration made later from a list could name a number that
// meanwhile went to another file.
// Owned by one loop driver. Threads: every call under the owning queue's mutex, except Wait,
// which only the owner thread calls, and without it.
#pragma once

#include "platform/core/internal/KernelObjectPosix.h"
#include "platform/core/internal/MsgInternalQueue.h"

#include <cstdint>
#include <vector>

#include <sys/epoll.h>

namespace platform::detail {

class EpollSet {
public:
    // The keys of the own fds in the events Wait reports; a watch's key is its id (never 0).
    static constexpr uint64_t kWakeFdKey = 0;
    static constexpr uint64_t kTimerFdKey = UINT64_MAX;

    // Opens the instance; IsValid() is false when the process is out of descriptors.
    EpollSet();

    bool IsValid() const { return m_fd.IsValid(); }
    // Whether a wait in the set sees everything a ppoll() of the same descriptors would: false
    // while a watch is refused (a descriptor epoll cannot hold, such as a regular file, or one fd
    // in two watches; the caller polls them itself until that watch goes) or the own fds could not
    // be registered.
    bool IsUsable() const { return m_fd.IsValid() && m_refused == 0 && m_ownFdsHeld; }

    // Registers the own fds (-1: none) where they differ from the last call. Starts afresh
    // first when an event showed a registration the set does not know of (see Keep).
    void SetOwnFds(int wakeFd, int timerFd);
    // A watch was added or changed its events (0: none): its descriptor is open now.
    void SetWatch(const FdWatch& watch);
    // Owner thread: a watch goes; its descriptor is still open.
    void RemoveWatch(FdWatchId id);
    // Any thread: the descriptor of a watch is taken over by another thread, which may close
    // it at once: it leaves the kernel's set now, and the set never registers it again. The
    // watch itself stays until the owner removes it; its events are not reported.
    void ReleaseWatch(FdWatchId id);

    // Owner thread, without the queue's mutex: waits up to msTimeout (-1: no timeout) for
    // ready descriptors; their count (0 when interrupted or none). The events go through Keep
    // before they are used.
    int Wait(epoll_event* events, int capacity, int msTimeout);
    // Leaves out the events of released watches and of registrations the set does not know
    // of (a descriptor closed while its watch lived and another reference to its file kept it
    // registered; the set then starts afresh); the count kept.
    int Keep(epoll_event* events, int count);

private:
    enum class State {
        kIdle,        // no events asked for: not in the kernel's set
        kRegistered,  // in the kernel's set
        kRefused,     // epoll cannot hold it (see IsUsable)
        kReleased,    // taken over by another thread (see ReleaseWatch)
    };
    struct Entry {
        uint64_t key;
        int fd;
        uint32_t events;  // epoll's bits; 0: none
        State state;
    };

    Entry* Find(uint64_t key);
    bool NumberRegisteredByAnother(const Entry& entry) const;
    // Brings one entry's registration in line with its events.
    void Apply(Entry& entry);
    void Unregister(Entry& entry);
    // After a watch left: a refused one may fit now (one fd in two watches).
    void RetryRefused();
    void Rebuild();

    kernel::UniqueFd m_fd;
    std::vector<Entry> m_entries;  // the watches
    size_t m_refused = 0;          // entries in State::kRefused
    int m_wakeFd = -1;
    int m_timerFd = -1;
    bool m_ownFdsHeld = false;  // both own fds registered, as last asked for
    bool m_stale = false;
};

}  // namespace platform::detail
