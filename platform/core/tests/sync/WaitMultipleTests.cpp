/*
 * Checks waiting for several objects at once, as wait-any and as wait-all: which index comes back,
 * what is consumed, how timeouts behave and which arguments are refused. Mostly the objects are
 * auto-reset events and semaphores, because a successful wait uses up their signal; a second wait
 * with timeout 0 then shows whether the first one took it. Tests that need a waiter at work run it
 * on another thread, either a plain std::thread or RunWait, which hands the wait's result back as
 * the thread's exit code.
 */
#include "platform/core/Sync.h"
#include "platform/core/Thread.h"
#include "SyncTestSupport.h"
#include "platform/testing/BlockedThread.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using synctest::kBoundMs;
using synctest::Own;

namespace {

TEST(WaitForMultipleObjects, AnyReturnsTheLowestSignalledIndexAndConsumesOnlyThat)
{
    // Both events are auto-reset and start unset, so whatever is still set after a wait was not
    // taken by it.
    const auto first = Own(CreateEvent(nullptr, FALSE, FALSE, nullptr));
    const auto second = Own(CreateEvent(nullptr, FALSE, FALSE, nullptr));
    const HANDLE both[] = {first.get(), second.get()};

    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_TIMEOUT);
    SetEvent(second.get());
    // Only the second event is set, so the result is its position in the array, 1, added to
    // WAIT_OBJECT_0.
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0 + 1);

    SetEvent(first.get());
    SetEvent(second.get());
    // With both set the lower index wins, and the second event has to keep its signal for the next
    // wait.
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(second.get(), 0), WAIT_OBJECT_0);  // untouched by the wait
}

TEST(WaitForMultipleObjects, AnyWakesWhenAnotherThreadSignals)
{
    const auto first = Own(CreateEvent(nullptr, FALSE, FALSE, nullptr));
    const auto second = Own(CreateSemaphore(nullptr, 0, 1, nullptr));
    const HANDLE both[] = {first.get(), second.get()};
    // The semaphore is released only once this thread sleeps in its wait, so the release is
    // what wakes it.
    const pid_t self = kvtest::KernelThreadId();
    std::thread signaller([&] {
        EXPECT_TRUE(kvtest::WaitUntilBlocked(self));
        ReleaseSemaphore(second.get(), 1, nullptr);
    });
    const synctest::Stopwatch watch;
    // The first event is never set, so the result has to name the semaphore at index 1.
    EXPECT_EQ(WaitForMultipleObjects(2, both, FALSE, kBoundMs), WAIT_OBJECT_0 + 1);
    EXPECT_LT(watch.ElapsedMs(), kBoundMs);
    signaller.join();
}

// Wait-all takes nothing until it can take everything: a set event stays set for others
// while the wait-all is still missing an object.
TEST(WaitForMultipleObjects, AllAcquiresEverythingInOneStepOrNothing)
{
    // Count 1 with maximum 1 lets a release serve as a probe: it fails while the count is still
    // full and would succeed if the wait had taken it.
    const auto semaphore = Own(CreateSemaphore(nullptr, 1, 1, nullptr));
    const auto event = Own(CreateEvent(nullptr, FALSE, FALSE, nullptr));
    const HANDLE both[] = {semaphore.get(), event.get()};

    // The semaphore is available but the event is not, so the wait-all must run out without
    // touching the semaphore.
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 30), WAIT_TIMEOUT);
    LONG previous = -1;
    EXPECT_FALSE(ReleaseSemaphore(semaphore.get(), 1, &previous));  // still full: not consumed

    SetEvent(event.get());
    // For a wait-all, WAIT_OBJECT_0 means that the whole set was acquired. The two waits that
    // follow time out because both signals were used up together.
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(semaphore.get(), 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_TIMEOUT);
}

// Input for one RunWait thread. The handles are borrowed: the test owns them and must keep them
// and the job alive until the thread is done.
struct WaitJob {
    std::vector<HANDLE> handles;
    BOOL waitAll;
};

DWORD WINAPI RunWait(LPVOID parameter)
{
    const auto* job = static_cast<WaitJob*>(parameter);
    // The wait's result becomes the thread's exit code, so the test can read it with
    // GetExitCodeThread once the thread has ended.
    return WaitForMultipleObjects(static_cast<DWORD>(job->handles.size()), job->handles.data(), job->waitAll, kBoundMs);
}

