// A program's stop request from outside: SIGTERM (the system, a service manager, kill) and
// SIGINT (Ctrl+C in the terminal the program was started from) become a call on the thread
// that made the watch, from inside that thread's message loop, so that the program can end
// through its own exit sequence instead of being ended wherever it stands.
//
// The signal handler only writes the signal's number into a pipe (a write is
// async-signal-safe); the thread's message loop watches the pipe's read end. A pipe and not a
// signalfd: a signalfd needs the signals blocked in every thread, and threads made before the
// watch (the logging library's, the layer's own) leave them unblocked.
//
// A signal that the process was started with ignored (a job started in the background of a shell
// without job control, nohup) stays ignored: Ctrl+C in that terminal is meant for another program.
//
// Threads: made, used and destroyed on one thread that runs a message loop (the UI thread of a
// program); the signal itself may arrive on any thread. One watch per process at a time, since
// signal dispositions belong to the process. Ownership: the program owns the watch; it watches
// while it lives, and its destructor puts back the dispositions it found.
#pragma once

#include "platform/core/Export.h"

#include <functional>
#include <memory>

namespace platform {

class PLATFORM_API StopSignalWatch {
public:
    // Called with SIGTERM or SIGINT once for each signal received, on the watch's thread. It
    // must not destroy the watch.
    using Handler = std::function<void(int signal)>;

    explicit StopSignalWatch(Handler handler);
    ~StopSignalWatch();
    StopSignalWatch(const StopSignalWatch&) = delete;
    StopSignalWatch& operator=(const StopSignalWatch&) = delete;

    // False when the watch could not start (another watch of the process runs, the thread has
    // no message loop, no pipe could be made): the signals then keep the dispositions they had.
    bool IsWatching() const;

    // Ends the process by `signal` with the signal's default action, as if no watch had taken
    // it: for a handler that finds nothing to close in order.
    static void EndByDefault(int signal);

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace platform
