// File-descriptor watches on the calling thread's message loop (for the layer's own
// socket and device notifications; not for system code).
//
// A watch belongs to the thread that adds it: its callback runs on that thread while the
// thread is in its message loop (GetMessage/PeekMessage/WaitMessage, or Qt's event loop on
// the QCoreApplication thread). Watches are level-triggered: the callback must read/write
// until the fd would block, or switch the event off (that is how backpressure is done).
// Hang-ups and errors are reported as readable (kFdError is added where the loop can tell).
// Where the loop can tell that a readable fd holds data (no hang-up or error came with the
// readiness), it adds kFdDataReady: a stream socket's reader then needs no probe for the end
// of the stream.
// The caller keeps owning the fd; remove the watch before closing it.
#pragma once

#include "platform/core/Export.h"

#include <cstdint>
#include <functional>

namespace platform::detail {

enum FdEvents : unsigned {
    kFdRead = 1u,
    kFdWrite = 2u,
    kFdError = 4u,      // only ever reported, never requested
    kFdDataReady = 8u,  // only ever reported, with kFdRead
};

using FdWatchId = uint64_t;  // 0 = none
using FdCallback = std::function<void(int fd, unsigned readyEvents)>;

// Starts watching `fd` for `events` (kFdRead | kFdWrite; 0 = watch registered but idle).
// Returns 0 when the thread has no usable loop (it is ending) or fd is negative.
PLATFORM_API FdWatchId WatchFd(int fd, unsigned events, FdCallback callback);
// Changes the events of a watch of the calling thread; false for an unknown id.
PLATFORM_API bool SetFdWatchEvents(FdWatchId id, unsigned events);
// Removes a watch of the calling thread (also from inside its own callback); false for an
// unknown id.
PLATFORM_API bool UnwatchFd(FdWatchId id);
// Any thread: the fd of watch `id` of thread `ownerThreadId` (a GetCurrentThreadId() value) goes
// over to the calling thread, which may close it once this returns: the owner's loop, which
// must run none of the watch's callbacks meanwhile, stops waiting for it now as far as another
// thread can make it (its kept epoll set; a ppoll() asks anew on every wake-up). The owner still
// removes the watch with UnwatchFd. Nothing for an unknown thread or id.
PLATFORM_API void ReleaseFdWatch(uint32_t ownerThreadId, FdWatchId id);

}  // namespace platform::detail