// Thread A waits for all of {E1, E2}, thread B for E1 alone. Setting E1 must go to B even
// though A is waiting for it too; A completes only once it can have both at once.
TEST(WaitForMultipleObjects, AllDoesNotHoldBackObjectsFromOtherWaiters)
{
    const auto e1 = Own(CreateEvent(nullptr, FALSE, FALSE, nullptr));
    const auto e2 = Own(CreateEvent(nullptr, FALSE, FALSE, nullptr));
    WaitJob all{{e1.get(), e2.get()}, TRUE};
    WaitJob justE1{{e1.get()}, FALSE};
    const auto a = Own(CreateThread(nullptr, 0, RunWait, &all, 0, nullptr));
    const auto b = Own(CreateThread(nullptr, 0, RunWait, &justE1, 0, nullptr));

    // It does not matter whether A and B are already waiting. The event stays set until someone
    // takes it, and A cannot take it while E2 is unset, so B is the one that gets it.
    SetEvent(e1.get());
    ASSERT_EQ(WaitForSingleObject(b.get(), kBoundMs), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(a.get(), 50), WAIT_TIMEOUT);
    SetEvent(e2.get());
    EXPECT_EQ(WaitForSingleObject(a.get(), 50), WAIT_TIMEOUT);  // E1 went to B
    // E2 is still set, since A took nothing while E1 was missing. Setting E1 again gives A both at
    // once, and the checks at the end find both used up.
    SetEvent(e1.get());
    ASSERT_EQ(WaitForSingleObject(a.get(), kBoundMs), WAIT_OBJECT_0);

    DWORD result = WAIT_FAILED;
    ASSERT_TRUE(GetExitCodeThread(a.get(), &result));
    EXPECT_EQ(result, WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(e1.get(), 0), WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(e2.get(), 0), WAIT_TIMEOUT);
}

TEST(WaitForMultipleObjects, AllTimesOutAfterItsTimeout)
{
    // One object is ready throughout and the other never is, so the wait has to last its full
    // time: a ready member must not end a wait-all early.
    const auto set = Own(CreateEvent(nullptr, TRUE, TRUE, nullptr));
    const auto unset = Own(CreateEvent(nullptr, TRUE, FALSE, nullptr));
    const HANDLE both[] = {set.get(), unset.get()};
    const synctest::Stopwatch watch;
    EXPECT_EQ(WaitForMultipleObjects(2, both, TRUE, 80), WAIT_TIMEOUT);
    EXPECT_GE(watch.ElapsedMs(), 80);
}

TEST(WaitForMultipleObjects, RejectsBadArguments)
{
    // Manual-reset and set from the start, so a successful wait does not use it up. The two
    // accepted calls at the end can both succeed on this one event.
    const auto event = Own(CreateEvent(nullptr, TRUE, TRUE, nullptr));
    std::vector<HANDLE> tooMany(MAXIMUM_WAIT_OBJECTS + 1, event.get());
    const HANDLE twice[] = {event.get(), event.get()};
    HANDLE closed = CreateEvent(nullptr, TRUE, TRUE, nullptr);
    CloseHandle(closed);
    const HANDLE withClosed[] = {event.get(), closed};

    struct Case {
        const char* what;
        DWORD count;
        const HANDLE* handles;
        BOOL waitAll;
        DWORD error;
    };
    // Each row has one thing wrong. The row with count 0 passes a valid array, for example, so the
    // count alone is the reason for the refusal.
    const Case cases[] = {
        {"no handles", 0, twice, FALSE, ERROR_INVALID_PARAMETER},
        {"null array", 1, nullptr, FALSE, ERROR_INVALID_PARAMETER},
        {"more than 64", MAXIMUM_WAIT_OBJECTS + 1, tooMany.data(), FALSE, ERROR_INVALID_PARAMETER},
        {"same object twice in wait-all", 2, twice, TRUE, ERROR_INVALID_PARAMETER},
        {"a closed handle", 2, withClosed, FALSE, ERROR_INVALID_HANDLE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each row, so that an error code left by the row before cannot satisfy the
        // check.
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(WaitForMultipleObjects(c.count, c.handles, c.waitAll, 0), WAIT_FAILED);
        EXPECT_EQ(GetLastError(), c.error);
    }
    // 64 handles and a repeated handle in wait-any are fine.
    EXPECT_EQ(WaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS, tooMany.data(), FALSE, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForMultipleObjects(2, twice, FALSE, 0), WAIT_OBJECT_0);
}

}  // namespace
