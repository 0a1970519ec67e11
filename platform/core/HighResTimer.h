// The high-resolution timer that stands in for the multimedia timer (timeSetEvent).
//
// One service thread of the process runs every such timer: callbacks come on that thread,
// never on the caller's, one at a time, at absolute deadlines on the steady clock (a
// periodic timer keeps its phase; periods missed during a stall are skipped, not caught up).
// The service thread starts with the first timer and is joined at process exit.
// timeKillEvent waits for a running callback of that timer to return, unless it is called
// from inside that callback.
#pragma once

#include "platform/core/Export.h"
#include "platform/core/Types.h"

typedef UINT MMRESULT;
typedef void (*LPTIMECALLBACK)(UINT timerId, UINT msg, DWORD_PTR user, DWORD_PTR dw1, DWORD_PTR dw2);

#define TIMERR_NOERROR 0u
#define TIMERR_NOCANDO 97u
#define MMSYSERR_INVALPARAM 11u

// fuEvent of timeSetEvent.
#define TIME_ONESHOT 0x0000u
#define TIME_PERIODIC 0x0001u
#define TIME_CALLBACK_FUNCTION 0x0000u
#define TIME_CALLBACK_EVENT_SET 0x0010u    // not supported: timeSetEvent returns 0
#define TIME_CALLBACK_EVENT_PULSE 0x0020u  // not supported: timeSetEvent returns 0
#define TIME_KILL_SYNCHRONOUS 0x0100u      // accepted; timeKillEvent always waits

struct TIMECAPS {
    UINT wPeriodMin;  // ms
    UINT wPeriodMax;  // ms
};
typedef TIMECAPS* LPTIMECAPS;

// Starts a timer that calls `callback(id, 0, user, 0, 0)` after `delayMs` milliseconds
// (1 .. 1 000 000), once or every period. `resolutionMs` is accepted and ignored.
// Returns the timer id, 0 on failure (bad delay, no callback, unsupported kind).
PLATFORM_API MMRESULT timeSetEvent(UINT delayMs, UINT resolutionMs, LPTIMECALLBACK callback, DWORD_PTR user,
                                   UINT fuEvent);
// TIMERR_NOERROR, or MMSYSERR_INVALPARAM for an unknown (or finished one-shot) timer.
PLATFORM_API MMRESULT timeKillEvent(UINT timerId);
// Milliseconds of the steady clock (wraps after 49.7 days).
PLATFORM_API DWORD timeGetTime();
// The steady clock needs no raised resolution: both return TIMERR_NOERROR (0 for a period of 0:
// TIMERR_NOCANDO).
PLATFORM_API MMRESULT timeBeginPeriod(UINT periodMs);
PLATFORM_API MMRESULT timeEndPeriod(UINT periodMs);
PLATFORM_API MMRESULT timeGetDevCaps(LPTIMECAPS caps, UINT size);
