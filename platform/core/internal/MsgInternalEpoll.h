// EpollSet: the descriptors a sleeping loop thread waits on (its queue's wake-up fd, its deadline
// timer and its watched fds), kept in an epoll instance from one wake-up to the next. A ppoll()
// asks every descriptor again on every wake-up and hangs the thread on every one's wait queue;
// an epoll wait costs the kernel the ready ones only, however many are watched (a relay thread
// wakes thousands of times a second on an unchanged set). Owned by one loop driver; owner
// thread only.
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
    // Brings the instance in line with the own fds (-1: none) and the watches that ask for
    // events. False when it cannot hold them (a descriptor epoll refuses, such as a regular
    // file, or one fd in two watches): the caller polls them itself until they change.
    bool Sync(int wakeFd, int timerFd, const std::vector<FdWatch>& watches);
    // Whether the kernel may hold a registration the set does not know of: the next Sync
    // registers every descriptor again.
    bool IsStale() const { return m_stale; }
    // Waits up to msTimeout (-1: no timeout) for ready descriptors; their count (0 when
    // interrupted or none). An event whose key the set no longer holds (a descriptor closed
    // while another reference to its file kept it registered) is left out and makes the next
    // Sync start afresh.
    int Wait(epoll_event* events, int capacity, int msTimeout);

private:
    struct Entry {
        uint64_t key;
        int fd;
        uint32_t events;
    };

    // False, and the set unusable until the next Sync; with `startAfresh` that Sync rebuilds it.
    bool Refuse(bool startAfresh);
    bool Rebuild();
    bool Holds(uint64_t key) const;

    kernel::UniqueFd m_fd;
    std::vector<Entry> m_registered;
    std::vector<Entry> m_wanted;  // kept for its memory
    bool m_stale = false;
    bool m_usable = false;  // the last Sync registered everything
};

}  // namespace platform::detail
