// Setting the computer's clock: SetLocalTime with the Win32 shape, over clock_settime.
// Changing CLOCK_REALTIME needs CAP_SYS_TIME; without it the call fails with
// ERROR_PRIVILEGE_NOT_HELD and the clock stays as it was.
//
// The setter is replaceable (platform::SetClockSetter) so that tests, which may run as root,
// see what would be set without changing the machine's clock. Callable from any thread.
#pragma once

#include "platform/core/Export.h"
#include "platform/core/Time.h"
#include "platform/core/Types.h"

#include <functional>

#ifndef ERROR_PRIVILEGE_NOT_HELD
#define ERROR_PRIVILEGE_NOT_HELD 1314L
#endif

// Sets the clock to the local time (milliseconds included; the C library's zone decides
// whether daylight time is in force). FALSE with ERROR_INVALID_PARAMETER for fields out of
// range, ERROR_PRIVILEGE_NOT_HELD without the right to set the clock.
PLATFORM_API BOOL SetLocalTime(const SYSTEMTIME* localTime);

namespace platform {

// Sets the clock to a moment (UTC); returns ERROR_SUCCESS or the error code. An empty setter
// means clock_settime(CLOCK_REALTIME). Must be thread-safe.
using ClockSetter = std::function<DWORD(WallClock::time_point utc)>;
// Installs a setter; returns the previous one.
PLATFORM_API ClockSetter SetClockSetter(ClockSetter setter);

}  // namespace platform
