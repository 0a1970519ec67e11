/*
 * Checks mutual exclusion, re-entry and timed locking of the critical section API and its two
 * wrappers. Ownership belongs to a thread, so the tests hold the section on the test thread and
 * probe it from a short-lived second thread, which is joined before its result is read. A
 * contention test adds a plain counter that comes out exact only if the guard excludes the other
 * threads.
 */
#include "platform/core/Sync.h"
#include "SyncTestSupport.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

// TryEnter from a thread of its own; leaves again at once when it got in.
bool OtherThreadGetsIn(CRITICAL_SECTION& section)
{
    bool entered = false;
    // The probe needs its own thread, because the owner's TryEnter would succeed as a re-entry.
    std::thread([&] {
        entered = TryEnterCriticalSection(&section) != FALSE;
        if (entered)
            LeaveCriticalSection(&section);
    }).join();
    return entered;
}

class CriticalSectionTest : public testing::Test {
protected:
    CriticalSectionTest() { InitializeCriticalSection(&m_section); }
    ~CriticalSectionTest() override { DeleteCriticalSection(&m_section); }

    CRITICAL_SECTION m_section;
};

TEST_F(CriticalSectionTest, OwnerReentersAndOthersWaitUntilEveryEnterIsLeft)
{
    EnterCriticalSection(&m_section);
    EXPECT_TRUE(TryEnterCriticalSection(&m_section));
    EnterCriticalSection(&m_section);  // three levels
    // The probe fails at depths 3, 2 and 1; it gets in only after the third leave.
    for (int level = 3; level > 0; --level) {
        EXPECT_FALSE(OtherThreadGetsIn(m_section)) << "level " << level;
        LeaveCriticalSection(&m_section);
    }
    EXPECT_TRUE(OtherThreadGetsIn(m_section));
}

TEST_F(CriticalSectionTest, GuardLeavesAtEndOfScope)
{
    {
        platform::CriticalSectionGuard guard(m_section);
        EXPECT_FALSE(OtherThreadGetsIn(m_section));
    }
    EXPECT_TRUE(OtherThreadGetsIn(m_section));
}

TEST_F(CriticalSectionTest, ProtectsAPlainCounterFromEightThreads)
{
    constexpr int kThreads = 8;
    constexpr int kRounds = 100000;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                platform::CriticalSectionGuard guard(m_section);
                // This is a plain read-modify-write, so two threads inside at once could lose an
                // update and leave the total below 8 * 100000 = 800000.
                ++counter;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(counter, static_cast<long>(kThreads) * kRounds);
}

TEST(CriticalSection, SpinCountIsAcceptedAndTheSectionWorks)
{
    CRITICAL_SECTION section;
    ASSERT_TRUE(InitializeCriticalSectionAndSpinCount(&section, 4000));
    EXPECT_EQ(section.SpinCount, 4000u);
    EnterCriticalSection(&section);
    EXPECT_FALSE(OtherThreadGetsIn(section));
    LeaveCriticalSection(&section);
    DeleteCriticalSection(&section);
}

TEST(CCriticalSection, TimedLockGivesUpWhileAnotherThreadHoldsIt)
{
    CCriticalSection section;
    ASSERT_TRUE(section.Lock());
    BOOL gotIt = TRUE;
    long long waitedMs = 0;
    // The lock is held by the test thread, so this thread has to wait out its 50 ms; gotIt starts
    // as TRUE so that a FALSE must come from Lock.
    std::thread([&] {
        const synctest::Stopwatch watch;
        gotIt = section.Lock(50);
        waitedMs = watch.ElapsedMs();
    }).join();
    EXPECT_FALSE(gotIt);
    EXPECT_GE(waitedMs, 50);
    EXPECT_TRUE(section.Unlock());
    std::thread([&] {
        gotIt = section.Lock(50);
        // Unlock runs on the thread that locked, before that thread ends.
        section.Unlock();
    }).join();
    EXPECT_TRUE(gotIt);
}

}  // namespace
