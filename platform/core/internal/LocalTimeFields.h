// Broken-down local time from calendar fields, shared by the time classes. Any thread; no state.
#pragma once

#include <ctime>

namespace platform::internal {

// True when every field lies in its calendar range and the year is at least minYear.
inline bool AreLocalTimeFieldsValid(int year, int month, int day, int hour, int minute, int second, int minYear)
{
    return year >= minYear && month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour >= 0 && hour <= 23 &&
           minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

// dst < 0 lets mktime decide whether daylight saving applies, 0 says standard time, > 0 daylight time.
inline tm MakeBrokenLocalTime(int year, int month, int day, int hour, int minute, int second, int dst)
{
    tm broken{};
    broken.tm_year = year - 1900;
    broken.tm_mon = month - 1;
    broken.tm_mday = day;
    broken.tm_hour = hour;
    broken.tm_min = minute;
    broken.tm_sec = second;
    broken.tm_isdst = dst < 0 ? -1 : (dst > 0 ? 1 : 0);
    return broken;
}

}  // namespace platform::internal
