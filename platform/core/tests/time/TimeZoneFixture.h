// Sets the C library's time zone (TZ) for one test and puts the previous one back.
// POSIX zone strings need no zone database on the machine.
#pragma once

#include "platform/testing/TempDir.h"

#include <ctime>
#include <optional>

namespace kvtest {

// Central European time: UTC+1, daylight UTC+2 from the last Sunday of March 02:00 to the
// last Sunday of October 03:00.
inline constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";
// Eastern Australia: UTC+10, daylight from the first Sunday of October to the first Sunday of April.
inline constexpr const char* kEasternAustralia = "AEST-10AEDT,M10.1.0,M4.1.0/3";
inline constexpr const char* kUniversal = "UTC0";

class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone)
    {
        m_env.emplace("TZ", zone);
        tzset();
    }
    ~ScopedTimeZone()
    {
        m_env.reset();
        tzset();
    }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    std::optional<ScopedEnv> m_env;
};

}  // namespace kvtest
