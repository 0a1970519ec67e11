// Calendar arithmetic in local time, daylight-saving corrections, time spans and the clock.
#include "vqlib/vqbas/util/ZRCalendar.h"

#include "platform/core/SystemClock.h"
#include "platform/core/TimeException.h"

#include <cctype>
#include <cinttypes>
#include <climits>
#include <cstring>
#include <ctime>
#include <string>

namespace {

constexpr ZRTime kZRSecondsPerMinute = 60;
constexpr ZRTime kZRSecondsPerQuarter = 900;
constexpr ZRTime kZRSecondsPerHour = 3600;
constexpr int64_t kZRSecondsPerDay = 86400;

// The local calendar fields of t; false when t has no local form.
bool ZRCalendarLocal(ZRTime t, tm& fields)
{
    const time_t moment = static_cast<time_t>(t);
    // localtime_r fills the caller's struct instead of the C library's shared buffer, so these
    // functions can run on several threads at once.
    return ::localtime_r(&moment, &fields) != nullptr;
}

// Local fields that must exist (for the functions that build times): without a local form the
// time class's invalid-argument exception.
tm ZRCalendarLocalOrThrow(ZRTime t)
{
    // The exception is thrown as a pointer, so a handler has to catch CTimeException* rather than
    // a reference.
    tm fields{};
    if (!ZRCalendarLocal(t, fields))
        throw new CTimeException(E_INVALIDARG);
    return fields;
}

// With dst at -1 the C library works out for itself whether daylight saving applies to the fields;
// 0 forces them to be read as standard time, which ZRCalendarChange needs.
ZRTime ZRCalendarBuild(int year, int month, int day, int hour, int minute, int second, int dst = -1)
{
    return platform::MakeLocalTimeChecked(year, month, day, hour, minute, second, dst).GetTime();
}

// The month must lie in 1..12, since it indexes the table without a check. February 2024 gives 29,
// February 1900 gives 28.
int ZRCalendarMonthLength(int year, int month)
{
    static constexpr int kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kLengths[month - 1];
}

// The daylight-saving change of the zone's rule for the year of t, built as standard time; 0
// when the zone has none.
ZRTime ZRCalendarChange(ZRTime t, bool start)
{
    // A StandardDate month of 0 is how TIME_ZONE_INFORMATION says that the zone has no daylight
    // saving. Callers therefore test the result for > 0 before they compare with it.
    TIME_ZONE_INFORMATION zone{};
    if (GetTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID || zone.StandardDate.wMonth == 0)
        return 0;
    const SYSTEMTIME& rule = start ? zone.DaylightDate : zone.StandardDate;
    // A rule with a year names one fixed date, so the year of t plays no part here. A rule with
    // year 0 recurs yearly and gives a weekday and its occurrence in the month instead of a day
    // number.
    if (rule.wYear != 0) {
        if (rule.wYear < 1900)
            return 0;
        return ZRCalendarBuild(rule.wYear, rule.wMonth, rule.wDay, rule.wHour, rule.wMinute, rule.wSecond);
    }
    const tm fields = ZRCalendarLocalOrThrow(t);
    const ZRTime firstOfMonth = ZRCalendarBuild(fields.tm_year + 1900, rule.wMonth, 1, 0, 0, 0);
    // The rule counts weekdays from 0 = Sunday, the weekday functions from 1 = Sunday.
    const int weekday = rule.wDayOfWeek + 1;
    int occurrence = rule.wDay;
    // In a recurring rule wDay 5 stands for the last such weekday, even when the month has only
    // four. For the last Sunday of April 2024 the count is 4, so 5 becomes 4 and the date is the
    // 28th; without the cut it would run on into May. CountWeekdayInMonth and GetNthWeekdayInMonth
    // must not ask for the daylight-saving changes themselves, or the calls would never end.
    const int count = CountWeekdayInMonth(firstOfMonth, weekday);
    if (occurrence > count)
        occurrence = count;
    // GetNthWeekdayInMonth gives midnight, so its date is split into fields again and joined with
    // the rule's time of day. In spring that hour can be one the wall clock skips; the explicit 0
    // for dst settles how it is read.
    const tm date = ZRCalendarLocalOrThrow(GetNthWeekdayInMonth(firstOfMonth, weekday, occurrence));
    return ZRCalendarBuild(date.tm_year + 1900, date.tm_mon + 1, date.tm_mday, rule.wHour, rule.wMinute, rule.wSecond,
                           0);
}

// An integer as atoi reads it (blanks, sign, digits), in 64 bits: false when it lies outside
// the int range. A text without digits is 0.
bool ZRSpanAtoi(const std::string& text, int64_t& value)
{
    // Blanks, then one optional sign, then digits; reading stops at the first other character, and
    // whatever follows is ignored. The casts to unsigned char are needed because isspace and
    // isdigit are undefined for negative char values.
    size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        negative = text[at++] == '-';
    int64_t magnitude = 0;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
        magnitude = magnitude * 10 + (text[at++] - '0');
        // Testing inside the loop stops a long run of digits before the 64-bit value can overflow.
        // The limit is one above INT_MAX so that -2147483648 gets through; the final range test
        // then refuses +2147483648.
        if (magnitude > static_cast<int64_t>(INT_MAX) + 1)
            return false;
    }
    value = negative ? -magnitude : magnitude;
    return value >= INT_MIN && value <= INT_MAX;
}

