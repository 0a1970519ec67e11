/*
 * Tests kernel-style mutexes and semaphores through their handles: recursive ownership,
 * abandonment, waking, names, count limits and handing items to consumers. A mutex belongs to the
 * thread that waited for it, so many checks run a call on a helper thread and compare its result
 * with what the owner sees. A helper that ends while it owns a mutex abandons it, and the next
 * waiter is told so. Waits on other threads are bounded, so a missed wake-up ends in a failed
 * check and not in a hang.
 */
#include "platform/core/Sync.h"
#include "platform/core/Thread.h"
#include "SyncTestSupport.h"
#include "platform/testing/BlockedThread.h"
#include "platform/testing/loop/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

using synctest::kBoundMs;
using synctest::Own;

namespace {

// Runs fn on another thread and returns its result.
DWORD OnOtherThread(const std::function<DWORD()>& fn)
{
    DWORD result = 0;
    // The thread has ended when this returns, so a mutex that fn took and did not release is
    // abandoned by then.
    std::thread([&] { result = fn(); }).join();
    return result;
}

TEST(Mutex, OwnerMayTakeItAgainAndMustReleaseItAsOften)
{
    // Created as owned, which counts as the first level; the two waits below add levels two and
    // three.
    const auto mutex = Own(CreateMutex(nullptr, TRUE, nullptr));
    ASSERT_NE(mutex.get(), nullptr);
    ASSERT_EQ(WaitForSingleObject(mutex.get(), 0), WAIT_OBJECT_0);
    ASSERT_EQ(WaitForSingleObject(mutex.get(), 0), WAIT_OBJECT_0);  // held three times now

    const auto otherTries = [&] { return OnOtherThread([&] { return WaitForSingleObject(mutex.get(), 0); }); };
    // The other thread is refused at depths 3, 2 and 1, and the third release frees the mutex.
    for (int release = 0; release < 3; ++release) {
        EXPECT_EQ(otherTries(), WAIT_TIMEOUT);
        ASSERT_TRUE(ReleaseMutex(mutex.get()));
    }
    EXPECT_FALSE(ReleaseMutex(mutex.get()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));

    // Now free: another thread takes it (and abandons it by ending without releasing).
    EXPECT_EQ(otherTries(), WAIT_OBJECT_0);
    // WAIT_ABANDONED still grants ownership, so a release has to follow.
    EXPECT_EQ(WaitForSingleObject(mutex.get(), 0), WAIT_ABANDONED);
    EXPECT_TRUE(ReleaseMutex(mutex.get()));
}

TEST(Mutex, OnlyTheOwnerMayRelease)
{
    const auto mutex = Own(CreateMutex(nullptr, TRUE, nullptr));
    const DWORD otherRelease = OnOtherThread([&] {
        const BOOL released = ReleaseMutex(mutex.get());
        // The last error is kept per thread, so it must be read here on the thread whose release
        // failed.
        return released ? ERROR_SUCCESS : GetLastError();
    });
    EXPECT_EQ(otherRelease, static_cast<DWORD>(ERROR_NOT_OWNER));
    EXPECT_TRUE(ReleaseMutex(mutex.get()));
}

// Thread procedure that ends while it owns the mutex and hands the wait result back as its exit
// code.
DWORD WINAPI TakeAndReturn(LPVOID mutex)
{
    return WaitForSingleObject(static_cast<HANDLE>(mutex), kBoundMs);
}

// A mutex whose owner thread ends is abandoned: the next waiter gets WAIT_ABANDONED (or
// WAIT_ABANDONED_0 + i) and becomes the owner. Both kinds of thread are covered: threads of
// CreateThread and threads the layer did not start.
TEST(Mutex, OwnerThreadEndingAbandonsIt)
{
    for (const bool layerThread : {true, false}) {
        SCOPED_TRACE(layerThread ? "CreateThread" : "std::thread");
        const auto mutex = Own(CreateMutex(nullptr, FALSE, nullptr));
        if (layerThread) {
            const auto thread = Own(CreateThread(nullptr, 0, TakeAndReturn, mutex.get(), 0, nullptr));
            // A thread handle becomes signalled when its thread ends, so this wait acts as the
            // join, and the exit code is final afterwards.
            ASSERT_EQ(WaitForSingleObject(thread.get(), kBoundMs), WAIT_OBJECT_0);
            DWORD code = 0;
            ASSERT_TRUE(GetExitCodeThread(thread.get(), &code));
            ASSERT_EQ(code, WAIT_OBJECT_0);
        } else {
            std::thread([&] { ASSERT_EQ(WaitForSingleObject(mutex.get(), kBoundMs), WAIT_OBJECT_0); }).join();
        }
        // The event at index 0 is not set, so the result must name index 1, the mutex:
        // WAIT_ABANDONED_0 + 1.
        const auto unset = Own(CreateEvent(nullptr, TRUE, FALSE, nullptr));
        const HANDLE both[] = {unset.get(), mutex.get()};
        EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, kBoundMs), WAIT_ABANDONED_0 + 1);
        // Ownership passed to this thread; after that the mutex is an ordinary mutex again.
        EXPECT_EQ(OnOtherThread([&] { return WaitForSingleObject(mutex.get(), 0); }), WAIT_TIMEOUT);
        EXPECT_TRUE(ReleaseMutex(mutex.get()));
        // WAIT_OBJECT_0 shows that the abandonment is reported once and does not stick to the
        // mutex.
        EXPECT_EQ(WaitForSingleObject(mutex.get(), 0), WAIT_OBJECT_0);
        EXPECT_TRUE(ReleaseMutex(mutex.get()));
    }
}

