#include "proxy/lib/communication/ReadClock.h"

#include <time.h>

namespace {

thread_local int t_clockDepth = 0;
thread_local DWORD t_clockReading = 0;

// Read without the time counter: the monotonic clock of the last scheduler tick.
DWORD ReadCoarseMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return static_cast<DWORD>(static_cast<ULONGLONG>(now.tv_sec) * 1000u +
                              static_cast<ULONGLONG>(now.tv_nsec) / 1'000'000u);
}

}  // namespace

CReadClock::CReadClock()
{
    if (t_clockDepth++ == 0)
        t_clockReading = ReadCoarseMilliseconds();
}

CReadClock::~CReadClock()
{
    --t_clockDepth;
}

DWORD CReadClock::Now()
{
    return t_clockDepth > 0 ? t_clockReading : ReadCoarseMilliseconds();
}