// scanf's "%d" at text[at]: blanks, sign, at least one digit. Advances at.
bool ZRSpanScanInt(const std::string& text, size_t& at, int64_t& value)
{
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    size_t end = at;
    if (end < text.size() && (text[end] == '+' || text[end] == '-'))
        ++end;
    const size_t digits = end;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
        ++end;
    // Unlike ZRSpanAtoi, a missing number is a failure here and not 0. A number outside the int
    // range also fails, but at has then already moved past its digits.
    if (end == digits)
        return false;
    const bool ok = ZRSpanAtoi(text.substr(at, end - at), value);
    at = end;
    return ok;
}

// scanf's "%d:%d:..." with `count` numbers; false unless all were read (and in int range).
bool ZRSpanScan(const std::string& text, int count, int64_t* values)
{
    size_t at = 0;
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            // The colon must stand directly after the number, while blanks may follow it: "1:
            // 02:03" is read, "1 :02:03" is not. Text after the last number is not looked at.
            if (at >= text.size() || text[at] != ':')
                return false;
            ++at;
        }
        if (!ZRSpanScanInt(text, at, values[i]))
            return false;
    }
    return true;
}

std::string ZRSpanTrim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

}  // namespace

// --- cutting times down ------------------------------------------------------------------------

ZRTime TruncateToMinute(ZRTime t)
{
    // The remainder takes the sign of t, so a time before 1970 is moved towards 1970: -30 gives 0,
    // not -60.
    return t - t % kZRSecondsPerMinute;
}

ZRTime TruncateToQuarterHour(ZRTime t)
{
    // The hour is cut off first and the rest rounded down to whole quarters: 5500 gives hour 3600,
    // 1900 / 900 = 2 quarters and so 5400.
    const ZRTime hour = t - t % kZRSecondsPerHour;
    return hour + (t - hour) / kZRSecondsPerQuarter * kZRSecondsPerQuarter;
}

ZRTime TruncateToHour(ZRTime t)
{
    return t - t % kZRSecondsPerHour;
}

ZRTime StartOfDay(ZRTime t)
{
    if (t <= 0)
        return 0;
    // Midnight is built from the date rather than by subtracting the time of day, because on a day
    // with a daylight-saving change the clock reading is not the number of seconds passed.
    const tm fields = ZRCalendarLocalOrThrow(t);
    return ZRCalendarBuild(fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday, 0, 0, 0);
}

