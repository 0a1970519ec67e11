// The one handler a test program installed at one of the layer's seams (platform/core/TestSeam.h):
// replaced by the test's scoped answerers (the previous comes back on their destruction) and
// copied out under the lock for each question, so a handler may run a nested loop in which
// other threads ask too.
#pragma once

#include <mutex>
#include <utility>

namespace kvtest {

template <class Handler>
class CHandlerSlot {
public:
    // Installs `next` (empty: none) and returns the handler it replaces.
    Handler Replace(Handler next)
    {
        std::lock_guard lock(m_lock);
        std::swap(m_handler, next);
        return next;
    }
    Handler Current() const
    {
        std::lock_guard lock(m_lock);
        return m_handler;
    }

private:
    mutable std::mutex m_lock;
    Handler m_handler;
};

}  // namespace kvtest
