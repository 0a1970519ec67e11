// Checked construction of local times.
#include "platform/core/TimeException.h"

#include <cerrno>
#include <ctime>

CTimeException::~CTimeException() = default;

namespace platform {

CTime MakeLocalTimeChecked(int year, int month, int day, int hour, int minute, int second, int dst, int minYear)
{
    if (year < minYear || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 ||
        minute > 59 || second < 0 || second > 59)
        throw new CTimeException(E_FAIL);
    tm broken{};
    broken.tm_year = year - 1900;
    broken.tm_mon = month - 1;
    broken.tm_mday = day;
    broken.tm_hour = hour;
    broken.tm_min = minute;
    broken.tm_sec = second;
    broken.tm_isdst = dst < 0 ? -1 : (dst > 0 ? 1 : 0);
    errno = 0;
    const time_t moment = ::mktime(&broken);
    if (moment == static_cast<time_t>(-1) && errno != 0)
        throw new CTimeException(E_INVALIDARG);
    return CTime(moment);
}

}  // namespace platform
