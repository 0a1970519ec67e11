// Keeping the machine awake while a window needs the operator's screen: the login manager's
// (logind) inhibitor lock on idle and sleep, held as the file descriptor it hands out and given
// back by closing it. Without a system bus or a login manager the lock is simply not taken (a
// test machine, a container): the caller goes on, nothing is logged, and after one failure the
// object does not ask again, so that no window waits on a bus that is not there.
// Thread: the owner's (a UI thread); one object per holder.
#pragma once

#include "platform/core/Export.h"

#include <string>

namespace platform {

// What the lock is asked for with: the logind call Inhibit(what, who, why, mode).
struct KeepAwakeRequest {
    std::string what;  // "idle:sleep": neither the screen blanks nor the machine suspends
    std::string who;   // the program that holds it
    std::string why;   // shown by the session's tools
    std::string mode;  // "block": held until given back
};

// The request for a holder named `who`, with the reason `why`.
PLATFORM_API KeepAwakeRequest MakeKeepAwakeRequest(const char* who, const char* why);

class PLATFORM_API CKeepAwakeLock {
public:
    CKeepAwakeLock() = default;
    ~CKeepAwakeLock();
    CKeepAwakeLock(const CKeepAwakeLock&) = delete;
    CKeepAwakeLock& operator=(const CKeepAwakeLock&) = delete;

    // Takes the lock unless it is held; true while held. False, quietly, when the login manager
    // cannot be reached (then and on every later call).
    bool Hold(const KeepAwakeRequest& request);
    // Gives the lock back (nothing when none is held); a later Hold may take it again.
    void Release();
    bool IsHeld() const { return m_fd >= 0; }
    // Whether an attempt failed, so that Hold no longer asks.
    bool HasFailed() const { return m_failed; }

private:
    int m_fd = -1;
    bool m_failed = false;
};

}  // namespace platform
