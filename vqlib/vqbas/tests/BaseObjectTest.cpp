// Reference-counted objects and scoped locks: destruction by the last Release, refusals that
// change nothing, revival, the object form of CLock, and a reference asked for by another thread
// while the object is being destroyed.
#include "vqlib/vqbas/BaseObject.h"

#include "platform/core/Sync.h"
#include "platform/testing/BlockedThread.h"
#include "platform/testing/loop/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using Base::CLock;
using Base::CObject;

// Counters owned by the test, so nothing of an object is read after it is gone.
struct CTracker {
    std::atomic<int> destroyed{0};
    std::atomic<int> pendingCalls{0};
    std::atomic<BOOL> allowDestroy{TRUE};
};

class CTrackedObject : public CObject {
public:
    CTrackedObject(const char* name, CTracker& tracker) : CObject(name), m_Tracker(tracker) {}
    ~CTrackedObject() override { ++m_Tracker.destroyed; }

protected:
    BOOL OnDestroyPending() override
    {
        ++m_Tracker.pendingCalls;
        return m_Tracker.allowDestroy.load();
    }

private:
    CTracker& m_Tracker;
};

TEST(BaseObject, TheLastReleaseDestroysTheObject)
{
    CTracker tracker;
    auto* object = new CTrackedObject("Tracked", tracker);
    EXPECT_STREQ(object->GetObjectName().GetString(), "Tracked");
    ASSERT_TRUE(object->AddRef("first"));
    ASSERT_TRUE(object->AddRef("second"));
    object->Release("first");
    EXPECT_EQ(tracker.destroyed, 0);
    EXPECT_EQ(object->GetRefCount(), 1);
    object->Release("second");
    EXPECT_EQ(tracker.destroyed, 1);
    EXPECT_EQ(tracker.pendingCalls, 1);
}

TEST(BaseObject, AnEmptyNameBecomesCObject)
{
    CTracker tracker;
    for (const char* name : {static_cast<const char*>(nullptr), ""}) {
        auto* object = new CTrackedObject(name, tracker);
        EXPECT_STREQ(object->GetObjectName().GetString(), "CObject");
        object->AddRef("test");
        object->Release("test");
    }
    EXPECT_EQ(tracker.destroyed, 2);
}

TEST(BaseObject, AReleaseWithoutAddRefChangesNothing)
{
    CTracker tracker;
    auto* object = new CTrackedObject("Fresh", tracker);
    object->Release("stray");
    EXPECT_EQ(tracker.destroyed, 0);
    EXPECT_EQ(tracker.pendingCalls, 0);
    EXPECT_EQ(object->GetRefCount(), 0);
    object->AddRef("test");
    object->Release("test");
    EXPECT_EQ(tracker.destroyed, 1);
}

TEST(BaseObject, ARefusedDestructionKeepsTheObjectRevivable)
{
    CTracker tracker;
    tracker.allowDestroy = FALSE;
    auto* object = new CTrackedObject("Keeper", tracker);
    object->AddRef("a");
    object->Release("a");
    EXPECT_EQ(tracker.pendingCalls, 1);
    EXPECT_EQ(tracker.destroyed, 0);
    // No longer marked as deleting: a new reference is accepted and its release asks again.
    ASSERT_TRUE(object->AddRef("b"));
    tracker.allowDestroy = TRUE;
    object->Release("b");
    EXPECT_EQ(tracker.pendingCalls, 2);
    EXPECT_EQ(tracker.destroyed, 1);
}

TEST(BaseObject, ObjectLockHoldsAReferenceAndTheLockForTheBlock)
{
    CTracker tracker;
    auto* object = new CTrackedObject("Locked", tracker);
    object->AddRef("owner");
    std::atomic<bool> entered{false};
    std::atomic<pid_t> otherId{0};
    kvtest::Signal started;
    std::thread other;
    {
        CLock lock(object, "block");
        EXPECT_TRUE(lock.HoldsObject());
        EXPECT_EQ(object->GetRefCount(), 2);
        other = std::thread([&] {
            otherId = kvtest::KernelThreadId();
            started.Raise();
            object->Lock();
            entered = true;
            object->Unlock();
        });
        // The other thread is asleep at the lock and has not got in while the block holds it.
        EXPECT_TRUE(started.WaitFor());
        EXPECT_TRUE(kvtest::WaitUntilBlocked(otherId));
        EXPECT_FALSE(entered);
    }
    other.join();
    EXPECT_TRUE(entered);
    EXPECT_EQ(object->GetRefCount(), 1);
    object->Release("owner");
    EXPECT_EQ(tracker.destroyed, 1);
}

