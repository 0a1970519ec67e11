// Win32 time calls: the FILETIME calendar (1601 epoch, leap years, day of week), local time
// through the C library's zone, the zone description, tick counts and the fixed-time hook.
#include "platform/core/Time.h"

#include "TimeZoneFixture.h"

#include <gtest/gtest.h>

#include <thread>

namespace TimeTests {

namespace {

using namespace std::chrono_literals;

// Checks the Win32 time calls against known calendar values, then against a pinned clock and zone,
// so the results depend neither on the machine's date nor on its zone. Expected values are built
// field by field with MakeTime, which leaves wDayOfWeek at 0, and compared through ExpectSameTime.
// Zone and clock are replaced by scoped objects that must outlive the calls they affect and undo
// their change at the end of the block. The tests share process-wide state in this way, so a scope
// left open would leak into the tests that follow.
SYSTEMTIME MakeTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0)
{
    SYSTEMTIME time{};
    time.wYear = static_cast<WORD>(year);
    time.wMonth = static_cast<WORD>(month);
    time.wDay = static_cast<WORD>(day);
    time.wHour = static_cast<WORD>(hour);
    time.wMinute = static_cast<WORD>(minute);
    time.wSecond = static_cast<WORD>(second);
    time.wMilliseconds = static_cast<WORD>(ms);
    return time;
}

// Leaves wDayOfWeek out: expected times carry 0 there, so a test that cares about the weekday
// compares it separately. `what` names the failing case.
void ExpectSameTime(const SYSTEMTIME& actual, const SYSTEMTIME& expected, const char* what)
{
    EXPECT_EQ(actual.wYear, expected.wYear) << what;
    EXPECT_EQ(actual.wMonth, expected.wMonth) << what;
    EXPECT_EQ(actual.wDay, expected.wDay) << what;
    EXPECT_EQ(actual.wHour, expected.wHour) << what;
    EXPECT_EQ(actual.wMinute, expected.wMinute) << what;
    EXPECT_EQ(actual.wSecond, expected.wSecond) << what;
    EXPECT_EQ(actual.wMilliseconds, expected.wMilliseconds) << what;
}

TEST(TimeTest, FileTimeAndSystemTimeRoundTrip)
{
    struct Case {
        const char* what;
        SYSTEMTIME time;
        ULONGLONG ticks;  // 100 ns since 1601-01-01, or 0 when only the round trip is checked
        WORD dayOfWeek;
    };
    const Case cases[] = {
        {"epoch of FILETIME", MakeTime(1601, 1, 1), 0, 1},
        {"Unix epoch", MakeTime(1970, 1, 1), 116444736000000000ull, 4},
        {"1900 is no leap year", MakeTime(1900, 3, 1), 0, 4},
        {"2000 is a leap year", MakeTime(2000, 2, 29, 12, 30, 15, 250), 0, 2},
        {"leap day 2024", MakeTime(2024, 2, 29, 23, 59, 59, 999), 0, 4},
        {"end of a year", MakeTime(2023, 12, 31, 23, 59, 59, 999), 0, 0},
        {"one millisecond after the epoch", MakeTime(1601, 1, 1, 0, 0, 0, 1), 10000, 1},
        {"last representable year", MakeTime(30827, 12, 31, 23, 59, 59, 999), 0, 5},
    };
    for (const Case& c : cases) {
        FILETIME fileTime{};
        ASSERT_TRUE(SystemTimeToFileTime(&c.time, &fileTime)) << c.what;
        // A tick count of 0 means "not checked", but it is also the true count of 1601-01-01, so
        // the cases of that year are compared regardless. One millisecond is 10,000 units of 100
        // ns.
        if (c.ticks != 0 || c.time.wYear == 1601) {
            EXPECT_EQ(platform::FileTimeToTicks(fileTime), c.ticks) << c.what;
        }
        SYSTEMTIME back{};
        ASSERT_TRUE(FileTimeToSystemTime(&fileTime, &back)) << c.what;
        ExpectSameTime(back, c.time, c.what);
        EXPECT_EQ(back.wDayOfWeek, c.dayOfWeek) << c.what;
    }

    // Consecutive days across a leap day are 864'000'000'000 ticks apart.
    FILETIME feb28{};
    FILETIME mar1{};
    const SYSTEMTIME t1 = MakeTime(2024, 2, 28);
    const SYSTEMTIME t2 = MakeTime(2024, 3, 1);
    SystemTimeToFileTime(&t1, &feb28);
    SystemTimeToFileTime(&t2, &mar1);
    // 29 February lies between the two dates, so the distance is two days; without the leap day it
    // would be one.
    EXPECT_EQ(platform::FileTimeToTicks(mar1) - platform::FileTimeToTicks(feb28), 2 * 864000000000ull);
}

TEST(TimeTest, InvalidCalendarValuesAreRefused)
{
    // Each entry breaks one limit: the year just outside 1601 to 30827, a leap day in a common
    // year (1900 divides by 100 but not by 400), a day or month out of range, or a time field one
    // past its maximum.
    const SYSTEMTIME invalid[] = {
        MakeTime(1600, 12, 31),      MakeTime(30828, 1, 1),          MakeTime(2023, 2, 29),
        MakeTime(1900, 2, 29),       MakeTime(2024, 4, 31),          MakeTime(2024, 13, 1),
        MakeTime(2024, 0, 1),        MakeTime(2024, 1, 0),           MakeTime(2024, 1, 1, 24),
        MakeTime(2024, 1, 1, 0, 60), MakeTime(2024, 1, 1, 0, 0, 60), MakeTime(2024, 1, 1, 0, 0, 0, 1000),
    };
    for (const SYSTEMTIME& time : invalid) {
        FILETIME fileTime{};
        // Cleared on each pass, so that the error code seen below cannot be left over from the
        // previous entry.
        SetLastError(0);
        EXPECT_FALSE(SystemTimeToFileTime(&time, &fileTime)) << time.wYear << "-" << time.wMonth << "-" << time.wDay;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    // Read as a signed 64-bit count this value is negative, which the conversion must refuse.
    const FILETIME topBitSet{0, 0x80000000u};
    SYSTEMTIME out{};
    EXPECT_FALSE(FileTimeToSystemTime(&topBitSet, &out));
}

TEST(TimeTest, CompareFileTime)
{
    // The two values are 0x1FFFFFFFF and 0x200000000, one tick apart. The smaller one has the
    // larger low half, so a comparison that ignored the order of the halves would fail.
    const FILETIME low{0xFFFFFFFFu, 1};
    const FILETIME high{0, 2};
    EXPECT_EQ(CompareFileTime(&low, &high), -1);
    EXPECT_EQ(CompareFileTime(&high, &low), 1);
    EXPECT_EQ(CompareFileTime(&low, &low), 0);
}

TEST(TimeTest, LocalTimeFollowsTheZoneAndItsDaylightRules)
{
    kvtest::ScopedTimeZone zone(kvtest::kCentralEurope);
    struct Case {
        const char* what;
        SYSTEMTIME utc;
        SYSTEMTIME local;
    };
    // The change to summer time comes at 01:00 UTC on 31 March 2024: local clocks go from 01:59:59
    // straight to 03:00. Each local time listed occurs once, which the conversion back to UTC
    // needs to have a single answer.
    const Case cases[] = {
        {"winter", MakeTime(2024, 1, 15, 12, 0, 0, 5), MakeTime(2024, 1, 15, 13, 0, 0, 5)},
        {"summer", MakeTime(2024, 7, 1, 12), MakeTime(2024, 7, 1, 14)},
        {"last second of winter time", MakeTime(2024, 3, 31, 0, 59, 59), MakeTime(2024, 3, 31, 1, 59, 59)},
        {"first second of summer time", MakeTime(2024, 3, 31, 1), MakeTime(2024, 3, 31, 3)},
        {"across midnight", MakeTime(2024, 12, 31, 23, 30), MakeTime(2025, 1, 1, 0, 30)},
    };
    for (const Case& c : cases) {
        SYSTEMTIME local{};
        // A null zone argument selects the current zone, here the one set by `zone`.
        ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &c.utc, &local)) << c.what;
        ExpectSameTime(local, c.local, c.what);

        FILETIME localFile{};
        FILETIME utcFile{};
        // The way back starts from the expected local time, not the computed one, so opposite
        // errors in the two directions cannot cancel out.
        SystemTimeToFileTime(&c.local, &localFile);
        ASSERT_TRUE(LocalFileTimeToFileTime(&localFile, &utcFile)) << c.what;
        SYSTEMTIME utc{};
        FileTimeToSystemTime(&utcFile, &utc);
        ExpectSameTime(utc, c.utc, c.what);
    }
}

