/*
 * Gives Win32-style tick counts, wall clock reads, FILETIME and SYSTEMTIME conversions, time zone
 * rules and the CTime and CTimeSpan classes on top of std::chrono and the C library. The FILETIME
 * conversions meet in one form, a 64-bit count of 100 ns ticks since 1601, which is range-checked,
 * shifted by a zone offset or split into calendar fields. Wall clock reads go through
 * CurrentWallTime, which asks the source installed by SetTimeSource or else the system clock,
 * while tick counts read the monotonic clock and ignore that source. ScopedFixedTime installs such
 * a source and puts the previous one back when destroyed, so nested scopes must end in reverse
 * order. CTime keeps plain Unix seconds and turns to the C library's zone when local fields are
 * asked for.
 */
#include "platform/core/Time.h"

#include "platform/core/LastError.h"
#include "platform/core/Unicode.h"
#include "platform/core/internal/LocalTimeFields.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

#include <time.h>

namespace {

constexpr ULONGLONG kTicksPerSecond = 10'000'000;  // FILETIME ticks are 100 ns
constexpr ULONGLONG kTicksPerMillisecond = 10'000;
constexpr LONGLONG kSecondsPerDay = 86'400;
// Seconds from 1601-01-01 to 1970-01-01 (369 years, 89 of them leap years).
constexpr LONGLONG kUnixEpochSeconds = 11'644'473'600;
// Windows refuses FILETIME values with the top bit set.
constexpr ULONGLONG kMaxFileTimeTicks = 0x7FFFFFFFFFFFFFFFull;

// The mutex guards source, and active mirrors "source is not null"; both change together under the
// mutex. The source sits behind a shared_ptr so that a reader can keep it alive after letting go
// of the lock.
struct TimeSourceHolder {
    std::mutex mutex;
    std::shared_ptr<const platform::TimeSource> source;
    std::atomic<bool> active{false};  // fast path: no source, read the system clock
};

// The function-local static is built on first use, so code that reads the clock during static
// initialisation finds a constructed holder.
TimeSourceHolder& Holder()
{
    static TimeSourceHolder holder;
    return holder;
}

// Nanoseconds from an arbitrary starting point. Only differences between two readings mean
// anything, and setting the system's date does not make them jump.
ULONGLONG MonotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<ULONGLONG>(now.tv_sec) * 1'000'000'000ull + static_cast<ULONGLONG>(now.tv_nsec);
}

// Seconds east of UTC in force at a moment, from the C library's zone.
long OffsetAt(time_t moment)
{
    tm local{};
    // A moment whose year does not fit in tm has no local form; it is then treated as UTC.
    if (localtime_r(&moment, &local) == nullptr)
        return 0;
    return local.tm_gmtoff;
}

// The unsigned division comes first, so the result rounds down to a whole second even before 1970.
// Tick 0 gives -11,644,473,600.
LONGLONG TicksToUnixSeconds(ULONGLONG ticks)
{
    return static_cast<LONGLONG>(ticks / kTicksPerSecond) - kUnixEpochSeconds;
}

// Shifts a FILETIME by the zone offset (UTC -> local when sign is +1).
bool ShiftByOffset(ULONGLONG ticks, long offsetSeconds, ULONGLONG& shifted)
{
    const LONGLONG delta = static_cast<LONGLONG>(offsetSeconds) * static_cast<LONGLONG>(kTicksPerSecond);
    // Tested before the addition, because a westward shift near 1601 would otherwise wrap below
    // zero to a huge tick count.
    if (delta < 0 && ticks < static_cast<ULONGLONG>(-delta))
        return false;
    // A negative delta relies on unsigned wraparound: 36,000,000,000 ticks (one hour) with an
    // offset of -3600 s come out as 0. The output is written even when the range check below then
    // returns false, so callers must look at the result first.
    shifted = ticks + static_cast<ULONGLONG>(delta);
    return shifted <= kMaxFileTimeTicks;
}