ZRTime StartOfMonth(ZRTime t)
{
    if (t <= 0)
        return 0;
    const tm fields = ZRCalendarLocalOrThrow(t);
    return ZRCalendarBuild(fields.tm_year + 1900, fields.tm_mon + 1, 1, 0, 0, 0);
}

ZRTime StartOfYear(ZRTime t)
{
    if (t <= 0)
        return 0;
    const tm fields = ZRCalendarLocalOrThrow(t);
    return ZRCalendarBuild(fields.tm_year + 1900, 1, 1, 0, 0, 0);
}

// --- position of a time ------------------------------------------------------------------------

int GetMonthIndex(ZRTime t)
{
    tm fields{};
    return ZRCalendarLocal(t, fields) ? fields.tm_mon : -1;
}

int GetDayOfYearIndex(ZRTime t)
{
    const tm fields = ZRCalendarLocalOrThrow(t);
    // "%j" writes 001 to 366, and atoi reads decimal despite leading zeros: 29 February is "060"
    // and gives index 59.
    char text[8] = {};
    ::strftime(text, sizeof(text), "%j", &fields);
    return std::atoi(text) - 1;
}

int GetDayOfMonthIndex(ZRTime t)
{
    tm fields{};
    return ZRCalendarLocal(t, fields) ? fields.tm_mday - 1 : -1;
}

int GetHourOfMonth(ZRTime t)
{
    if (t <= 0)
        return 0;
    const tm fields = ZRCalendarLocalOrThrow(t);
    // The wall-clock count, corrected below by the hour that a change earlier in the same month
    // removed or inserted. With changes on the last Sundays of March and October, 31 March 2024
    // 10:00 gives 30 * 24 + 10 - 1 = 729, and 27 October 2024 10:00 gives 26 * 24 + 10 + 1 = 635.
    int hour = (fields.tm_mday - 1) * 24 + fields.tm_hour;
    const ZRTime start = GetDaylightSavingStart(t);
    const ZRTime end = GetDaylightSavingEnd(t);
    const ZRTime month = StartOfMonth(t);
    // Comparing month starts limits the correction to the month of the change. It does not matter
    // which change comes first in the year, so zones of the southern hemisphere work the same way.
    if (end > 0 && month == StartOfMonth(end) && t > end)
        hour += 1;
    else if (start > 0 && month == StartOfMonth(start) && t > start)
        hour -= 1;
    return hour;
}

int GetQuarterHourOfMonth(ZRTime t)
{
    // Day 2 at 01:30 in a month without an earlier change is hour 25 and quarter 2, so 25 * 4 + 2
    // = 102.
    return GetHourOfMonth(t) * 4 + GetQuarterOfHour(t);
}

int GetMinuteOfDay(ZRTime t)
{
    if (t <= 0)
        return 0;
    const tm fields = ZRCalendarLocalOrThrow(t);
    // Same scheme as GetHourOfMonth, limited to the day of the change: 10:30 is minute 630 on a
    // normal day, 570 on the spring change day and 690 on the autumn one.
    int minute = fields.tm_hour * 60 + fields.tm_min;
    const ZRTime start = GetDaylightSavingStart(t);
    const ZRTime end = GetDaylightSavingEnd(t);
    const ZRTime day = StartOfDay(t);
    if (end > 0 && day == StartOfDay(end) && t > end)
        minute += 60;
    else if (start > 0 && day == StartOfDay(start) && t > start)
        minute -= 60;
    return minute;
}

int GetHourOfDay(ZRTime t)
{
    tm fields{};
    if (!ZRCalendarLocal(t, fields))
        return -1;
    const ZRTime start = GetDaylightSavingStart(t);
    const ZRTime end = GetDaylightSavingEnd(t);
    const ZRTime day = StartOfDay(t);
    // Both sides are compared as whole hours, so in zones with whole-hour offsets all times within
    // one hour get the same correction. GetQuarterHourOfDay relies on that when it adds the
    // quarter to four times this value.
    const ZRTime hour = TruncateToHour(t);
    if (start > 0 && day == StartOfDay(start) && hour > TruncateToHour(start))
        return fields.tm_hour - 1;
    if (end > 0 && day == StartOfDay(end) && hour > TruncateToHour(end))
        return fields.tm_hour + 1;
    return fields.tm_hour;
}