TEST(TimeTest, TimeZoneInformationDescribesTheRules)
{
    // The return value tells which half of the year is in force now, so the clock is pinned to
    // July for all the zones below.
    const platform::ScopedFixedTime summer(MakeTime(2024, 7, 1, 12));
    {
        kvtest::ScopedTimeZone zone(kvtest::kCentralEurope);
        TIME_ZONE_INFORMATION info{};
        EXPECT_EQ(GetTimeZoneInformation(&info), TIME_ZONE_ID_DAYLIGHT);
        // Biases are minutes to add to local time to get UTC: UTC+1 gives -60, and in summer -60
        // and -60 add up to -120.
        EXPECT_EQ(info.Bias, -60);
        EXPECT_EQ(info.StandardBias, 0);
        EXPECT_EQ(info.DaylightBias, -60);
        EXPECT_EQ(std::u16string(info.StandardName), u"CET");
        EXPECT_EQ(std::u16string(info.DaylightName), u"CEST");
        // Last Sunday of March at 02:00, last Sunday of October at 03:00 (local times).
        EXPECT_EQ(info.DaylightDate.wMonth, 3);
        // In these rule dates wDay is not a day of the month but the occurrence of the weekday in
        // it; 5 stands for the last one.
        EXPECT_EQ(info.DaylightDate.wDay, 5);
        EXPECT_EQ(info.DaylightDate.wDayOfWeek, 0);
        EXPECT_EQ(info.DaylightDate.wHour, 2);
        EXPECT_EQ(info.StandardDate.wMonth, 10);
        EXPECT_EQ(info.StandardDate.wDay, 5);
        EXPECT_EQ(info.StandardDate.wHour, 3);
    }
    {
        kvtest::ScopedTimeZone zone(kvtest::kEasternAustralia);
        TIME_ZONE_INFORMATION info{};
        // South of the equator the daylight period runs across the new year, from October to
        // April, so the same July instant falls in standard time.
        EXPECT_EQ(GetTimeZoneInformation(&info), TIME_ZONE_ID_STANDARD) << "July is winter there";
        EXPECT_EQ(info.Bias, -600);
        EXPECT_EQ(info.DaylightDate.wMonth, 10);
        EXPECT_EQ(info.DaylightDate.wDay, 1);
        EXPECT_EQ(info.StandardDate.wMonth, 4);
        EXPECT_EQ(info.StandardDate.wDay, 1);
        EXPECT_EQ(info.StandardDate.wHour, 3);
    }
    {
        kvtest::ScopedTimeZone zone(kvtest::kUniversal);
        TIME_ZONE_INFORMATION info{};
        // A zone without daylight rules reports "unknown" rather than "standard", and a month of 0
        // marks the transition date as absent.
        EXPECT_EQ(GetTimeZoneInformation(&info), TIME_ZONE_ID_UNKNOWN);
        EXPECT_EQ(info.Bias, 0);
        EXPECT_EQ(info.DaylightBias, 0);
        EXPECT_EQ(info.DaylightDate.wMonth, 0);
    }
    EXPECT_EQ(GetTimeZoneInformation(nullptr), TIME_ZONE_ID_INVALID);
}

