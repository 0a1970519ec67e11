// A program's stop request from outside (SIGTERM, SIGINT: see platform/core/StopSignalWatch.h)
// closes its main window (AfxGetMainWnd) as the window's close command does: WM_SYSCOMMAND
// SC_CLOSE is posted to it, whose default handling sends WM_CLOSE, so the program ends through
// the exit sequence it runs after its Exit command (settings stored, devices let go, the log
// file closed with its end). Without a main window (before it is made, or once it is gone)
// nothing is there to close in order: the signal ends the process by its default action.
//
// Threads: made, used and destroyed on the program's UI thread, which runs its message loop.
// Ownership: main owns it for the program's run; one per process (StopSignalWatch).
#pragma once

#include "platform/core/Export.h"
#include "platform/core/StopSignalWatch.h"

#include <functional>

namespace platform {

class PLATFORM_API StopSignalClose {
public:
    // Called with the signal before the main window is asked to close, for the program's log.
    using Announce = std::function<void(int signal)>;

    explicit StopSignalClose(Announce announce = nullptr);
    StopSignalClose(const StopSignalClose&) = delete;
    StopSignalClose& operator=(const StopSignalClose&) = delete;

    bool IsWatching() const { return m_watch.IsWatching(); }

private:
    void OnStopSignal(int signal) const;

    Announce m_announce;
    StopSignalWatch m_watch;
};

}  // namespace platform