TEST(BaseObject, ObjectLockKeepsTheObjectAliveAfterItsOwnerLetGo)
{
    CTracker tracker;
    auto* object = new CTrackedObject("Kept", tracker);
    object->AddRef("owner");
    {
        CLock lock(object, "block");
        object->Release("owner");
        EXPECT_EQ(tracker.destroyed, 0);
    }
    EXPECT_EQ(tracker.destroyed, 1);
}

TEST(BaseObject, PlainLockIsLeftOnEveryExitIncludingExceptions)
{
    CRITICAL_SECTION section;
    Base::InitializeSection(&section);
    try {
        CLock lock(&section);
        throw std::runtime_error("leave the block");
    } catch (const std::runtime_error&) {
    }
    std::atomic<bool> entered{false};
    std::thread other([&] {
        if (::TryEnterCriticalSection(&section)) {
            entered = true;
            ::LeaveCriticalSection(&section);
        }
    });
    other.join();
    EXPECT_TRUE(entered);
    Base::DeleteSection(&section);
}

// An object whose destruction waits until the test lets it go on, so another thread can ask
// for a reference in the middle of it.
class CSlowDyingObject : public CObject {
public:
    CSlowDyingObject(HANDLE dying, HANDLE proceed, CTracker& tracker)
        : CObject("SlowDying"), m_hDying(dying), m_hProceed(proceed), m_Tracker(tracker)
    {
    }
    ~CSlowDyingObject() override { ++m_Tracker.destroyed; }

protected:
    BOOL OnDestroyPending() override
    {
        ::SetEvent(m_hDying);
        ::WaitForSingleObject(m_hProceed, 5000);
        return TRUE;
    }

private:
    HANDLE m_hDying;
    HANDLE m_hProceed;
    CTracker& m_Tracker;
};

TEST(BaseObject, NoReferenceIsGivenOutWhileTheObjectIsBeingDestroyed)
{
    HANDLE dying = ::CreateEvent(nullptr, TRUE, FALSE, nullptr);
    HANDLE proceed = ::CreateEvent(nullptr, TRUE, FALSE, nullptr);
    CTracker tracker;
    auto* object = new CSlowDyingObject(dying, proceed, tracker);
    object->AddRef("owner");

    std::thread releaser([&] { object->Release("owner"); });
    ASSERT_EQ(::WaitForSingleObject(dying, 5000), static_cast<DWORD>(WAIT_OBJECT_0));
    // The count is 0 and destruction is decided: the reference is refused instead of being
    // handed out for an object that is deleted a moment later.
    EXPECT_FALSE(object->AddRef("latecomer"));
    {
        CLock lock(object, "latecomer lock");
        EXPECT_FALSE(lock.HoldsObject());
    }
    ::SetEvent(proceed);
    releaser.join();
    EXPECT_EQ(tracker.destroyed, 1);
    ::CloseHandle(dying);
    ::CloseHandle(proceed);
}

TEST(BaseObject, ConcurrentOwnersNeverDestroyAnObjectThatIsStillHeld)
{
    constexpr int kThreads = 8;
    constexpr int kRounds = 2000;
    CTracker tracker;
    auto* object = new CTrackedObject("Shared", tracker);
    object->AddRef("test");
    std::vector<std::thread> owners;
    for (int t = 0; t < kThreads; ++t) {
        owners.emplace_back([object] {
            for (int i = 0; i < kRounds; ++i) {
                if (object->AddRef("owner"))
                    object->Release("owner");
            }
        });
    }
    for (std::thread& owner : owners)
        owner.join();
    EXPECT_EQ(tracker.destroyed, 0);
    EXPECT_EQ(object->GetRefCount(), 1);
    object->Release("test");
    EXPECT_EQ(tracker.destroyed, 1);
}

}  // namespace
