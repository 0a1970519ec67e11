// Calendar arithmetic on time values in local time, for time-slot bookkeeping (values per
// quarter hour, per hour of a month): cutting times down, the position of a time within its
// hour, day or month counting the hour that the daylight-saving change of the local zone
// removes or inserts, the lengths of days, months and years, the weekday rules of the zone's
// changes, unit conversions, time spans as text, and setting the computer's clock.
//
// Times are seconds since 1970-01-01 00:00 UTC (ZRTime); calendar fields are those of the C
// library's local zone (TZ). Each function of times also has a form on CTime. Functions that
// build a time from calendar fields throw the time class's CTimeException* (E_FAIL: a year
// before 1970 or a field out of range; E_INVALIDARG: fields that mktime rejects); for times from
// 1970 on that does not happen. Nothing else throws.
//
// Free functions without shared state; any thread. Each call reads the zone afresh.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Time.h"
#include "platform/core/Types.h"

#include <cstdint>

typedef int64_t ZRTime;

// --- cutting times down (0 or less gives 0 for the last three) --------------------------------
// The first three work on the UTC-based count: right in zones whose offset is whole hours.
ZRTime TruncateToMinute(ZRTime t);
ZRTime TruncateToQuarterHour(ZRTime t);
ZRTime TruncateToHour(ZRTime t);
ZRTime StartOfDay(ZRTime t);    // local midnight
ZRTime StartOfMonth(ZRTime t);  // local midnight of day 1
ZRTime StartOfYear(ZRTime t);   // local midnight of 1 January

// --- position of a time (* gives 0 for a time of 0 or less) -----------------------------------
int GetMonthIndex(ZRTime t);       // 0..11; -1 without local form
int GetDayOfYearIndex(ZRTime t);   // 0..365; throws E_INVALIDARG without local form
int GetDayOfMonthIndex(ZRTime t);  // 0..30; -1 without local form
int GetHourOfMonth(ZRTime t);      // * hours really passed since the month's start
int GetQuarterHourOfMonth(ZRTime t);
int GetMinuteOfDay(ZRTime t);  // * minutes really passed since midnight
int GetHourOfDay(ZRTime t);    // hours really passed since midnight
int GetQuarterHourOfDay(ZRTime t);
int GetSecondOfHour(ZRTime t);     // *
int GetMinuteOfHour(ZRTime t);     // 0..59; -1 without local form
int GetQuarterOfHour(ZRTime t);    // 0..3
int GetMinuteOfQuarter(ZRTime t);  // * 0..14

// --- lengths ----------------------------------------------------------------------------------
int GetMonthsPerYear();
int GetDaysInYear(ZRTime t);
int GetDaysInMonth(ZRTime t);
int GetHoursInDay(ZRTime t);  // 23 on the spring change day, 25 on the autumn one
int GetMinutesInDay(ZRTime t);
int GetQuarterHoursInDay(ZRTime t);
// Days x 24, one less in the month of the change to daylight saving, one more in the month
// of the change back.
int GetHoursInMonth(ZRTime t);
int GetQuarterHoursInMonth(ZRTime t);
int GetMinutesPerHour();
int GetQuarterHoursPerHour();
int GetMinutesPerQuarterHour();

// --- weekdays, leap years, daylight saving ----------------------------------------------------
// Weekdays are 1 = Sunday .. 7 = Saturday.
int CountWeekdayInMonth(ZRTime t, int weekday);
// Local midnight of the n-th such weekday of the month of t (n from 1 to CountWeekdayInMonth;
// a larger n runs on into the next month, as far as the day number allows).
ZRTime GetNthWeekdayInMonth(ZRTime t, int weekday, int n);
bool IsLeapYear(int year);
// The year of t; a time without local form counts as year 0 (a leap year).
bool IsLeapYearOf(ZRTime t);
// The moments the zone switches to daylight saving and back in the year of t, from the zone's
// rules, built as standard time; 0 when the zone has no daylight saving.
ZRTime GetDaylightSavingStart(ZRTime t);
ZRTime GetDaylightSavingEnd(ZRTime t);

// --- conversions (double precision) -----------------------------------------------------------
double MinutesToSeconds(double minutes);
double HoursToSeconds(double hours);
double DaysToSeconds(double days);
double DaysTimesToSeconds(double days, double factor);
double SecondsToMinutes(double seconds);
double SecondsToHours(double seconds);
double SecondsToDays(double seconds);
double SecondsToDaysPer(double seconds, double factor);

// --- time spans and the clock -----------------------------------------------------------------
// The seconds without sign as "h:mm:ss" (hours unbounded) with hoursOnly, else "d-hh:mm:ss".
CString FormatTimeSpan(int64_t seconds, int hoursOnly);
// Reads "d-h:m:s", "d:h:m:s", "h:m:s", "m:s" or plain seconds; computed in 64 bits. 0 for a
// day form that does not give its numbers, and for a number outside the int range.
int64_t ParseTimeSpan(const char* text);
// Sets the computer's clock to t (its local calendar fields, milliseconds 0). False for a time
// of 0 or less, a time without local form, and without the right to set the clock
// (CAP_SYS_TIME); the clock is then unchanged.
bool SetSystemClock(ZRTime t);

