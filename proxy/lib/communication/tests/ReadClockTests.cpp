// The reading of the read clock: one for everything done while a read is handled, the clock's
// own outside.
#include "proxy/lib/communication/ReadClock.h"

#include <gtest/gtest.h>

#include <chrono>

#include <time.h>

namespace {

DWORD CoarseMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return static_cast<DWORD>(static_cast<ULONGLONG>(now.tv_sec) * 1000u +
                              static_cast<ULONGLONG>(now.tv_nsec) / 1'000'000u);
}

// Waits until the coarse clock shows a later millisecond than `after` (a scheduler tick).
bool WaitForTheClockToPass(DWORD after)
{
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (CoarseMilliseconds() == after) {
        if (std::chrono::steady_clock::now() > bound)
            return false;
    }
    return true;
}

TEST(ReadClock, AScopeKeepsItsReadingWhileTheClockMovesOnAndNestedScopesShareIt)
{
    DWORD reading = 0;
    {
        CReadClock clock;
        reading = CReadClock::Now();
        ASSERT_TRUE(WaitForTheClockToPass(reading));
        EXPECT_EQ(CReadClock::Now(), reading);
        {
            CReadClock inner;
            EXPECT_EQ(CReadClock::Now(), reading);
        }
        EXPECT_EQ(CReadClock::Now(), reading);
    }
    // Outside a scope: the clock itself.
    const DWORD before = CoarseMilliseconds();
    const DWORD now = CReadClock::Now();
    const DWORD after = CoarseMilliseconds();
    EXPECT_GE(now - reading, 1u);
    EXPECT_LE(now - before, after - before);
}

}  // namespace
