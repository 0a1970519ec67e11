// File-descriptor watches on the calling thread's message loop.
#include "platform/core/internal/MsgInternalLoop.h"
#include "platform/core/internal/MsgInternalQueue.h"

#include <memory>

namespace platform::detail {

FdWatchId WatchFd(int fd, unsigned events, FdCallback callback)
{
    ThreadQueue* queue = ThreadQueue::Current();
    // Without a queue, or with a negative fd or an empty callback, nothing is registered and 0
    // comes back.
    if (!queue || fd < 0 || !callback)
        return 0;
    return queue->AddWatch(fd, events, std::move(callback));
}

bool SetFdWatchEvents(FdWatchId id, unsigned events)
{
    ThreadQueue* queue = ThreadQueue::Current();
    return queue && queue->SetWatchEvents(id, events);
}

bool UnwatchFd(FdWatchId id)
{
    ThreadQueue* queue = ThreadQueue::Current();
    return queue && queue->RemoveWatch(id);
}

// Finds the queue by thread id, so the caller need not be the owner; the shared_ptr keeps the
// queue alive through the call, and an id without a queue is ignored.
void ReleaseFdWatch(uint32_t ownerThreadId, FdWatchId id)
{
    if (const std::shared_ptr<ThreadQueue> queue = ThreadQueue::ForThread(ownerThreadId))
        queue->ReleaseWatch(id);
}

}  // namespace platform::detail
