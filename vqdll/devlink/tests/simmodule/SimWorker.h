// The sending side every stateful simulated module shares: CSimWorker, a thread of the module's
// own that, whenever something falls due, collects the telegrams the module sends by itself
// (under the module's lock) and writes them without the lock, so the link thread can take
// requests meanwhile; CSimKeepAlive, the keep-alive a module sends every second; and
// CSimSchedule, telegrams held back until a time (late answers, progress telegrams).
//
// Threads: CSimWorker's collect function runs on the worker thread under the owner's lock;
// Start, Wake and Stop come from any thread but the worker's. CSimKeepAlive and CSimSchedule are
// plain data, guarded by their owner's lock. Each is owned by the simulated module that uses it;
// the worker is its owner's last member, so it stops before the state it reads goes away.
#pragma once

#include "SimDevices.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace simmodule {

using SimClock = std::chrono::steady_clock;

class CSimWorker {
public:
    // Called under the owner's lock: appends the telegrams due at `now` to `due` (in the order
    // they go out) and returns when to look again; SimClock::time_point::max() waits for Wake.
    using Collect = std::function<SimClock::time_point(SimClock::time_point now, std::vector<Bytes>& due)>;

    // `lock` is the owner's state lock; `send` writes a telegram to the link.
    CSimWorker(std::mutex& lock, CSimDevice::Sender send);
    ~CSimWorker();
    CSimWorker(const CSimWorker&) = delete;
    CSimWorker& operator=(const CSimWorker&) = delete;

    // Starts the thread (once, when the owner's state is complete).
    void Start(Collect collect);
    // Makes the thread collect again (after a change of what falls due when).
    void Wake();
    // Ends and joins the thread; a later call does nothing.
    void Stop();

private:
    void Run();

    std::mutex& m_lock;
    const CSimDevice::Sender m_send;
    Collect m_collect;
    std::condition_variable m_wake;
    bool m_stop = false;  // guarded by m_lock
    std::thread m_thread;
};

// The keep-alive [4][module][0] a module sends every second (the PC's TCP channel takes a link
// without one for lost).
class CSimKeepAlive {
public:
    static constexpr auto kPeriod = std::chrono::seconds(1);

    // The first one falls due at `first` (the default: at once).
    explicit CSimKeepAlive(BYTE address, SimClock::time_point first = {}) : m_address(address), m_next(first) {}
    // Appends the keep-alive when it is due; returns when the next one is.
    SimClock::time_point Collect(SimClock::time_point now, std::vector<Bytes>& due);

private:
    const BYTE m_address;
    SimClock::time_point m_next;
};

// Telegrams to be sent at a time of their own; those due at the same time go out in the order
// they were added.
class CSimSchedule {
public:
    void Add(SimClock::time_point due, Bytes telegram) { m_telegrams.emplace(due, std::move(telegram)); }
    // Drops the waiting telegrams that `match` names.
    void RemoveIf(const std::function<bool(const Bytes&)>& match);
    // Appends (and forgets) the telegrams due at `now`; returns when the next one is
    // (SimClock::time_point::max(): none waits).
    SimClock::time_point Collect(SimClock::time_point now, std::vector<Bytes>& due);

private:
    std::multimap<SimClock::time_point, Bytes> m_telegrams;
};

}  // namespace simmodule
