// Time: the Win32 clock and calendar calls (tick counts, SYSTEMTIME, FILETIME, time zone)
// and MFC's CTime / CTimeSpan, over the C library's clocks and its time zone (TZ).
// All calls are thread-safe. CTime and CTimeSpan are values owned by whoever holds them.
// Wall-clock readings (GetLocalTime, GetSystemTime, GetSystemTimeAsFileTime,
// CTime::GetCurrentTime) go through one replaceable time source so that tests can fix the
// time; tick counts and the performance counter always read the monotonic clock.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Export.h"
#include "platform/core/Types.h"

#include <chrono>
#include <ctime>
#include <functional>
#include <memory>

// Calendar time broken down. wDayOfWeek: 0 = Sunday; wMilliseconds 0..999.
struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;
    WORD wDayOfWeek;
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};
typedef SYSTEMTIME* LPSYSTEMTIME;
typedef SYSTEMTIME* PSYSTEMTIME;
typedef const SYSTEMTIME* LPCSYSTEMTIME;

// 100-ns intervals since 1601-01-01 00:00 UTC (or local, for a "local file time").
struct FILETIME {
    DWORD dwLowDateTime;
    DWORD dwHighDateTime;
};
typedef FILETIME* LPFILETIME;
typedef FILETIME* PFILETIME;
typedef const FILETIME* LPCFILETIME;

union LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    };
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
};
typedef LARGE_INTEGER* PLARGE_INTEGER;

union ULARGE_INTEGER {
    struct {
        DWORD LowPart;
        DWORD HighPart;
    };
    struct {
        DWORD LowPart;
        DWORD HighPart;
    } u;
    ULONGLONG QuadPart;
};
typedef ULARGE_INTEGER* PULARGE_INTEGER;

// Biases in minutes, UTC = local + bias. The dates give the yearly switch in Windows'
// "day-in-month" form (wYear 0, wMonth, wDayOfWeek, wDay = week 1..5 where 5 is the last,
// wHour/wMinute in the local time in force before the switch); all zero without daylight time.
struct TIME_ZONE_INFORMATION {
    LONG Bias;
    WCHAR StandardName[32];
    SYSTEMTIME StandardDate;
    LONG StandardBias;
    WCHAR DaylightName[32];
    SYSTEMTIME DaylightDate;
    LONG DaylightBias;
};
typedef TIME_ZONE_INFORMATION* LPTIME_ZONE_INFORMATION;
typedef TIME_ZONE_INFORMATION* PTIME_ZONE_INFORMATION;

#define TIME_ZONE_ID_UNKNOWN 0u
#define TIME_ZONE_ID_STANDARD 1u
#define TIME_ZONE_ID_DAYLIGHT 2u
#define TIME_ZONE_ID_INVALID 0xFFFFFFFFu

// Milliseconds of the monotonic clock; the 32-bit form wraps after 49.7 days as on Windows.
PLATFORM_API DWORD GetTickCount();
PLATFORM_API ULONGLONG GetTickCount64();
// Nanoseconds of the monotonic clock; the frequency is 1'000'000'000 per second.
PLATFORM_API BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
PLATFORM_API BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

PLATFORM_API void GetLocalTime(LPSYSTEMTIME time);
PLATFORM_API void GetSystemTime(LPSYSTEMTIME time);
PLATFORM_API void GetSystemTimeAsFileTime(LPFILETIME time);

// Calendar conversions. SystemTimeToFileTime ignores wDayOfWeek and fails
// (ERROR_INVALID_PARAMETER) on fields out of range or years before 1601 or after 30827.
PLATFORM_API BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime);
PLATFORM_API BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime);
// UTC <-> local with the C library's zone, using the offset in force at that moment (an
// hour that a daylight switch skips or repeats resolves as mktime resolves it).
PLATFORM_API BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime);
PLATFORM_API BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime);
// -1, 0, +1.
PLATFORM_API LONG CompareFileTime(const FILETIME* first, const FILETIME* second);
// Only the process's own zone (timeZone NULL) is supported; another zone fails with
// ERROR_NOT_SUPPORTED.
PLATFORM_API BOOL SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION* timeZone,
                                                  const SYSTEMTIME* universalTime, LPSYSTEMTIME localTime);
PLATFORM_API DWORD GetTimeZoneInformation(LPTIME_ZONE_INFORMATION timeZone);

