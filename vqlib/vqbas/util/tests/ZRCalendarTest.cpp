// Calendar arithmetic in local time under a zone with daylight saving (central Europe, as a
// POSIX TZ rule) and one without, time spans as text, and the clock setter: the setter is
// replaced so that no test sets the machine's clock, and the refusal without CAP_SYS_TIME runs
// in a child that gave up its privileges.
#include "vqlib/vqbas/util/ZRCalendar.h"

#include "platform/core/SystemClock.h"
#include "platform/core/TimeException.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/TestProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Checks calendar functions that depend on the zone of the process, so a test that works with
// local times first puts a zone in force and then builds its moments. Local and Utc turn calendar
// fields into seconds since 1970, one through the zone and one without it, which lets a local
// result be checked against an independent UTC value. ThrownResult turns a thrown time exception
// into a comparable number. The clock tests go through a replaced setter, or through a child
// process without the needed right.
constexpr const char* kCentralEurope = "CET-1CEST,M3.5.0,M10.5.0/3";

// The process's zone for the length of a test.
class ScopedZone {
public:
    // The member sets TZ before the body runs, so tzset already reads the new rule.
    explicit ScopedZone(const char* rule) : m_env("TZ", rule) { ::tzset(); }
    ~ScopedZone() { ::tzset(); }
    ScopedZone(const ScopedZone&) = delete;
    ScopedZone& operator=(const ScopedZone&) = delete;

private:
    kvtest::ScopedEnv m_env;
};

// A local time of the zone in force.
ZRTime Local(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    // The C structure counts years from 1900 and months from 0, hence the two subtractions below.
    tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    // Lets mktime decide whether daylight saving applies. A 0 would read a summer time as standard
    // time and give a moment one hour too late.
    fields.tm_isdst = -1;
    return ::mktime(&fields);
}

ZRTime Utc(int year, int month, int day, int hour = 0, int minute = 0)
{
    // timegm takes the fields as UTC whatever zone is in force, so these values do not depend on
    // ScopedZone.
    tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    return ::timegm(&fields);
}

// The HRESULT of the time exception that the call throws; 0 when it throws none.
template <class Call>
HRESULT ThrownResult(Call call)
{
    try {
        call();
    } catch (CTimeException* error) {
        // The exception is thrown as a pointer. The result must be read before Delete, which
        // releases the object.
        const HRESULT result = error->m_hResult;
        error->Delete();
        return result;
    }
    // 0 differs from E_FAIL, so a call that wrongly throws nothing fails the comparison.
    return 0;
}

}  // namespace

