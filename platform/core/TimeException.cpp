// Checked construction of local times.
#include "platform/core/TimeException.h"
#include "platform/core/internal/LocalTimeFields.h"

#include <cerrno>
#include <ctime>

// Builds a CTime in two stages, range check then mktime, so an out-of-range field is refused
// instead of normalised into another date.
CTimeException::~CTimeException() = default;

namespace platform {

CTime MakeLocalTimeChecked(int year, int month, int day, int hour, int minute, int second, int dst, int minYear)
{
    if (!internal::AreLocalTimeFieldsValid(year, month, day, hour, minute, second, minYear))
        throw new CTimeException(E_FAIL);
    tm broken = internal::MakeBrokenLocalTime(year, month, day, hour, minute, second, dst);
    // -1 is also a real result, 1969-12-31 23:59:59 UTC; only errno, cleared first, marks a
    // failure.
    errno = 0;
    const time_t moment = ::mktime(&broken);
    if (moment == static_cast<time_t>(-1) && errno != 0)
        throw new CTimeException(E_INVALIDARG);
    return CTime(moment);
}

}  // namespace platform