namespace platform {

using WallClock = std::chrono::system_clock;

// Where the wall-clock calls take "now" from (UTC). An empty source means the system clock.
// Called on the caller's thread; it must be thread-safe. Returns the previous source.
using TimeSource = std::function<WallClock::time_point()>;
PLATFORM_API TimeSource SetTimeSource(TimeSource source);
// "Now" as the wall-clock calls see it.
PLATFORM_API WallClock::time_point CurrentWallTime();

// FILETIME <-> 100-ns counts and system_clock time points.
PLATFORM_API ULONGLONG FileTimeToTicks(const FILETIME& time);
PLATFORM_API FILETIME TicksToFileTime(ULONGLONG ticks);
PLATFORM_API FILETIME TimePointToFileTime(WallClock::time_point time);
PLATFORM_API WallClock::time_point FileTimeToTimePoint(const FILETIME& time);

// For tests: while alive, the wall-clock calls return a fixed time that the test may set or
// advance; the previous source comes back on destruction. Thread-safe.
class PLATFORM_API ScopedFixedTime {
public:
    explicit ScopedFixedTime(WallClock::time_point utc);
    explicit ScopedFixedTime(const SYSTEMTIME& utc);
    // The fixed time given as local time of the C library's zone.
    static ScopedFixedTime FromLocal(const SYSTEMTIME& local);
    ~ScopedFixedTime();
    ScopedFixedTime(ScopedFixedTime&& other) noexcept;
    ScopedFixedTime(const ScopedFixedTime&) = delete;
    ScopedFixedTime& operator=(const ScopedFixedTime&) = delete;
    ScopedFixedTime& operator=(ScopedFixedTime&&) = delete;

    void Set(WallClock::time_point utc);
    void Advance(std::chrono::milliseconds step);
    WallClock::time_point Now() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
    TimeSource m_previous;
    bool m_active = true;
};

}  // namespace platform

// A span of whole seconds (may be negative).
class PLATFORM_API CTimeSpan {
public:
    CTimeSpan() = default;
    CTimeSpan(time_t seconds) : m_span(seconds) {}
    CTimeSpan(LONG days, int hours, int minutes, int seconds);

    LONGLONG GetDays() const { return m_span / 86400; }
    LONG GetHours() const { return static_cast<LONG>(m_span / 3600 % 24); }
    LONG GetMinutes() const { return static_cast<LONG>(m_span / 60 % 60); }
    LONG GetSeconds() const { return static_cast<LONG>(m_span % 60); }
    LONGLONG GetTotalHours() const { return m_span / 3600; }
    LONGLONG GetTotalMinutes() const { return m_span / 60; }
    LONGLONG GetTotalSeconds() const { return m_span; }
    time_t GetTimeSpan() const { return m_span; }

    // %D days, %H hours (00-23), %M minutes (00-59), %S seconds (00-59), %% a percent sign;
    // other characters are copied.
    CString Format(const char* format) const;

    CTimeSpan operator+(CTimeSpan other) const { return CTimeSpan(m_span + other.m_span); }
    CTimeSpan operator-(CTimeSpan other) const { return CTimeSpan(m_span - other.m_span); }
    CTimeSpan& operator+=(CTimeSpan other)
    {
        m_span += other.m_span;
        return *this;
    }
    CTimeSpan& operator-=(CTimeSpan other)
    {
        m_span -= other.m_span;
        return *this;
    }
    CTimeSpan operator-() const { return CTimeSpan(-m_span); }
    friend auto operator<=>(const CTimeSpan&, const CTimeSpan&) = default;

private:
    time_t m_span = 0;  // seconds
};

// A moment in whole seconds since 1970-01-01 UTC; broken down in the C library's zone.
class PLATFORM_API CTime {
public:
    CTime() = default;
    CTime(time_t time) : m_time(time) {}
    // Local time; dst < 0 lets the C library decide, 0 standard, > 0 daylight time. A time
    // that cannot be represented gives GetTime() == -1.
    CTime(int year, int month, int day, int hour, int minute, int second, int dst = -1);
    // The SYSTEMTIME is local time (as in MFC); milliseconds are dropped.
    CTime(const SYSTEMTIME& localTime, int dst = -1);
    // The FILETIME is UTC.
    CTime(const FILETIME& fileTime, int dst = -1);

    static CTime GetCurrentTime();

    time_t GetTime() const { return m_time; }
    int GetYear() const;
    int GetMonth() const;      // 1..12
    int GetDay() const;        // 1..31
    int GetHour() const;       // 0..23
    int GetMinute() const;     // 0..59
    int GetSecond() const;     // 0..59
    int GetDayOfWeek() const;  // 1 = Sunday .. 7 = Saturday
    // Broken-down time; nullptr when the time cannot be represented.
    struct tm* GetLocalTm(struct tm* result) const;
    struct tm* GetGmtTm(struct tm* result) const;
    bool GetAsSystemTime(SYSTEMTIME& localTime) const;

    // strftime codes; MFC's "%#d" style (no leading zeros) is understood as glibc's "%-d".
    CString Format(const char* format) const;
    CString FormatGmt(const char* format) const;

    CTimeSpan operator-(CTime other) const { return CTimeSpan(m_time - other.m_time); }
    CTime operator+(CTimeSpan span) const { return CTime(m_time + span.GetTimeSpan()); }
    CTime operator-(CTimeSpan span) const { return CTime(m_time - span.GetTimeSpan()); }
    CTime& operator+=(CTimeSpan span)
    {
        m_time += span.GetTimeSpan();
        return *this;
    }
    CTime& operator-=(CTimeSpan span)
    {
        m_time -= span.GetTimeSpan();
        return *this;
    }
    friend auto operator<=>(const CTime&, const CTime&) = default;

private:
    time_t m_time = 0;  // seconds since 1970-01-01 00:00 UTC
};