TEST(ZRCalendar, DaylightSavingChangesOfCentralEurope)
{
    // The rule puts standard time one hour ahead of UTC; POSIX writes this with a minus sign.
    // Summer time runs from the last Sunday in March at 02:00, the default hour, to the last
    // Sunday in October at 03:00.
    ScopedZone zone(kCentralEurope);
    // Spring: 2024-03-31 02:00 CET (01:00 UTC). Autumn: the rule's 03:00 built as standard
    // time, 02:00 UTC.
    EXPECT_EQ(Utc(2024, 3, 31, 1), GetDaylightSavingStart(Local(2024, 7, 1)));
    EXPECT_EQ(Utc(2024, 10, 27, 2), GetDaylightSavingEnd(Local(2024, 1, 15)));
    // The last evening of the year still yields the change of its own local year, not that of the
    // next.
    EXPECT_EQ(Utc(2025, 3, 30, 1), GetDaylightSavingStart(Local(2025, 12, 31, 23)));
    EXPECT_EQ(CTime(static_cast<time_t>(Utc(2024, 3, 31, 1))),
              GetDaylightSavingStart(CTime(static_cast<time_t>(Local(2024, 5, 5)))));

    // The expected positions count elapsed time since the start of the day or month, not what a
    // wall clock shows.
    struct Row {
        const char* what;
        ZRTime t;
        int hoursInDay, hourOfDay, minuteOfDay, hourOfMonth, hoursInMonth;
    };
    // On 31 March the hour from 02:00 to 03:00 is skipped, so 04:00 is 3 hours into the day and 30
    // * 24 + 3 = 723 into a month of 743. On 27 October an hour repeats, so 12:00 is 13 hours into
    // the day and 26 * 24 + 13 = 637 into a month of 745. The day after keeps the extra hour: 27 *
    // 24 + 1 + 1 = 650.
    const Row rows[] = {
        {"spring day, 01:30 before the change", Local(2024, 3, 31, 1, 30), 23, 1, 90, 721, 743},
        {"spring day, 04:00", Local(2024, 3, 31, 4), 23, 3, 180, 723, 743},
        {"spring day, 12:00", Local(2024, 3, 31, 12), 23, 11, 660, 731, 743},
        {"after the spring day", Local(2024, 4, 1, 12), 24, 12, 720, 12, 720},
        {"autumn day, 00:30", Local(2024, 10, 27, 0, 30), 25, 0, 30, 624, 745},
        {"autumn day, 12:00", Local(2024, 10, 27, 12), 25, 13, 780, 637, 745},
        {"autumn month, day after", Local(2024, 10, 28, 1), 24, 1, 60, 650, 745},
        {"summer", Local(2024, 6, 15, 10), 24, 10, 600, 346, 720},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.hoursInDay, GetHoursInDay(row.t));
        // Minutes and quarters follow the real length of the day: 23 hours give 1380 minutes and
        // 92 quarters.
        EXPECT_EQ(row.hoursInDay * 60, GetMinutesInDay(row.t));
        EXPECT_EQ(row.hoursInDay * 4, GetQuarterHoursInDay(row.t));
        EXPECT_EQ(row.hourOfDay, GetHourOfDay(row.t));
        EXPECT_EQ(row.minuteOfDay, GetMinuteOfDay(row.t));
        EXPECT_EQ(row.hourOfMonth, GetHourOfMonth(row.t));
        EXPECT_EQ(row.hoursInMonth, GetHoursInMonth(row.t));
        EXPECT_EQ(row.hoursInMonth * 4, GetQuarterHoursInMonth(row.t));
    }
}

TEST(ZRCalendar, ZoneWithoutDaylightSavingHasNoCorrection)
{
    for (const char* rule : {"UTC0", "JST-9"}) {
        SCOPED_TRACE(rule);
        ScopedZone zone(rule);
        // The day on which central Europe changes, taken here in zones whose rules name no summer
        // time.
        const ZRTime t = Local(2024, 3, 31, 12);
        // 0 stands for "no change in this zone", so a caller must test for it before using the
        // result as a moment.
        EXPECT_EQ(0, GetDaylightSavingStart(t));
        EXPECT_EQ(0, GetDaylightSavingEnd(t));
        EXPECT_EQ(24, GetHoursInDay(t));
        EXPECT_EQ(12, GetHourOfDay(t));
        EXPECT_EQ(30 * 24 + 12, GetHourOfMonth(t));
        EXPECT_EQ(744, GetHoursInMonth(t));
    }
}