TEST(TimeTest, TickCountsAreMonotonicAndAgree)
{
    LARGE_INTEGER frequency{};
    ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
    // At this frequency one count is one nanosecond, which the 29'000'000 below relies on.
    EXPECT_EQ(frequency.QuadPart, 1000000000);

    LARGE_INTEGER counterBefore{};
    QueryPerformanceCounter(&counterBefore);
    const ULONGLONG ticksBefore = GetTickCount64();
    ULONGLONG previous = ticksBefore;
    for (int i = 0; i < 100000; ++i) {
        const ULONGLONG now = GetTickCount64();
        // Equal values are allowed, since many calls fall within the same millisecond.
        ASSERT_GE(now, previous);
        previous = now;
    }
    std::this_thread::sleep_for(30ms);
    LARGE_INTEGER counterAfter{};
    QueryPerformanceCounter(&counterAfter);
    const ULONGLONG elapsedMs = GetTickCount64() - ticksBefore;
    // The sleep lasts at least 30 ms; the lower bound leaves one millisecond for rounding, the
    // upper one leaves room for a busy machine.
    EXPECT_GE(elapsedMs, 29u);
    EXPECT_LT(elapsedMs, 10000u);
    EXPECT_GE(counterAfter.QuadPart - counterBefore.QuadPart, 29'000'000);
    // The 32-bit count is the low half of the 64-bit one.
    const DWORD low = GetTickCount();
    // `low` is read first, so the difference is not negative. The cast drops the high half, which
    // keeps the result right even if the 32-bit count wraps between the reads.
    EXPECT_LE(static_cast<DWORD>(GetTickCount64() - low), 1000u);
}