TEST(Mutex, WaiterIsWokenWhenTheOwnerReleases)
{
    const auto mutex = Own(CreateMutex(nullptr, TRUE, nullptr));
    DWORD waited = WAIT_FAILED;
    std::atomic<pid_t> waiterId{0};
    kvtest::Signal started;
    std::thread waiter([&] {
        // The id is stored before the signal is raised, so the test thread reads a valid id after
        // its wait.
        waiterId = kvtest::KernelThreadId();
        started.Raise();
        waited = WaitForSingleObject(mutex.get(), kBoundMs);
        // Released here so that the waiter does not end as the owner and abandon the mutex.
        ReleaseMutex(mutex.get());
    });
    // Released only once the waiter sleeps in its wait, so the release is what wakes it.
    EXPECT_TRUE(started.WaitFor());
    EXPECT_TRUE(kvtest::WaitUntilBlocked(waiterId));
    EXPECT_TRUE(ReleaseMutex(mutex.get()));
    waiter.join();
    EXPECT_EQ(waited, WAIT_OBJECT_0);
}

TEST(Mutex, ExcludesOtherThreadsUnderContention)
{
    constexpr int kThreads = 8;
    constexpr int kRounds = 2000;
    const auto mutex = Own(CreateMutex(nullptr, FALSE, nullptr));
    long counter = 0;  // plain on purpose: only the mutex protects it
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                // A failed assertion returns from this thread's lambda only; its missing rounds
                // then show in the total, which should be 8 * 2000 = 16000.
                ASSERT_EQ(WaitForSingleObject(mutex.get(), kBoundMs), WAIT_OBJECT_0);
                ++counter;
                ReleaseMutex(mutex.get());
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(counter, kThreads * kRounds);
}

TEST(Mutex, NamedMutexKeepsItsOwnerWhenOpenedAgain)
{
    const auto first = Own(CreateMutex(nullptr, TRUE, "kv-test-mutex"));
    ASSERT_NE(first.get(), nullptr);
    const DWORD fromOther = OnOtherThread([] {
        HANDLE second = CreateMutex(nullptr, TRUE, "kv-test-mutex");  // existing: not made owner
        // Read at once, before the wait or the close can change it.
        const DWORD error = GetLastError();
        // A timeout shows two things: asking for ownership of an existing mutex did not grant it,
        // and the first owner still holds it. Had this thread become the owner, the wait would
        // return WAIT_OBJECT_0.
        const DWORD wait = WaitForSingleObject(second, 0);
        CloseHandle(second);
        return error == ERROR_ALREADY_EXISTS ? wait : WAIT_FAILED;
    });
    EXPECT_EQ(fromOther, WAIT_TIMEOUT);
    EXPECT_TRUE(ReleaseMutex(first.get()));
}