TEST(ZRCalendar, CuttingDownAndPositions)
{
    ScopedZone zone(kCentralEurope);
    // Second 59 of minute 44 is the last moment of its quarter, so a function that rounded instead
    // of cutting down would give itself away.
    const ZRTime t = Local(2024, 2, 29, 10, 44, 59);
    EXPECT_EQ(Local(2024, 2, 29, 10, 44), TruncateToMinute(t));
    EXPECT_EQ(Local(2024, 2, 29, 10, 30), TruncateToQuarterHour(t));
    EXPECT_EQ(Local(2024, 2, 29, 10), TruncateToHour(t));
    EXPECT_EQ(Local(2024, 2, 29), StartOfDay(t));
    EXPECT_EQ(Local(2024, 2, 1), StartOfMonth(t));
    EXPECT_EQ(Local(2024, 1, 1), StartOfYear(t));
    // Quarters count from 0: minute 44 lies in quarter 2, which starts at minute 30, and is its
    // minute 14.
    EXPECT_EQ(2, GetQuarterOfHour(t));
    EXPECT_EQ(14, GetMinuteOfQuarter(t));
    EXPECT_EQ(44, GetMinuteOfHour(t));
    EXPECT_EQ(44 * 60 + 59, GetSecondOfHour(t));
    // Months and days count from 0 as well: February is 1, and 29 February is 31 + 28 = 59 days
    // into the year.
    EXPECT_EQ(1, GetMonthIndex(t));
    EXPECT_EQ(59, GetDayOfYearIndex(t));
    EXPECT_EQ(28, GetDayOfMonthIndex(t));
    EXPECT_EQ(28 * 24 + 10, GetHourOfMonth(t));
    // Quarters since the start of the month: 28 full days and 10 hours, times 4, plus the 2 full
    // quarters of the running hour.
    EXPECT_EQ((28 * 24 + 10) * 4 + 2, GetQuarterHourOfMonth(t));
    EXPECT_EQ(10 * 4 + 2, GetQuarterHourOfDay(t));
    EXPECT_EQ(CTime(static_cast<time_t>(Local(2024, 2, 29))), StartOfDay(CTime(static_cast<time_t>(t))));

    // Times of 0 or less.
    for (ZRTime none : {ZRTime{0}, ZRTime{-5}}) {
        // These functions answer 0 for such times instead of calculating. In this zone the day
        // holding moment 0 began at -3600, so the plain calculation would give another value.
        EXPECT_EQ(0, StartOfDay(none));
        EXPECT_EQ(0, StartOfMonth(none));
        EXPECT_EQ(0, StartOfYear(none));
        EXPECT_EQ(0, GetHourOfMonth(none));
        EXPECT_EQ(0, GetMinuteOfDay(none));
        EXPECT_EQ(0, GetSecondOfHour(none));
        EXPECT_EQ(0, GetMinuteOfQuarter(none));
    }
}

