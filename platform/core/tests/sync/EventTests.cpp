/*
 * Exercises events through creation, setting, resetting, waiting and naming, then the failure
 * paths of bad handles and the minimum length of Sleep. Waits with a zero timeout serve as polls
 * of the current state; on an auto-reset event a successful poll also consumes the signal, so the
 * order of the polls matters. The test with several waiters runs real threads and checks that they
 * are asleep in the kernel before it sets the event. Handles are mostly held by Own, while tests
 * about closing use raw handles.
 */
#include "platform/core/Sync.h"
#include "platform/core/Thread.h"
#include "SyncTestSupport.h"
#include "platform/testing/BlockedThread.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

using synctest::kBoundMs;
using synctest::Own;

namespace {

TEST(Event, ManualStaysSignalledAutoIsConsumedByOneWait)
{
    struct Case {
        BOOL manualReset;
        DWORD secondWait;
    };
    // Both kinds give WAIT_OBJECT_0 on the first poll after SetEvent; the second poll tells them
    // apart, as the auto-reset event was already used up by the first.
    for (const Case& c : {Case{TRUE, WAIT_OBJECT_0}, Case{FALSE, WAIT_TIMEOUT}}) {
        SCOPED_TRACE(c.manualReset ? "manual" : "auto");
        const auto event = Own(CreateEvent(nullptr, c.manualReset, FALSE, nullptr));
        ASSERT_NE(event.get(), nullptr);
        EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_TIMEOUT);
        ASSERT_TRUE(SetEvent(event.get()));
        EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_OBJECT_0);
        EXPECT_EQ(WaitForSingleObject(event.get(), 0), c.secondWait);
        ASSERT_TRUE(SetEvent(event.get()));
        // A reset after a set withdraws the signal, so the poll below times out for both kinds.
        ASSERT_TRUE(ResetEvent(event.get()));
        EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_TIMEOUT);
    }
}

TEST(Event, InitiallySignalled)
{
    // The arguments ask for auto-reset and an initial signal, so the first poll succeeds and uses
    // it up.
    const auto event = Own(CreateEvent(nullptr, FALSE, TRUE, nullptr));
    EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(event.get(), 0), WAIT_TIMEOUT);
}

TEST(Event, WaitTimesOutAfterItsTimeout)
{
    const auto event = Own(CreateEvent(nullptr, TRUE, FALSE, nullptr));
    const synctest::Stopwatch watch;
    EXPECT_EQ(WaitForSingleObject(event.get(), 100), WAIT_TIMEOUT);
    EXPECT_GE(watch.ElapsedMs(), 100);
    // The upper bound leaves 1900 ms of slack for a busy machine, yet still catches a wait that
    // hangs on.
    EXPECT_LT(watch.ElapsedMs(), 2000);
}

// Four threads wait; a manual-reset event releases them all at once, an auto-reset event
// exactly one per SetEvent.
TEST(Event, SetReleasesAllWaitersOfManualAndOneWaiterOfAuto)
{
    constexpr int kWaiters = 4;
    for (const BOOL manualReset : {TRUE, FALSE}) {
        SCOPED_TRACE(manualReset ? "manual" : "auto");
        const auto event = Own(CreateEvent(nullptr, manualReset, FALSE, nullptr));
        std::atomic<int> waiting{0};
        std::atomic<int> released{0};
        std::array<std::atomic<pid_t>, kWaiters> ids{};
        std::array<std::atomic<bool>, kWaiters> done{};
        std::vector<std::thread> waiters;
        for (int i = 0; i < kWaiters; ++i) {
            waiters.emplace_back([&, i] {
                // The id is stored before the count goes up, so once waiting reaches 4 the test
                // can use all four ids.
                ids[i] = kvtest::KernelThreadId();
                ++waiting;
                const DWORD result = WaitForSingleObject(event.get(), kBoundMs);
                done[i] = true;  // before the count, which the test watches
                if (result == WAIT_OBJECT_0)
                    ++released;
            });
        }
        // The waiters still in their wait are all asleep there.
        const auto waitersAsleep = [&] {
            for (int i = 0; i < kWaiters; ++i) {
                // A waiter that is done is skipped, since it will not block in the wait again. Its
                // flag is set before released is raised, so a waiter the test has counted is
                // already marked here.
                if (!done[i] && !kvtest::WaitUntilBlocked(ids[i]))
                    return false;
            }
            return true;
        };
        // The count shows that the threads have started, not that they sleep; the check after it
        // covers the gap between the increment and the wait.
        while (waiting < kWaiters)
            std::this_thread::yield();
        EXPECT_TRUE(waitersAsleep());

        ASSERT_TRUE(SetEvent(event.get()));
        if (manualReset) {
            for (auto& waiter : waiters)
                waiter.join();
            EXPECT_EQ(released, kWaiters);
            // These waiters are joined already; the join at the end of the loop body is for the
            // auto-reset case.
            continue;
        }
        // The SetEvent above serves the first pass, and passes 1 to 3 each set the event for the
        // next one: four sets for four waiters.
        for (int expected = 1; expected <= kWaiters; ++expected) {
            const synctest::Stopwatch watch;
            while (released < expected && watch.ElapsedMs() < kBoundMs)
                std::this_thread::yield();
            ASSERT_EQ(released, expected);
            // Nobody else got through on the same SetEvent: the others sleep in their wait again.
            EXPECT_TRUE(waitersAsleep());
            // Counted again now that the rest are known to sleep, which catches a second waiter
            // that got through just after the first count.
            EXPECT_EQ(released, expected);
            if (expected < kWaiters) {
                ASSERT_TRUE(SetEvent(event.get()));
            }
        }
        for (auto& waiter : waiters)
            waiter.join();
    }
}