// Splits ticks into whole days since 1601 and the second within the day, then lets chrono turn the
// day into a date. For example 864,000,000,000 ticks are 86,400 s, that is day 1 and second 0:
// Tuesday, 2 January 1601, 00:00. Returns false with out untouched when the top bit is set.
bool TicksToSystemTime(ULONGLONG ticks, SYSTEMTIME& out)
{
    if (ticks > kMaxFileTimeTicks)
        return false;
    const LONGLONG totalSeconds = static_cast<LONGLONG>(ticks / kTicksPerSecond);
    const LONGLONG days = totalSeconds / kSecondsPerDay;
    const LONGLONG secondOfDay = totalSeconds % kSecondsPerDay;
    const std::chrono::sys_days day = std::chrono::sys_days(std::chrono::year_month_day(
                                          std::chrono::year(1601), std::chrono::January, std::chrono::day(1))) +
                                      std::chrono::days(days);
    const std::chrono::year_month_day date(day);
    out.wYear = static_cast<WORD>(static_cast<int>(date.year()));
    out.wMonth = static_cast<WORD>(static_cast<unsigned>(date.month()));
    out.wDay = static_cast<WORD>(static_cast<unsigned>(date.day()));
    // c_encoding counts from Sunday = 0, the same numbering SYSTEMTIME uses.
    out.wDayOfWeek = static_cast<WORD>(std::chrono::weekday(day).c_encoding());
    out.wHour = static_cast<WORD>(secondOfDay / 3600);
    out.wMinute = static_cast<WORD>(secondOfDay / 60 % 60);
    out.wSecond = static_cast<WORD>(secondOfDay % 60);
    // The part below a millisecond is dropped, so a round trip through SYSTEMTIME can lose up to
    // 9,999 ticks.
    out.wMilliseconds = static_cast<WORD>(ticks % kTicksPerSecond / kTicksPerMillisecond);
    return true;
}

// The inverse of TicksToSystemTime. wDayOfWeek is not read, so a wrong weekday does not make the
// call fail. The year limits keep the day count from going negative and the tick count below the
// top bit.
bool SystemTimeToTicks(const SYSTEMTIME& in, ULONGLONG& ticks)
{
    if (in.wYear < 1601 || in.wYear > 30827 || in.wHour > 23 || in.wMinute > 59 || in.wSecond > 59 ||
        in.wMilliseconds > 999)
        return false;
    const std::chrono::year_month_day date(std::chrono::year(in.wYear), std::chrono::month(in.wMonth),
                                           std::chrono::day(in.wDay));
    // ok() knows month lengths and leap years: 29 February 2023 is refused, 29 February 2024
    // passes.
    if (!date.ok())
        return false;
    const LONGLONG days =
        (std::chrono::sys_days(date) - std::chrono::sys_days(std::chrono::year_month_day(
                                           std::chrono::year(1601), std::chrono::January, std::chrono::day(1))))
            .count();
    // days is 64-bit, so the sum is too. 2 January 1601 00:00:01.500 gives 86,401 s and then
    // 864,015,000,000 ticks.
    const LONGLONG seconds = days * kSecondsPerDay + in.wHour * 3600 + in.wMinute * 60 + in.wSecond;
    ticks = static_cast<ULONGLONG>(seconds) * kTicksPerSecond + in.wMilliseconds * kTicksPerMillisecond;
    return true;
}

// Capacity counts UTF-16 units including the terminator and must be at least 1, since capacity - 1
// is unsigned. Longer text is cut, and the terminator is written in either case.
void Fill(WCHAR* target, size_t capacity, const char* text)
{
    const std::u16string wide = platform::Utf8ToUtf16(text != nullptr ? text : "");
    const size_t count = std::min(wide.size(), capacity - 1);
    std::copy_n(wide.begin(), count, target);
    target[count] = u'\0';
}