TEST(ZRCalendar, LengthsWeekdaysAndLeapYears)
{
    ScopedZone zone(kCentralEurope);
    EXPECT_EQ(366, GetDaysInYear(Local(2024, 7, 1)));
    EXPECT_EQ(365, GetDaysInYear(Local(2025, 7, 1)));
    EXPECT_EQ(29, GetDaysInMonth(Local(2024, 2, 10)));
    // 2100 is divisible by 100 but not by 400, so its February has 28 days.
    EXPECT_EQ(28, GetDaysInMonth(Local(2100, 2, 10)));
    EXPECT_EQ(30, GetDaysInMonth(Local(2024, 4, 30)));
    EXPECT_EQ(12, GetMonthsPerYear());
    EXPECT_EQ(60, GetMinutesPerHour());
    EXPECT_EQ(4, GetQuarterHoursPerHour());
    EXPECT_EQ(15, GetMinutesPerQuarterHour());

    // March 2026 starts on a Sunday and has 31 days.
    const ZRTime march = Local(2026, 3, 17);
    // Weekdays count from 1 for Sunday. The Sundays fall on 1, 8, 15, 22 and 29 March, the
    // Wednesdays (4) on 4, 11, 18 and 25.
    EXPECT_EQ(5, CountWeekdayInMonth(march, 1));
    EXPECT_EQ(4, CountWeekdayInMonth(march, 4));
    // The fifth Sunday is 1 + 4 * 7 = 29. A sixth would be day 36, which is why the call below
    // must throw.
    EXPECT_EQ(Local(2026, 3, 29), GetNthWeekdayInMonth(march, 1, 5));
    EXPECT_EQ(Local(2026, 3, 3), GetNthWeekdayInMonth(march, 3, 1));
    // Past the day numbers of a month: the time class's general failure.
    EXPECT_EQ(E_FAIL, ThrownResult([&] { GetNthWeekdayInMonth(march, 1, 6); }));
    // A year before 1970 cannot be built.
    EXPECT_EQ(E_FAIL, ThrownResult([] { CountWeekdayInMonth(Utc(1969, 6, 1), 1); }));

    struct Leap {
        int year;
        bool leap;
    };
    // Covers the century rule: 1900 is no leap year, 2000 is one, and year 0 counts as one because
    // 400 divides it.
    for (const Leap& row : {Leap{2024, true}, Leap{2025, false}, Leap{1900, false}, Leap{2000, true}, Leap{0, true}})
        EXPECT_EQ(row.leap, IsLeapYear(row.year)) << row.year;
    EXPECT_TRUE(IsLeapYearOf(Local(2024, 5, 1)));
    EXPECT_FALSE(IsLeapYearOf(Local(2023, 5, 1)));
    EXPECT_TRUE(IsLeapYearOf(LLONG_MAX));  // no local form: year 0

    EXPECT_DOUBLE_EQ(90.0, MinutesToSeconds(1.5));
    EXPECT_DOUBLE_EQ(7200.0, HoursToSeconds(2));
    EXPECT_DOUBLE_EQ(43200.0, DaysToSeconds(0.5));
    // The two arguments are multiplied: 1 * 2 days of 86400 seconds. SecondsToDaysPer below
    // divides by its second argument in turn, so half a day over 2 gives 0.25.
    EXPECT_DOUBLE_EQ(172800.0, DaysTimesToSeconds(1, 2));
    EXPECT_DOUBLE_EQ(1.5, SecondsToMinutes(90));
    EXPECT_DOUBLE_EQ(2.0, SecondsToHours(7200));
    EXPECT_DOUBLE_EQ(0.5, SecondsToDays(43200));
    EXPECT_DOUBLE_EQ(0.25, SecondsToDaysPer(43200, 2));
}

TEST(ZRCalendar, FormatsTimeSpans)
{
    struct Row {
        int64_t seconds;
        int hoursOnly;
        const char* text;
    };
    // With hoursOnly set the hours run past 24, otherwise whole days are split off: 90000 seconds
    // are 25:00:00 or 1-01:00:00. The sign is dropped, so -3661 reads 1:01:01. INT64_MIN has no
    // positive counterpart in 64 bits, so its size cannot be found by plain negation.
    const Row rows[] = {
        {90000, 1, "25:00:00"},
        {90000, 0, "1-01:00:00"},
        {-3661, 1, "1:01:01"},
        {0, 0, "0-00:00:00"},
        {59, 1, "0:00:59"},
        {INT64_MIN, 1, "2562047788015215:30:08"},
        {10000000000LL, 1, "2777777:46:40"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.text, std::string(FormatTimeSpan(row.seconds, row.hoursOnly))) << row.seconds;
}

TEST(ZRCalendar, ParsesTimeSpansIn64Bits)
{
    struct Row {
        const char* text;
        int64_t seconds;
    };
    // Read from the right as seconds, minutes, hours and days: 1-02:03:04 is 86400 + 7384 = 93784.
    // A single number must fit an int, but the sum is built in 64 bits. One unreadable part makes
    // the whole text 0, so a caller cannot tell bad input from a zero span. The last row comes to
    // 2147483648, one past the int range.
    const Row rows[] = {
        {"1-02:03:04", 93784},
        {" 1 - 02:03:04 ", 93784},
        {"1:02:03:04", 93784},
        {"02:03:04", 7384},
        {"03:04", 184},
        {"42", 42},
        {"-5", -5},
        {"", 0},
        {"abc", 0},
        {"1-02:03", 0},  // a day form needs three numbers after the dash
        {"1-x:03:04", 0},
        {"1:2:x:4", 0},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483648LL},
        {"2147483648", 0},  // outside the int range: unreadable
        {"99999999999999999999", 0},
        {"3000000000:00", 0},
        {"1:3000000000", 0},
        {"2147483647:00:00", 2147483647LL * 3600},
        {"2147483647-23:59:59", 2147483647LL * 86400 + 86399},
        {"24855:03:14:08", 24855LL * 86400 + 3 * 3600 + 14 * 60 + 8},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.seconds, ParseTimeSpan(row.text)) << row.text;
    EXPECT_EQ(0, ParseTimeSpan(nullptr));
}