TEST(Event, NamedEventIsSharedWithinTheProcessWhileAHandleIsOpen)
{
    const auto first = Own(CreateEvent(nullptr, TRUE, FALSE, "kv-test-event"));
    ASSERT_NE(first.get(), nullptr);
    // The last error tells a new event from an existing one, as both return a handle. It must be
    // read before another call changes it.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    {
        // By the Windows rules the reset kind and initial state given here are ignored when the
        // name exists. The result is a second handle to the same event, so a set through one shows
        // through the other.
        const auto second = Own(CreateEvent(nullptr, FALSE, FALSE, "kv-test-event"));
        ASSERT_NE(second.get(), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
        EXPECT_NE(second.get(), first.get());
        ASSERT_TRUE(SetEvent(second.get()));
        EXPECT_EQ(WaitForSingleObject(first.get(), 0), WAIT_OBJECT_0);

        const auto opened = Own(OpenEvent(EVENT_ALL_ACCESS, FALSE, "kv-test-event"));
        ASSERT_NE(opened.get(), nullptr);
        ASSERT_TRUE(ResetEvent(opened.get()));
        EXPECT_EQ(WaitForSingleObject(first.get(), 0), WAIT_TIMEOUT);
    }
    // The name belongs to an event: no other kind of object can take it.
    EXPECT_EQ(CreateMutex(nullptr, FALSE, "kv-test-event"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST(Event, NameIsFreeAgainOnceEveryHandleIsClosed)
{
    // Created signalled, so that the unsignalled state of the later event with the same name
    // proves it is a new object.
    HANDLE event = CreateEvent(nullptr, TRUE, TRUE, "kv-test-transient");
    ASSERT_NE(event, nullptr);
    ASSERT_TRUE(CloseHandle(event));
    // Closing the last handle destroyed the event and freed its name, so there is nothing to open.
    EXPECT_EQ(OpenEvent(EVENT_ALL_ACCESS, FALSE, "kv-test-transient"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    const auto fresh = Own(CreateEvent(nullptr, TRUE, FALSE, "kv-test-transient"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(WaitForSingleObject(fresh.get(), 0), WAIT_TIMEOUT);
}

// A handle that is not an open handle of the right kind fails cleanly in every call.
TEST(Handles, InvalidHandlesFailWithErrorInvalidHandle)
{
    HANDLE closed = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(CloseHandle(closed));
    const auto mutex = Own(CreateMutex(nullptr, FALSE, nullptr));

    struct Case {
        const char* what;
        HANDLE handle;
        bool waitable;  // a valid waitable object of another kind
    };
    const Case cases[] = {
        {"null", nullptr, false},
        {"bogus", reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x12345)), false},
        {"closed", closed, false},
        {"invalid handle value", INVALID_HANDLE_VALUE, false},
        {"mutex used as event", mutex.get(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the last error, so that a value left by the previous case cannot satisfy the
        // check.
        SetLastError(ERROR_SUCCESS);
        EXPECT_FALSE(SetEvent(c.handle));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        EXPECT_FALSE(ResetEvent(c.handle));
        EXPECT_FALSE(ReleaseSemaphore(c.handle, 1, nullptr));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        DWORD code = 0;
        EXPECT_FALSE(GetExitCodeThread(c.handle, &code));
        // The mutex stops here: it is free, so a wait would succeed and take it, and CloseHandle
        // would close a handle that Own still holds.
        if (c.waitable)
            continue;
        SetLastError(ERROR_SUCCESS);
        EXPECT_EQ(WaitForSingleObject(c.handle, 0), WAIT_FAILED);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        EXPECT_FALSE(ReleaseMutex(c.handle));
        EXPECT_FALSE(CloseHandle(c.handle));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    }
}

TEST(Handles, HandleValuesAreNotReusedAfterClose)
{
    HANDLE first = CreateEvent(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(CloseHandle(first));
    const auto second = Own(CreateEvent(nullptr, TRUE, FALSE, nullptr));
    // With a fresh value for the new event, a stale handle fails instead of acting on an unrelated
    // object.
    EXPECT_NE(second.get(), first);
    EXPECT_FALSE(SetEvent(first));
}

TEST(Sleep, SleepsAtLeastTheRequestedTime)
{
    const synctest::Stopwatch watch;
    Sleep(30);
    EXPECT_GE(watch.ElapsedMs(), 30);
    Sleep(0);  // yields
}

}  // namespace