int GetQuarterHourOfDay(ZRTime t)
{
    return GetHourOfDay(t) * 4 + GetQuarterOfHour(t);
}

int GetSecondOfHour(ZRTime t)
{
    tm fields{};
    if (t <= 0 || !ZRCalendarLocal(t, fields))
        return 0;
    return fields.tm_min * 60 + fields.tm_sec;
}

int GetMinuteOfHour(ZRTime t)
{
    tm fields{};
    return ZRCalendarLocal(t, fields) ? fields.tm_min : -1;
}

int GetQuarterOfHour(ZRTime t)
{
    // A time without local form arrives as minute -1 and so counts as quarter 0.
    const int minute = GetMinuteOfHour(t);
    if (minute < 15)
        return 0;
    if (minute < 30)
        return 1;
    if (minute < 45)
        return 2;
    return 3;
}

int GetMinuteOfQuarter(ZRTime t)
{
    if (t <= 0)
        return 0;
    // Minute 37 lies in quarter 2 and gives 37 - 30 = 7.
    return GetMinuteOfHour(t) - GetQuarterOfHour(t) * 15;
}

// --- lengths -----------------------------------------------------------------------------------

int GetMonthsPerYear()
{
    return 12;
}

int GetDaysInYear(ZRTime t)
{
    const tm fields = ZRCalendarLocalOrThrow(t);
    // The zero-based index of 31 December plus one: 364 + 1 = 365, or 366 in a leap year.
    return GetDayOfYearIndex(ZRCalendarBuild(fields.tm_year + 1900, 12, 31, 0, 0, 0)) + 1;
}

int GetDaysInMonth(ZRTime t)
{
    const tm fields = ZRCalendarLocalOrThrow(t);
    return ZRCalendarMonthLength(fields.tm_year + 1900, fields.tm_mon + 1);
}

int GetHoursInDay(ZRTime t)
{
    const ZRTime day = StartOfDay(t);
    const ZRTime start = GetDaylightSavingStart(t);
    const ZRTime end = GetDaylightSavingEnd(t);
    // The change is counted as exactly one hour, as in the position functions above; the two sides
    // have to agree, because the minute and quarter-hour lengths are multiples of this result.
    if (start > 0 && day == StartOfDay(start))
        return 23;
    if (end > 0 && day == StartOfDay(end))
        return 25;
    return 24;
}

int GetMinutesInDay(ZRTime t)
{
    return GetHoursInDay(t) * 60;
}

int GetQuarterHoursInDay(ZRTime t)
{
    return GetHoursInDay(t) * 4;
}

int GetHoursInMonth(ZRTime t)
{
    int hours = GetDaysInMonth(t) * 24;
    const ZRTime month = StartOfMonth(t);
    const ZRTime start = GetDaylightSavingStart(t);
    const ZRTime end = GetDaylightSavingEnd(t);
    // The two tests are independent, so changes to and from daylight saving within one month would
    // cancel out. A 31-day month has 744 hours, 743 with the spring change and 745 with the autumn
    // one.
    if (start > 0 && month == StartOfMonth(start))
        hours -= 1;
    if (end > 0 && month == StartOfMonth(end))
        hours += 1;
    return hours;
}

int GetQuarterHoursInMonth(ZRTime t)
{
    return GetHoursInMonth(t) * 4;
}

int GetMinutesPerHour()
{
    return 60;
}

int GetQuarterHoursPerHour()
{
    return 4;
}

int GetMinutesPerQuarterHour()
{
    return 15;
}

// --- weekdays, leap years, daylight saving -----------------------------------------------------