TEST(ZRCalendar, ClockSetterReceivesTheMoment)
{
    ScopedZone zone(kCentralEurope);
    std::vector<platform::WallClock::time_point> set;
    // The replacement captures this by reference, so the test can change the reply later without
    // installing another setter.
    DWORD answer = ERROR_SUCCESS;
    // Installing a setter hands back the one in force, which has to be put back before the test
    // ends.
    const platform::ClockSetter previous = platform::SetClockSetter([&](platform::WallClock::time_point utc) {
        set.push_back(utc);
        return answer;
    });
    const ZRTime summer = Local(2024, 7, 1, 12, 30);
    EXPECT_TRUE(SetSystemClock(summer));
    EXPECT_TRUE(SetSystemClock(CTime(static_cast<time_t>(Local(2024, 12, 24, 18)))));
    // These three are refused before the setter is reached; the count of 3 further down proves it.
    EXPECT_FALSE(SetSystemClock(0));
    EXPECT_FALSE(SetSystemClock(-1));
    EXPECT_FALSE(SetSystemClock(LLONG_MAX));  // no local form
    // From here the setter is still called but reports an error, which SetSystemClock must pass on
    // as false. That call is the third entry in the list.
    answer = ERROR_PRIVILEGE_NOT_HELD;
    EXPECT_FALSE(SetSystemClock(summer));
    // Restored ahead of the ASSERT, because a failing ASSERT leaves the function and would leave a
    // setter behind that refers to dead locals.
    platform::SetClockSetter(previous);

    ASSERT_EQ(3u, set.size());
    // The setter receives UTC: 12:30 in summer is 10:30, and 18:00 in December is 17:00.
    EXPECT_EQ(Utc(2024, 7, 1, 10, 30), platform::WallClock::to_time_t(set[0]));
    EXPECT_EQ(Utc(2024, 12, 24, 17), platform::WallClock::to_time_t(set[1]));
}

TEST(ZRCalendar, ClockIsNotSetWithoutTheRightToSetIt)
{
    // The real setter, in a child that holds no CAP_SYS_TIME (root gives up its user id, and
    // with it every capability). The child sets "now", so even a wrong answer would not move
    // the clock; it refuses to try at all while the capability is still in force.
    kvtest::ChildProcess child([] {
        // The group goes first, since after giving up the user id the process may no longer change
        // its groups. Setting the real, effective and saved ids together leaves no way back. The
        // exit codes tell the failures apart: 3 here, 4 for a right still held, 1 for a claimed
        // success, 2 for a wrong error code.
        if (::geteuid() == 0 && (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0))
            return 3;
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line)) {
            // The line holds the effective capabilities as a hexadecimal mask after the 7
            // characters of its label, and CAP_SYS_TIME is bit 25.
            if (line.rfind("CapEff:", 0) == 0 && (std::stoull(line.substr(7), nullptr, 16) & (1ull << 25)) != 0)
                return 4;  // CAP_SYS_TIME still effective
        }
        const ZRTime now = ::time(nullptr);
        if (SetSystemClock(now))
            return 1;
        // The caller learns the reason through GetLastError, so a bare false is not enough.
        return GetLastError() == static_cast<DWORD>(ERROR_PRIVILEGE_NOT_HELD) ? 0 : 2;
    });
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(0, child.Wait(std::chrono::seconds(10)));
}
