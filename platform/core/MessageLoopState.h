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

// True on the QCoreApplication's thread (a program's user-interface thread), whether Qt's event
// loop runs there already or is still to start: that thread's loop is the program's own, so what
// the thread hands to it from here is served once the loop runs. False on every other thread and
// in a program without a QCoreApplication.
PLATFORM_API bool CurrentThreadIsApplicationThread();

}  // namespace platform