TEST(Semaphore, CountsDownOnWaitAndUpOnReleaseWithinItsMaximum)
{
    // Starts at 2 with a maximum of 3, so two waits succeed and the third finds the count at 0.
    const auto semaphore = Own(CreateSemaphore(nullptr, 2, 3, nullptr));
    ASSERT_NE(semaphore.get(), nullptr);
    EXPECT_EQ(WaitForSingleObject(semaphore.get(), 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(semaphore.get(), 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(semaphore.get(), 0), WAIT_TIMEOUT);

    LONG previous = -1;
    ASSERT_TRUE(ReleaseSemaphore(semaphore.get(), 1, &previous));
    EXPECT_EQ(previous, 0);
    EXPECT_FALSE(ReleaseSemaphore(semaphore.get(), 3, &previous));  // 1 + 3 > 3
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TOO_MANY_POSTS));
    // The refused release added nothing, not even a part: the previous count is still 1, and 1 + 2
    // just reaches the maximum of 3.
    ASSERT_TRUE(ReleaseSemaphore(semaphore.get(), 2, &previous));
    EXPECT_EQ(previous, 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(WaitForSingleObject(semaphore.get(), 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(semaphore.get(), 0), WAIT_TIMEOUT);
}

TEST(Semaphore, RejectsImpossibleCounts)
{
    struct Case {
        LONG initial;
        LONG maximum;
    };
    // In order: a negative initial count, one above the maximum, a maximum of zero and a negative
    // maximum.
    for (const Case& c : {Case{-1, 1}, Case{2, 1}, Case{0, 0}, Case{0, -5}}) {
        SCOPED_TRACE(testing::Message() << c.initial << "/" << c.maximum);
        EXPECT_EQ(CreateSemaphore(nullptr, c.initial, c.maximum, nullptr), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    const auto semaphore = Own(CreateSemaphore(nullptr, 0, 1, nullptr));
    // There is room for one more count, so it is the release count of 0 itself that is refused.
    EXPECT_FALSE(ReleaseSemaphore(semaphore.get(), 0, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// Producers release one count per item; consumers take exactly as many as were released.
TEST(Semaphore, HandsOutEachReleaseToExactlyOneConsumer)
{
    constexpr int kItems = 2000;
    constexpr int kConsumers = 4;
    // The maximum equals the number of items, so the producer can release all 2000 even if no
    // consumer has run yet.
    const auto items = Own(CreateSemaphore(nullptr, 0, kItems, nullptr));
    // Manual-reset, because one SetEvent must end all four consumers.
    const auto done = Own(CreateEvent(nullptr, TRUE, FALSE, nullptr));
    std::atomic<int> consumed{0};
    std::vector<std::thread> consumers;
    for (int c = 0; c < kConsumers; ++c) {
        consumers.emplace_back([&] {
            // The semaphore comes first because the lowest signalled index is reported: items
            // still waiting are taken before the done event, which returns WAIT_OBJECT_0 + 1 and
            // ends the loop.
            const HANDLE both[] = {items.get(), done.get()};
            while (WaitForMultipleObjects(2, both, FALSE, kBoundMs) == WAIT_OBJECT_0)
                ++consumed;
        });
    }
    for (int i = 0; i < kItems; ++i)
        ASSERT_TRUE(ReleaseSemaphore(items.get(), 1, nullptr));
    const synctest::Stopwatch watch;
    // Waits for the items to be taken before done is set, but for no longer than the bound, so a
    // lost item fails the count below.
    while (consumed < kItems && watch.ElapsedMs() < kBoundMs)
        Sleep(1);
    SetEvent(done.get());
    for (auto& consumer : consumers)
        consumer.join();
    EXPECT_EQ(consumed, kItems);
    // Together with the exact count this shows that no release was left over.
    EXPECT_EQ(WaitForSingleObject(items.get(), 0), WAIT_TIMEOUT);
}

}  // namespace