TEST(TimeTest, FixedTimeDrivesEveryWallClockCall)
{
    kvtest::ScopedTimeZone zone(kvtest::kCentralEurope);
    const SYSTEMTIME fixedUtc = MakeTime(2024, 6, 15, 8, 30, 45, 123);
    const DWORD ticksBefore = GetTickCount();
    {
        platform::ScopedFixedTime fixed(fixedUtc);
        SYSTEMTIME utc{};
        GetSystemTime(&utc);
        ExpectSameTime(utc, fixedUtc, "GetSystemTime");
        EXPECT_EQ(utc.wDayOfWeek, 6);  // a Saturday

        SYSTEMTIME local{};
        GetLocalTime(&local);
        // June is summer time, so 08:30 UTC reads as 10:30 local.
        ExpectSameTime(local, MakeTime(2024, 6, 15, 10, 30, 45, 123), "GetLocalTime");

        FILETIME asFile{};
        FILETIME expectedFile{};
        GetSystemTimeAsFileTime(&asFile);
        SystemTimeToFileTime(&fixedUtc, &expectedFile);
        EXPECT_EQ(CompareFileTime(&asFile, &expectedFile), 0);

        EXPECT_EQ(CTime::GetCurrentTime().Format("%Y-%m-%d %H:%M:%S"), "2024-06-15 10:30:45");

        // Advancing is seen by other threads too.
        fixed.Advance(1877ms);
        // 45.123 s plus 1.877 s is exactly 47.000 s, so the milliseconds must carry into the
        // seconds. Joining at once ends the check before the nested time below replaces this one.
        std::jthread([] {
            SYSTEMTIME seen{};
            GetSystemTime(&seen);
            EXPECT_EQ(seen.wSecond, 47);
            EXPECT_EQ(seen.wMilliseconds, 0);
        }).join();

        {
            // Nested: the inner time wins, given as local time, and the outer one returns.
            auto inner = platform::ScopedFixedTime::FromLocal(MakeTime(2030, 1, 1, 0, 0, 0));
            // January is winter time at UTC+1, so local midnight of 2030 is 23:00 UTC on the last
            // day of 2029.
            GetSystemTime(&utc);
            ExpectSameTime(utc, MakeTime(2029, 12, 31, 23), "FromLocal");
        }
        GetSystemTime(&utc);
        EXPECT_EQ(utc.wYear, 2024);
    }
    // Back on the real clock; the tick count never followed the fixed time.
    SYSTEMTIME now{};
    GetSystemTime(&now);
    EXPECT_GE(now.wYear, 2024);
    const auto drift = platform::CurrentWallTime() - std::chrono::system_clock::now();
    EXPECT_LT(std::chrono::abs(drift), 5s);
    // Real time spent in the test stays below a minute, although the pinned clock jumped by years.
    // Unsigned subtraction also holds across a wrap of the count.
    EXPECT_LT(GetTickCount() - ticksBefore, 60000u);
}

}  // namespace

}  // namespace TimeTests