// The local time just before a switch, in Windows' "day-in-month" form.
SYSTEMTIME RuleDate(time_t switchMoment, long offsetBefore)
{
    // Adding the old offset lets gmtime_r produce the wall clock as it stood before the switch: a
    // switch at 01:00 UTC with 3600 s in force reads 02:00.
    const time_t localBefore = switchMoment + offsetBefore;
    tm broken{};
    gmtime_r(&localBefore, &broken);
    const unsigned daysInMonth = static_cast<unsigned>(
        std::chrono::year_month_day_last(
            std::chrono::year(broken.tm_year + 1900),
            std::chrono::month_day_last(std::chrono::month(static_cast<unsigned>(broken.tm_mon + 1))))
            .day());
    // wYear stays 0, which marks the date as a rule that repeats yearly and not as one fixed day.
    SYSTEMTIME rule{};
    rule.wMonth = static_cast<WORD>(broken.tm_mon + 1);
    rule.wDayOfWeek = static_cast<WORD>(broken.tm_wday);
    // Week 5 means the last such weekday of the month. Day 29 of 31 has no same weekday after it
    // (29 + 7 > 31) and gives 5; day 8 gives (8 - 1) / 7 + 1 = 2.
    rule.wDay =
        static_cast<WORD>(static_cast<unsigned>(broken.tm_mday) + 7 > daysInMonth ? 5 : (broken.tm_mday - 1) / 7 + 1);
    rule.wHour = static_cast<WORD>(broken.tm_hour);
    rule.wMinute = static_cast<WORD>(broken.tm_min);
    rule.wSecond = static_cast<WORD>(broken.tm_sec);
    return rule;
}

// The first second at which the daylight flag differs from its value at `from` (with `from` <
// `to` and the flag known to differ at `to`).
time_t FindSwitch(time_t from, time_t to)
{
    tm probe{};
    localtime_r(&from, &probe);
    const int before = probe.tm_isdst;
    // Bisection that keeps the old flag at from and the other flag at to, so to is the answer once
    // they are one second apart. A range of one day takes about 17 steps. The range must hold a
    // single switch for this to be the first one.
    while (to - from > 1) {
        const time_t middle = from + (to - from) / 2;
        localtime_r(&middle, &probe);
        (probe.tm_isdst == before ? from : to) = middle;
    }
    return to;
}

// Translates MFC's "%#x" (no leading zeros / long form) to glibc's "%-x".
std::string TranslateTimeFormat(const char* format)
{
    std::string out;
    for (const char* p = format; *p != '\0'; ++p) {
        out += *p;
        if (*p != '%' || p[1] == '\0')
            continue;
        // Steps onto the character after the percent sign, so the second half of "%%" is not
        // mistaken for the start of a new specifier.
        ++p;
        if (*p == '#' && p[1] != '\0') {
            ++p;
            // "%#d" becomes "%-d"; for letters not in this list the '#' is just dropped, so "%#x"
            // becomes "%x". *p cannot be the terminator here, which strchr would otherwise report
            // as found.
            if (std::strchr("dHIjmMSUwWyY", *p) != nullptr)
                out += '-';
        }
        out += *p;
    }
    return out;
}

CString FormatTm(const char* format, const tm* broken)
{
    // broken is null when the caller's localtime_r or gmtime_r failed; the text is then empty.
    if (format == nullptr || *format == '\0' || broken == nullptr)
        return CString();
    // A trailing space makes every result non-empty, so 0 from strftime means "too small".
    const std::string pattern = TranslateTimeFormat(format) + " ";
    // Doubles the buffer until the text fits. Text that does not fit in 65,536 bytes ends as an
    // empty string.
    for (size_t size = 128; size <= 65536; size *= 2) {
        std::string text(size, '\0');
        const size_t written = strftime(text.data(), text.size(), pattern.c_str(), broken);
        if (written > 0) {
            // Cuts off the trailing space that was added to the pattern.
            text.resize(written - 1);
            return CString(std::move(text));
        }
    }
    return CString();
}

}  // namespace

