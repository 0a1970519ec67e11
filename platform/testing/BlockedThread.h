// Waiting until another thread of the test program is blocked: asleep in the kernel (in a wait,
// on a lock, in a read), as /proc/self/task/<id>/stat shows it. A test that means "the other
// thread is now waiting" waits for that instead of sleeping and hoping it got there.
// Any thread may call these; nothing is owned.
#pragma once

#include "platform/testing/Bounds.h"

#include <chrono>

#include <sys/types.h>

namespace kvtest {

// The kernel's id of the calling thread (to hand to the thread that waits for it).
pid_t KernelThreadId();

// Waits until thread `tid` of this process sleeps (state S or D); false when `bound` passed
// first or the thread is gone. Looks every millisecond.
bool WaitUntilBlocked(pid_t tid, std::chrono::milliseconds bound = kBoundMs);

}  // namespace kvtest
