// SetLocalTime over clock_settime, with a replaceable setter for tests.
#include "platform/core/SystemClock.h"

#include "platform/core/LastError.h"

#include <cerrno>
#include <chrono>
#include <ctime>
#include <mutex>
#include <utility>

namespace {

std::mutex& ClockSetterLock()
{
    static std::mutex lock;
    return lock;
}

// Empty until SetClockSetter installs one; read or replace it only while holding
// ClockSetterLock().
platform::ClockSetter& CurrentClockSetter()
{
    static platform::ClockSetter setter;
    return setter;
}

DWORD SetRealtimeClock(platform::WallClock::time_point utc)
{
    const auto sinceEpoch = utc.time_since_epoch();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(sinceEpoch);
    // What is left after whole seconds are cut off: 1.25 s gives tv_sec 1 and tv_nsec 250000000.
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch - seconds);
    timespec moment{};
    moment.tv_sec = static_cast<time_t>(seconds.count());
    moment.tv_nsec = static_cast<long>(nanoseconds.count());
    if (::clock_settime(CLOCK_REALTIME, &moment) == 0)
        return ERROR_SUCCESS;
    const int error = errno;
    return error == EPERM ? static_cast<DWORD>(ERROR_PRIVILEGE_NOT_HELD) : platform::ErrorFromErrno(error);
}

}  // namespace

BOOL SetLocalTime(const SYSTEMTIME* localTime)
{
    // Milliseconds are checked here because the CTime value below counts whole seconds; they are
    // added back when utc is built.
    if (localTime == nullptr || localTime->wMilliseconds > 999) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const CTime moment(*localTime);
    if (moment.GetTime() == -1) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const platform::WallClock::time_point utc =
        platform::WallClock::from_time_t(moment.GetTime()) + std::chrono::milliseconds(localTime->wMilliseconds);
    platform::ClockSetter setter;
    {
        // Copies the setter under the lock and calls it after release, so a slow setter blocks
        // nobody and one that calls SetClockSetter itself does not deadlock.
        std::lock_guard<std::mutex> guard(ClockSetterLock());
        setter = CurrentClockSetter();
    }
    const DWORD error = setter ? setter(utc) : SetRealtimeClock(utc);
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
        return FALSE;
    }
    return TRUE;
}

namespace platform {

ClockSetter SetClockSetter(ClockSetter setter)
{
    std::lock_guard<std::mutex> guard(ClockSetterLock());
    // Swaps under one lock, so concurrent installs each get back the setter they displaced. A
    // SetLocalTime already past its copy may still run the old one after this returns.
    return std::exchange(CurrentClockSetter(), std::move(setter));
}

}  // namespace platform
