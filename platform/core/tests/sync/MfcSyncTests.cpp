/*
 * Checks the MFC-style lock classes through their common base: a lock object holds a section,
 * mutex or semaphore until it is unlocked or destroyed, events follow their reset kind, and
 * semaphores respect their maximum. Whether an object is held is probed from a second thread,
 * because the holder of a section or mutex could simply lock it again.
 */
#include "platform/core/Sync.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Lock(timeoutMs) of the object from a thread of its own; unlocks again when it got it.
bool OtherThreadLocks(CSyncObject& object, DWORD timeoutMs = 0)
{
    bool locked = false;
    std::thread([&] {
        // The lock object ends with the lambda and releases what it got on the same thread, so a
        // successful probe leaves the object free.
        CSingleLock lock(&object);
        locked = lock.Lock(timeoutMs) != FALSE;
    }).join();
    return locked;
}

TEST(CSingleLock, HoldsItsObjectUntilUnlockOrEndOfScope)
{
    CCriticalSection section;
    CMutex mutex;
    CSemaphore semaphore(1, 1);
    for (CSyncObject* object : {static_cast<CSyncObject*>(&section), static_cast<CSyncObject*>(&mutex),
                                static_cast<CSyncObject*>(&semaphore)}) {
        {
            CSingleLock lock(object, TRUE);
            EXPECT_TRUE(lock.IsLocked());
            EXPECT_FALSE(OtherThreadLocks(*object, 20));
            EXPECT_TRUE(lock.Unlock());
            EXPECT_FALSE(lock.IsLocked());
            EXPECT_TRUE(OtherThreadLocks(*object));
            // Locked again so that the destructor has something to release.
            EXPECT_TRUE(lock.Lock());
        }
        EXPECT_TRUE(OtherThreadLocks(*object));  // the destructor unlocked it
    }
}

TEST(CEvent, AutoResetIsConsumedByOneLockManualResetStays)
{
    CEvent autoEvent;  // not signalled, auto-reset
    CEvent manualEvent(FALSE, TRUE);
    for (CEvent* event : {&autoEvent, &manualEvent})
        EXPECT_FALSE(event->Lock(0));

    EXPECT_TRUE(autoEvent.SetEvent());
    EXPECT_TRUE(manualEvent.SetEvent());
    EXPECT_TRUE(autoEvent.Lock(0));
    EXPECT_FALSE(autoEvent.Lock(0));
    EXPECT_TRUE(manualEvent.Lock(0));
    EXPECT_TRUE(manualEvent.Lock(0));
    EXPECT_TRUE(manualEvent.ResetEvent());
    EXPECT_FALSE(manualEvent.Lock(0));
}

TEST(CEvent, WakesAThreadWaitingInLock)
{
    CEvent event;
    bool woken = false;
    // Either order works: if SetEvent runs first, the auto-reset event stays signalled until this
    // Lock consumes it.
    std::thread waiter([&] { woken = event.Lock(5000) != FALSE; });
    event.SetEvent();
    waiter.join();
    EXPECT_TRUE(woken);
}

TEST(CSemaphore, UnlockGivesCountsBack)
{
    CSemaphore semaphore(2, 2);
    EXPECT_TRUE(semaphore.Lock(0));
    EXPECT_TRUE(semaphore.Lock(0));
    EXPECT_FALSE(semaphore.Lock(0));
    LONG previous = -1;
    // Both counts are out, so the release goes from 0 to 2 and reports 0 as the previous count.
    EXPECT_TRUE(semaphore.Unlock(2, &previous));
    EXPECT_EQ(previous, 0);
    EXPECT_FALSE(semaphore.Unlock());  // already at its maximum
}

}  // namespace