int CountWeekdayInMonth(ZRTime t, int weekday)
{
    const tm fields = ZRCalendarLocalOrThrow(t);
    const int year = fields.tm_year + 1900;
    const int month = fields.tm_mon + 1;
    int count = 0;
    // Every month is tried up to day 31. In a shorter month the date rolls over, 31 April becoming
    // 1 May, and the month test ends the loop. A weekday outside 1..7 matches no day and gives 0.
    for (int day = 1; day <= 31; ++day) {
        const tm date = ZRCalendarLocalOrThrow(ZRCalendarBuild(year, month, day, 0, 0, 0));
        if (date.tm_mon + 1 != month)
            break;
        if (date.tm_wday + 1 == weekday)
            ++count;
    }
    return count;
}

ZRTime GetNthWeekdayInMonth(ZRTime t, int weekday, int n)
{
    const tm fields = ZRCalendarLocalOrThrow(t);
    const int year = fields.tm_year + 1900;
    const int month = fields.tm_mon + 1;
    const tm first = ZRCalendarLocalOrThrow(ZRCalendarBuild(year, month, 1, 0, 0, 0));
    // Days from the 1st to the first such weekday; adding 7 keeps the remainder from going
    // negative. March 2024 began on a Friday (tm_wday 5), so for Sunday (0 - 5 + 7) % 7 = 2 gives
    // the 3rd, and n = 5 gives 3 + 28 = the 31st.
    const int offset = ((weekday - 1) - first.tm_wday + 7) % 7;
    return ZRCalendarBuild(year, month, 1 + offset + 7 * (n - 1), 0, 0, 0);
}

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool IsLeapYearOf(ZRTime t)
{
    tm fields{};
    return IsLeapYear(ZRCalendarLocal(t, fields) ? fields.tm_year + 1900 : 0);
}

ZRTime GetDaylightSavingStart(ZRTime t)
{
    return ZRCalendarChange(t, true);
}

ZRTime GetDaylightSavingEnd(ZRTime t)
{
    return ZRCalendarChange(t, false);
}

// --- conversions -------------------------------------------------------------------------------

double MinutesToSeconds(double minutes)
{
    return minutes * 60;
}

double HoursToSeconds(double hours)
{
    return hours * 60 * 60;
}

double DaysToSeconds(double days)
{
    return days * 60 * 60 * 24;
}

double DaysTimesToSeconds(double days, double factor)
{
    return days * 60 * 60 * 24 * factor;
}

double SecondsToMinutes(double seconds)
{
    return seconds / 60;
}

double SecondsToHours(double seconds)
{
    return seconds / 60 / 60;
}

double SecondsToDays(double seconds)
{
    return seconds / 60 / 60 / 24;
}

double SecondsToDaysPer(double seconds, double factor)
{
    return seconds / 60 / 60 / 24 / factor;
}

// --- time spans and the clock ------------------------------------------------------------------

CString FormatTimeSpan(int64_t seconds, int hoursOnly)
{
    // The magnitude in unsigned arithmetic, so that the most negative value has one too.
    const uint64_t s = seconds < 0 ? 0 - static_cast<uint64_t>(seconds) : static_cast<uint64_t>(seconds);
    const uint64_t h = s / 3600;
    // 3725 seconds give h = 1, m = 62 - 60 = 2 and r = 5, so "1:02:05".
    const uint64_t m = s / 60 - h * 60;
    const uint64_t r = s % 60;
    CString text;
    if (hoursOnly != 0) {
        text.Format("%" PRIu64 ":%02" PRIu64 ":%02" PRIu64, h, m, r);
    } else {
        // The hours beyond whole days: 93784 seconds are 26 hours and 1 day, so "1-02:03:04".
        // ParseTimeSpan reads both forms back, but the sign is lost.
        const uint64_t days = s / static_cast<uint64_t>(kZRSecondsPerDay);
        text.Format("%" PRIu64 "-%02" PRIu64 ":%02" PRIu64 ":%02" PRIu64, days, h - days * 24, m, r);
    }
    return text;
}

