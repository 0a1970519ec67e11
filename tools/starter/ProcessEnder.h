// CProcessEnder: ends another program as the platform ends its children: SIGTERM at once, so
// that the program closes its log and its shared memory, and SIGKILL after the close time-out
// to one that is still running. The same process is killed only: a process id taken over by a
// new process in between is left alone (the start time from /proc tells them apart).
// GUI thread (the SIGKILL comes from a timer of the event loop). Owned by the starter's window.
#pragma once

#include "platform/core/Types.h"

#include <memory>

class QObject;

class CProcessEnder {
public:
    // `closeTimeoutMs`: how long a program has to end after SIGTERM.
    explicit CProcessEnder(int closeTimeoutMs);
    ~CProcessEnder();  // a SIGKILL still due is not sent
    CProcessEnder(const CProcessEnder&) = delete;
    CProcessEnder& operator=(const CProcessEnder&) = delete;

    // Nothing for id 0 or a process that is gone; returns at once.
    void End(DWORD processId);

private:
    int m_closeTimeoutMs;
    std::unique_ptr<QObject> m_timers;  // the context of the SIGKILLs due
};