// --- tick counts ---------------------------------------------------------------------------

DWORD GetTickCount()
{
    // Keeps the low 32 bits, so the value wraps after about 49.7 days. Subtract two readings as
    // DWORD and compare the difference: from 0xFFFFFFF0 to 0x00000010 is 0x20, or 32 ms.
    return static_cast<DWORD>(GetTickCount64());
}

ULONGLONG GetTickCount64()
{
    return MonotonicNanoseconds() / 1'000'000;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    if (count == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    count->QuadPart = static_cast<LONGLONG>(MonotonicNanoseconds());
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    if (frequency == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Must match the unit QueryPerformanceCounter returns, which is nanoseconds; changing one
    // without the other makes every computed duration wrong.
    frequency->QuadPart = 1'000'000'000;
    return TRUE;
}

// --- wall clock ----------------------------------------------------------------------------

void GetSystemTimeAsFileTime(LPFILETIME time)
{
    if (time != nullptr)
        *time = platform::TimePointToFileTime(platform::CurrentWallTime());
}

void GetSystemTime(LPSYSTEMTIME time)
{
    if (time == nullptr)
        return;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    FileTimeToSystemTime(&now, time);
}

void GetLocalTime(LPSYSTEMTIME time)
{
    if (time == nullptr)
        return;
    FILETIME now;
    FILETIME local;
    GetSystemTimeAsFileTime(&now);
    // If the zone shift would leave the FILETIME range, the UTC time is reported instead of an
    // uninitialised value.
    if (!FileTimeToLocalFileTime(&now, &local))
        local = now;
    FileTimeToSystemTime(&local, time);
}

// --- conversions ---------------------------------------------------------------------------

BOOL SystemTimeToFileTime(const SYSTEMTIME* systemTime, LPFILETIME fileTime)
{
    ULONGLONG ticks = 0;
    // The null tests come first because the last operand dereferences systemTime. On failure
    // *fileTime is left as it was.
    if (systemTime == nullptr || fileTime == nullptr || !SystemTimeToTicks(*systemTime, ticks)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *fileTime = platform::TicksToFileTime(ticks);
    return TRUE;
}

BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime)
{
    if (fileTime == nullptr || systemTime == nullptr ||
        !TicksToSystemTime(platform::FileTimeToTicks(*fileTime), *systemTime)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return TRUE;
}

// Uses the offset in force at the converted moment, not today's, so a July time gets the summer
// offset even when converted in January. The input is read in full before the output is written,
// so both pointers may name the same FILETIME.
BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime)
{
    ULONGLONG local = 0;
    if (fileTime != nullptr && localFileTime != nullptr) {
        const ULONGLONG ticks = platform::FileTimeToTicks(*fileTime);
        if (ShiftByOffset(ticks, OffsetAt(static_cast<time_t>(TicksToUnixSeconds(ticks))), local)) {
            *localFileTime = platform::TicksToFileTime(local);
            return TRUE;
        }
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime)
{
    if (localFileTime != nullptr && fileTime != nullptr) {
        const ULONGLONG localTicks = platform::FileTimeToTicks(*localFileTime);
        const time_t localSeconds = static_cast<time_t>(TicksToUnixSeconds(localTicks));
        // The offset at "local read as UTC" is close; one more step settles it near a switch.
        long offset = OffsetAt(localSeconds);
        // Take a zone going from +1 h to +2 h at 01:00 UTC, and local 01:30 that day. Read as UTC
        // it is past the switch and gives +2 h; 01:30 less 2 h is 23:30 UTC the day before, where
        // +1 h holds, so the result is 00:30 UTC.
        const long settled = OffsetAt(localSeconds - offset);
        offset = settled;
        ULONGLONG utc = 0;
        if (ShiftByOffset(localTicks, -offset, utc)) {
            *fileTime = platform::TicksToFileTime(utc);
            return TRUE;
        }
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

// Returns -1, 0 or 1. A null pointer counts as tick 0. Comparing instead of subtracting avoids
// unsigned wraparound and narrowing to LONG.
LONG CompareFileTime(const FILETIME* first, const FILETIME* second)
{
    const ULONGLONG a = first != nullptr ? platform::FileTimeToTicks(*first) : 0;
    const ULONGLONG b = second != nullptr ? platform::FileTimeToTicks(*second) : 0;
    return (a > b) - (a < b);
}

BOOL SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION* timeZone, const SYSTEMTIME* universalTime,
                                     LPSYSTEMTIME localTime)
{
    // Only the machine's own zone, asked for with NULL, is supported.
    if (timeZone != nullptr) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    FILETIME utc;
    FILETIME local;
    // The helper that fails has already set the last error.
    if (!SystemTimeToFileTime(universalTime, &utc) || !FileTimeToLocalFileTime(&utc, &local))
        return FALSE;
    return FileTimeToSystemTime(&local, localTime);
}

DWORD GetTimeZoneInformation(LPTIME_ZONE_INFORMATION timeZone)
{
    if (timeZone == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return TIME_ZONE_ID_INVALID;
    }
    *timeZone = TIME_ZONE_INFORMATION{};
    // The year examined comes from CurrentWallTime, so an installed time source also decides which
    // year's rules are reported.
    const time_t now = std::chrono::system_clock::to_time_t(platform::CurrentWallTime());
    tm current{};
    localtime_r(&now, &current);

    // Walk the current year a day at a time and find where the daylight flag flips.
    tm janFirst{};
    janFirst.tm_year = current.tm_year;
    janFirst.tm_mday = 1;
    // Starts on 31 December, and the 369 probes run into the first days of the next year. The
    // margin covers local years that begin or end up to a day away from the UTC year.
    const time_t yearStart = timegm(&janFirst) - kSecondsPerDay;
    bool haveStandard = false;
    bool haveDaylight = false;
    tm standard{};
    tm daylight{};
    tm previous{};
    time_t previousMoment = yearStart;
    localtime_r(&previousMoment, &previous);
    for (int step = 0; step <= 368; ++step) {
        const time_t moment = yearStart + step * kSecondsPerDay;
        tm probe{};
        localtime_r(&moment, &probe);
        // Keeps the first standard and the first daylight sample; their offsets and zone names
        // fill the result after the loop.
        if (probe.tm_isdst > 0 && !haveDaylight) {
            daylight = probe;
            haveDaylight = true;
        } else if (probe.tm_isdst == 0 && !haveStandard) {
            standard = probe;
            haveStandard = true;
        }
        // The flag changed between two neighbouring daily probes, so the switch lies within that
        // day and FindSwitch can pin it to the second. If the flag flips the same way twice in the
        // walk, the later date overwrites the earlier one.
        if (step > 0 && (probe.tm_isdst > 0) != (previous.tm_isdst > 0)) {
            const time_t switchMoment = FindSwitch(previousMoment, moment);
            tm before{};
            // The last second before the switch still carries the old offset, which RuleDate needs
            // to express the date in the old local time.
            const time_t lastBefore = switchMoment - 1;
            localtime_r(&lastBefore, &before);
            (probe.tm_isdst > 0 ? timeZone->DaylightDate : timeZone->StandardDate) =
                RuleDate(switchMoment, before.tm_gmtoff);
        }
        previous = probe;
        previousMoment = moment;
    }
    if (!haveStandard)
        standard = current;
    // Windows defines UTC = local + bias in minutes, the opposite sign of tm_gmtoff: 3600 s east
    // gives -60.
    timeZone->Bias = static_cast<LONG>(-standard.tm_gmtoff / 60);
    timeZone->StandardBias = 0;
    Fill(timeZone->StandardName, 32, standard.tm_zone);
    // Without daylight time both switch dates and DaylightBias keep the zeros set at the start,
    // and the standard name is used twice.
    if (!haveDaylight) {
        Fill(timeZone->DaylightName, 32, standard.tm_zone);
        return TIME_ZONE_ID_UNKNOWN;
    }
    // Relative to Bias, not to UTC: 7200 s in summer against 3600 s in winter gives -60.
    timeZone->DaylightBias = static_cast<LONG>(-(daylight.tm_gmtoff - standard.tm_gmtoff) / 60);
    Fill(timeZone->DaylightName, 32, daylight.tm_zone);
    return current.tm_isdst > 0 ? TIME_ZONE_ID_DAYLIGHT : TIME_ZONE_ID_STANDARD;
}

// --- time source and helpers ---------------------------------------------------------------

namespace platform {

// Installs a source for the whole process, or removes it when given an empty one, and returns what
// was installed before so that the caller can put it back.
TimeSource SetTimeSource(TimeSource source)
{
    // Allocated before the lock is taken, which keeps the locked section down to pointer swaps and
    // the flag.
    auto next = source ? std::make_shared<const TimeSource>(std::move(source)) : nullptr;
    TimeSourceHolder& holder = Holder();
    std::shared_ptr<const TimeSource> previous;
    {
        std::lock_guard lock(holder.mutex);
        previous.swap(holder.source);
        holder.source = std::move(next);
        holder.active.store(holder.source != nullptr, std::memory_order_release);
    }
    // Returns a copy because a reader in CurrentWallTime may still be calling the shared object.
    // The old reference is let go here, after the lock has been released.
    return previous ? *previous : TimeSource();
}

WallClock::time_point CurrentWallTime()
{
    TimeSourceHolder& holder = Holder();
    if (!holder.active.load(std::memory_order_acquire))
        return WallClock::now();
    std::shared_ptr<const TimeSource> source;
    {
        std::lock_guard lock(holder.mutex);
        // Copies the pointer under the lock and calls the source outside it. A source may
        // therefore call SetTimeSource itself without deadlock, and one replaced meanwhile lives
        // until this call ends.
        source = holder.source;
    }
    // The source can be removed between the flag test and the lock, hence the second check.
    return source ? (*source)() : WallClock::now();
}

ULONGLONG FileTimeToTicks(const FILETIME& time)
{
    // The cast must come before the shift, since shifting a 32-bit value by 32 is undefined.
    return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

FILETIME TicksToFileTime(ULONGLONG ticks)
{
    return FILETIME{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
}

FILETIME TimePointToFileTime(WallClock::time_point time)
{
    const auto sinceEpoch =
        std::chrono::duration_cast<std::chrono::duration<LONGLONG, std::ratio<1, 10'000'000>>>(time.time_since_epoch());
    const LONGLONG ticks = sinceEpoch.count() + kUnixEpochSeconds * static_cast<LONGLONG>(kTicksPerSecond);
    // Moments before 1601 have no FILETIME and become tick 0.
    return TicksToFileTime(ticks < 0 ? 0 : static_cast<ULONGLONG>(ticks));
}

WallClock::time_point FileTimeToTimePoint(const FILETIME& time)
{
    // Clearing the top bit keeps the cast non-negative. The difference is negative for dates
    // before 1970.
    const LONGLONG ticks = static_cast<LONGLONG>(FileTimeToTicks(time) & kMaxFileTimeTicks) -
                           kUnixEpochSeconds * static_cast<LONGLONG>(kTicksPerSecond);
    return WallClock::time_point(std::chrono::duration_cast<WallClock::duration>(
        std::chrono::duration<LONGLONG, std::ratio<1, 10'000'000>>(ticks)));
}

// Shared by the ScopedFixedTime object and the source it installs, so a reader still inside the
// source keeps a valid clock after the object is gone.
struct ScopedFixedTime::State {
    mutable std::mutex mutex;
    WallClock::time_point now;
};

ScopedFixedTime::ScopedFixedTime(WallClock::time_point utc) : m_state(std::make_shared<State>())
{
    // Set before the source is installed, because another thread may ask for the time at once.
    m_state->now = utc;
    // Captures the shared state and not this, so the installed source keeps working when the
    // object is moved.
    m_previous = SetTimeSource([state = m_state] {
        std::lock_guard lock(state->mutex);
        return state->now;
    });
}

ScopedFixedTime::ScopedFixedTime(const SYSTEMTIME& utc)
    : ScopedFixedTime([&utc] {
          FILETIME fileTime{};
          SystemTimeToFileTime(&utc, &fileTime);
          return FileTimeToTimePoint(fileTime);
      }())
{
}

// Reads the fields as local time and uses the offset in force at that moment, through the same
// two-step search as LocalFileTimeToFileTime.
ScopedFixedTime ScopedFixedTime::FromLocal(const SYSTEMTIME& local)
{
    FILETIME localFileTime{};
    FILETIME utc{};
    SystemTimeToFileTime(&local, &localFileTime);
    LocalFileTimeToFileTime(&localFileTime, &utc);
    return ScopedFixedTime(FileTimeToTimePoint(utc));
}

ScopedFixedTime::ScopedFixedTime(ScopedFixedTime&& other) noexcept
    : m_state(std::move(other.m_state)), m_previous(std::move(other.m_previous)), m_active(other.m_active)
{
    // Only one of the two objects may restore the previous source; without this the moved-from one
    // would do so in its destructor and end the fixed time early.
    other.m_active = false;
}

ScopedFixedTime::~ScopedFixedTime()
{
    if (m_active)
        SetTimeSource(std::move(m_previous));
}

// Takes effect for the next reader, with no new source installed. Like Advance and Now, it must
// not be called on a moved-from object, whose state pointer is null.
void ScopedFixedTime::Set(WallClock::time_point utc)
{
    std::lock_guard lock(m_state->mutex);
    m_state->now = utc;
}

void ScopedFixedTime::Advance(std::chrono::milliseconds step)
{
    std::lock_guard lock(m_state->mutex);
    // A negative step moves the clock back.
    m_state->now += step;
}

WallClock::time_point ScopedFixedTime::Now() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->now;
}

}  // namespace platform

// --- CTimeSpan -----------------------------------------------------------------------------

CTimeSpan::CTimeSpan(LONG days, int hours, int minutes, int seconds)
    : m_span(static_cast<time_t>(days) * kSecondsPerDay + static_cast<time_t>(hours) * 3600 + minutes * 60 + seconds)
{
}

CString CTimeSpan::Format(const char* format) const
{
    CString out;
    if (format == nullptr)
        return out;
    char number[32];
    for (const char* p = format; *p != '\0'; ++p) {
        // Ordinary characters, and a lone percent sign at the end, are copied as they stand.
        if (*p != '%' || p[1] == '\0') {
            out += *p;
            continue;
        }
        switch (*++p) {
        case 'D':
            std::snprintf(number, sizeof number, "%lld", static_cast<long long>(GetDays()));
            break;
        case 'H':
            std::snprintf(number, sizeof number, "%02d", static_cast<int>(GetHours()));
            break;
        case 'M':
            std::snprintf(number, sizeof number, "%02d", static_cast<int>(GetMinutes()));
            break;
        case 'S':
            std::snprintf(number, sizeof number, "%02d", static_cast<int>(GetSeconds()));
            break;
        case '%':
            std::snprintf(number, sizeof number, "%%");
            break;
        // An unknown specifier is put back with its percent sign, so "%Q" prints as "%Q".
        default:
            std::snprintf(number, sizeof number, "%%%c", *p);
            break;
        }
        out += number;
    }
    return out;
}

// --- CTime ---------------------------------------------------------------------------------

CTime::CTime(int year, int month, int day, int hour, int minute, int second, int dst) : m_time(-1)
{
    // Rejected fields leave m_time at -1, the same value mktime returns when it fails, so callers
    // have one value to test for.
    if (!platform::internal::AreLocalTimeFieldsValid(year, month, day, hour, minute, second, 1900))
        return;
    tm broken = platform::internal::MakeBrokenLocalTime(year, month, day, hour, minute, second, dst);
    m_time = mktime(&broken);
}

CTime::CTime(const SYSTEMTIME& localTime, int dst)
    : CTime(localTime.wYear, localTime.wMonth, localTime.wDay, localTime.wHour, localTime.wMinute, localTime.wSecond,
            dst)
{
}

// The fraction of a second is dropped: 1.9 s past the epoch is stored as 1.
CTime::CTime(const FILETIME& fileTime, int /*dst: the moment is already fixed by UTC*/)
    : m_time(static_cast<time_t>(TicksToUnixSeconds(platform::FileTimeToTicks(fileTime))))
{
}

CTime CTime::GetCurrentTime()
{
    // Goes through CurrentWallTime, so a ScopedFixedTime also sets what counts as the current
    // CTime.
    return CTime(
        std::chrono::system_clock::to_time_t(time_point_cast<std::chrono::seconds>(platform::CurrentWallTime())));
}

// Fills the caller's buffer and returns it; returns null when result is null or the moment cannot
// be expressed as a tm.
struct tm* CTime::GetLocalTm(struct tm* result) const
{
    return result != nullptr ? localtime_r(&m_time, result) : nullptr;
}

struct tm* CTime::GetGmtTm(struct tm* result) const
{
    return result != nullptr ? gmtime_r(&m_time, result) : nullptr;
}

namespace {

// Each field getter below runs this conversion again, so code that needs several fields does less
// work with GetLocalTm or GetAsSystemTime.
tm LocalOf(time_t moment)
{
    tm broken{};
    localtime_r(&moment, &broken);
    return broken;
}

}  // namespace

int CTime::GetYear() const
{
    return LocalOf(m_time).tm_year + 1900;
}
int CTime::GetMonth() const
{
    return LocalOf(m_time).tm_mon + 1;
}
int CTime::GetDay() const
{
    return LocalOf(m_time).tm_mday;
}
int CTime::GetHour() const
{
    return LocalOf(m_time).tm_hour;
}
int CTime::GetMinute() const
{
    return LocalOf(m_time).tm_min;
}
int CTime::GetSecond() const
{
    return LocalOf(m_time).tm_sec;
}
int CTime::GetDayOfWeek() const
{
    // Counts from Sunday = 1, unlike SYSTEMTIME, where Sunday is 0.
    return LocalOf(m_time).tm_wday + 1;
}

bool CTime::GetAsSystemTime(SYSTEMTIME& localTime) const
{
    tm broken{};
    // The year range is the one SystemTimeToTicks accepts. On failure localTime is left untouched.
    if (localtime_r(&m_time, &broken) == nullptr || broken.tm_year + 1900 < 1601 || broken.tm_year + 1900 > 30827)
        return false;
    localTime.wYear = static_cast<WORD>(broken.tm_year + 1900);
    localTime.wMonth = static_cast<WORD>(broken.tm_mon + 1);
    localTime.wDayOfWeek = static_cast<WORD>(broken.tm_wday);
    localTime.wDay = static_cast<WORD>(broken.tm_mday);
    localTime.wHour = static_cast<WORD>(broken.tm_hour);
    localTime.wMinute = static_cast<WORD>(broken.tm_min);
    localTime.wSecond = static_cast<WORD>(broken.tm_sec);
    // CTime holds whole seconds, so there is no fraction to report.
    localTime.wMilliseconds = 0;
    return true;
}

CString CTime::Format(const char* format) const
{
    tm broken{};
    // A failed localtime_r passes null on, which FormatTm turns into an empty string.
    return FormatTm(format, localtime_r(&m_time, &broken));
}

CString CTime::FormatGmt(const char* format) const
{
    tm broken{};
    return FormatTm(format, gmtime_r(&m_time, &broken));
}