int64_t ParseTimeSpan(const char* text)
{
    if (text == nullptr)
        return 0;
    // The number of colons and the presence of a dash choose the form. A dash without any colon is
    // left to the plain-seconds case, where a leading one is a sign: "-90" gives -90.
    const std::string all(text);
    int colons = 0;
    for (char c : all)
        colons += c == ':' ? 1 : 0;
    const size_t dash = all.find('-');
    // Each part fits in an int by the time it gets here, so the 64-bit sum cannot overflow. Parts
    // are not held to their usual range: "90:00" is 5400 seconds.
    const auto total = [](int64_t days, int64_t hours, int64_t minutes, int64_t seconds) {
        return days * kZRSecondsPerDay + hours * 3600 + minutes * 60 + seconds;
    };

    // Days before a dash: "d-h:m:s". A day form without three numbers after the dash ("1-02:03")
    // is unreadable.
    if (dash != std::string::npos && (colons == 1 || colons == 2)) {
        int64_t days = 0;
        int64_t fields[3] = {};
        if (!ZRSpanAtoi(ZRSpanTrim(all.substr(0, dash)), days) ||
            !ZRSpanScan(ZRSpanTrim(all.substr(dash + 1)), 3, fields))
            return 0;
        return total(days, fields[0], fields[1], fields[2]);
    }
    // "d:h:m:s".
    if (colons == 3) {
        int64_t fields[4] = {};
        if (!ZRSpanScan(all, 4, fields))
            return 0;
        return total(fields[0], fields[1], fields[2], fields[3]);
    }
    // "h:m:s", "m:s" or seconds, each part as atoi reads it.
    const size_t colon = all.find(':');
    int64_t first = 0;
    // Without a colon the leading number counts as seconds and any text after it is ignored.
    if (colon == std::string::npos)
        return ZRSpanAtoi(all, first) ? first : 0;
    const std::string left = ZRSpanTrim(all.substr(0, colon));
    const std::string right = ZRSpanTrim(all.substr(colon + 1));
    const size_t second = right.find(':');
    if (!ZRSpanAtoi(left, first))
        return 0;
    // A second colon decides what the first number means: hours in "1:02:30" (3750 seconds),
    // minutes in "2:30" (150 seconds). An empty part counts as 0, so ":30" is 30 seconds.
    if (second != std::string::npos) {
        int64_t minutes = 0;
        int64_t seconds = 0;
        if (!ZRSpanAtoi(right.substr(0, second), minutes) || !ZRSpanAtoi(right.substr(second + 1), seconds))
            return 0;
        return total(0, first, minutes, seconds);
    }
    int64_t seconds = 0;
    if (!ZRSpanAtoi(right, seconds))
        return 0;
    return total(0, 0, first, seconds);
}

bool SetSystemClock(ZRTime t)
{
    if (t <= 0)
        return false;
    tm fields{};
    if (!ZRCalendarLocal(t, fields))
        return false;
    // SetLocalTime takes wall-clock fields, hence the local form of t. A tm counts years from 1900
    // and months from 0, SYSTEMTIME uses the full year and months from 1; both count weekdays from
    // 0 = Sunday.
    SYSTEMTIME local{};
    local.wYear = static_cast<WORD>(fields.tm_year + 1900);
    local.wMonth = static_cast<WORD>(fields.tm_mon + 1);
    local.wDayOfWeek = static_cast<WORD>(fields.tm_wday);
    local.wDay = static_cast<WORD>(fields.tm_mday);
    local.wHour = static_cast<WORD>(fields.tm_hour);
    local.wMinute = static_cast<WORD>(fields.tm_min);
    local.wSecond = static_cast<WORD>(fields.tm_sec);
    local.wMilliseconds = 0;
    // Windows needs its system-time privilege enabled first; Linux has no such step (a system
    // without a Windows version), clock_settime itself asks for CAP_SYS_TIME.
    return SetLocalTime(&local) != FALSE;
}
