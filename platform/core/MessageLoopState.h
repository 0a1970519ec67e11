// Whether the calling thread is inside its message loop, for code that may hand work (fd
// watches, timers) to that loop instead of starting a thread of its own.
// Threads: any; the answer is about the calling thread.
#pragma once

#include "platform/core/Export.h"

namespace platform {

// True while the calling thread runs its message loop: inside GetMessage (handling a message it
// got or one sent from another thread), or inside Qt's event loop on the QCoreApplication's
// thread. What the thread hands to its own loop from here is then served as soon as the caller
// returns to that loop. False on a thread between two loops or without one.
PLATFORM_API bool CurrentThreadRunsMessageLoop();

}  // namespace platform
