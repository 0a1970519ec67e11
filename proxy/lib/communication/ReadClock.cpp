/*
 * Reads the coarse clock and keeps one reading per thread while scopes are open.
 */
#include "proxy/lib/communication/ReadClock.h"

#include <time.h>

[[gnu::hot]] DWORD CReadClock::ReadCoarseMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    // The cast keeps the low 32 bits, so readings wrap after about 49.7 days.
    return static_cast<DWORD>(static_cast<ULONGLONG>(now.tv_sec) * 1000u +
                              static_cast<ULONGLONG>(now.tv_nsec) / 1'000'000u);
}

[[gnu::hot]] CReadClock::CReadClock()
{
    if (t_clockDepth++ == 0)
        t_clockReading = ReadCoarseMilliseconds();
}

[[gnu::hot]] CReadClock::~CReadClock()
{
    --t_clockDepth;
}
