// A record of events that the code under test adds from its own threads (callbacks, window
// procedures, notifications) and that a test reads and waits for with a bound: the one
// recorder-and-wait of the tests.
// Threads: Add from any thread; Events, Count, Clear and the waits from any other. Owned by the test
// (or by the fixture object that records); it must outlive every thread that may still add.
#pragma once

#include "platform/testing/Bounds.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace kvtest {

template <class Event>
class Recorder {
public:
    // Appends `event` and wakes every waiter.
    void Add(Event event)
    {
        {
            std::lock_guard lock(m_mutex);
            m_events.push_back(std::move(event));
        }
        m_changed.notify_all();
    }

    // A copy of the events so far, in the order they were added.
    std::vector<Event> Events() const
    {
        std::lock_guard lock(m_mutex);
        return m_events;
    }

    // Forgets the events so far (between the cases of a table).
    void Clear()
    {
        std::lock_guard lock(m_mutex);
        m_events.clear();
    }

    size_t Count() const
    {
        std::lock_guard lock(m_mutex);
        return m_events.size();
    }

    // Waits until `condition` holds for the events (it runs under the recorder's lock, after
    // every Add); false when `bound` passed first.
    bool WaitUntil(const std::function<bool(const std::vector<Event>&)>& condition,
                   std::chrono::milliseconds bound = kBoundMs) const
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, bound, [&] { return condition(m_events); });
    }

    // Waits until at least `count` events were added.
    bool WaitForCount(size_t count, std::chrono::milliseconds bound = kBoundMs) const
    {
        return WaitUntil([count](const std::vector<Event>& events) { return events.size() >= count; }, bound);
    }

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<Event> m_events;
};

}  // namespace kvtest