// --- the same on CTime ------------------------------------------------------------------------
inline CTime TruncateToMinute(const CTime& t)
{
    return CTime(static_cast<time_t>(TruncateToMinute(ZRTime{t.GetTime()})));
}
inline CTime TruncateToQuarterHour(const CTime& t)
{
    return CTime(static_cast<time_t>(TruncateToQuarterHour(ZRTime{t.GetTime()})));
}
inline CTime TruncateToHour(const CTime& t)
{
    return CTime(static_cast<time_t>(TruncateToHour(ZRTime{t.GetTime()})));
}
inline CTime StartOfDay(const CTime& t)
{
    return CTime(static_cast<time_t>(StartOfDay(ZRTime{t.GetTime()})));
}
inline CTime StartOfMonth(const CTime& t)
{
    return CTime(static_cast<time_t>(StartOfMonth(ZRTime{t.GetTime()})));
}
inline CTime StartOfYear(const CTime& t)
{
    return CTime(static_cast<time_t>(StartOfYear(ZRTime{t.GetTime()})));
}
inline int GetMonthIndex(const CTime& t)
{
    return GetMonthIndex(ZRTime{t.GetTime()});
}
inline int GetDayOfYearIndex(const CTime& t)
{
    return GetDayOfYearIndex(ZRTime{t.GetTime()});
}
inline int GetDayOfMonthIndex(const CTime& t)
{
    return GetDayOfMonthIndex(ZRTime{t.GetTime()});
}
inline int GetHourOfMonth(const CTime& t)
{
    return GetHourOfMonth(ZRTime{t.GetTime()});
}
inline int GetQuarterHourOfMonth(const CTime& t)
{
    return GetQuarterHourOfMonth(ZRTime{t.GetTime()});
}
inline int GetMinuteOfDay(const CTime& t)
{
    return GetMinuteOfDay(ZRTime{t.GetTime()});
}
inline int GetHourOfDay(const CTime& t)
{
    return GetHourOfDay(ZRTime{t.GetTime()});
}
inline int GetQuarterHourOfDay(const CTime& t)
{
    return GetQuarterHourOfDay(ZRTime{t.GetTime()});
}
inline int GetSecondOfHour(const CTime& t)
{
    return GetSecondOfHour(ZRTime{t.GetTime()});
}
inline int GetMinuteOfHour(const CTime& t)
{
    return GetMinuteOfHour(ZRTime{t.GetTime()});
}
inline int GetQuarterOfHour(const CTime& t)
{
    return GetQuarterOfHour(ZRTime{t.GetTime()});
}
inline int GetMinuteOfQuarter(const CTime& t)
{
    return GetMinuteOfQuarter(ZRTime{t.GetTime()});
}
inline int GetDaysInYear(const CTime& t)
{
    return GetDaysInYear(ZRTime{t.GetTime()});
}
inline int GetDaysInMonth(const CTime& t)
{
    return GetDaysInMonth(ZRTime{t.GetTime()});
}
inline int GetHoursInDay(const CTime& t)
{
    return GetHoursInDay(ZRTime{t.GetTime()});
}
inline int GetMinutesInDay(const CTime& t)
{
    return GetMinutesInDay(ZRTime{t.GetTime()});
}
inline int GetQuarterHoursInDay(const CTime& t)
{
    return GetQuarterHoursInDay(ZRTime{t.GetTime()});
}
inline int GetHoursInMonth(const CTime& t)
{
    return GetHoursInMonth(ZRTime{t.GetTime()});
}
inline int GetQuarterHoursInMonth(const CTime& t)
{
    return GetQuarterHoursInMonth(ZRTime{t.GetTime()});
}
inline int CountWeekdayInMonth(const CTime& t, int weekday)
{
    return CountWeekdayInMonth(ZRTime{t.GetTime()}, weekday);
}
inline CTime GetNthWeekdayInMonth(const CTime& t, int weekday, int n)
{
    return CTime(static_cast<time_t>(GetNthWeekdayInMonth(ZRTime{t.GetTime()}, weekday, n)));
}
inline bool IsLeapYearOf(const CTime& t)
{
    return IsLeapYearOf(ZRTime{t.GetTime()});
}
inline CTime GetDaylightSavingStart(const CTime& t)
{
    return CTime(static_cast<time_t>(GetDaylightSavingStart(ZRTime{t.GetTime()})));
}
inline CTime GetDaylightSavingEnd(const CTime& t)
{
    return CTime(static_cast<time_t>(GetDaylightSavingEnd(ZRTime{t.GetTime()})));
}
inline bool SetSystemClock(const CTime& t)
{
    return SetSystemClock(ZRTime{t.GetTime()});
}
