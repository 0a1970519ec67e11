// Worker threads: a stop through the stop event ends within its bound, a Run that ignores its
// stop is left detached (never killed) and reported as active until it really ends, the thread
// carries its name, and IsActive follows Run.
#include "vqlib/vqbas/BaseThread.h"

#include "platform/core/Sync.h"
#include "platform/core/Thread.h"
#include "platform/testing/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>

namespace BaseThreadTest {

namespace {

using namespace std::chrono_literals;

// Waits for its stop event, as every worker of the system does.
class CStoppableThread : public Base::CThread {
public:
    DWORD Run() override
    {
        m_Name = platform::GetCurrentThreadName();
        ::WaitForSingleObject(GetStopEvent(), INFINITE);
        return 7;
    }
    std::string m_Name;
};

// Ignores its stop event; ends only when the test releases it.
class CStubbornThread : public Base::CThread {
public:
    CStubbornThread() : m_hRelease(::CreateEvent(nullptr, TRUE, FALSE, nullptr)) {}
    ~CStubbornThread() override { ::CloseHandle(m_hRelease); }
    DWORD Run() override
    {
        ::WaitForSingleObject(m_hRelease, 10000);
        m_Finished = true;
        return 0;
    }
    HANDLE m_hRelease;
    std::atomic<bool> m_Finished{false};
};

class CQuickThread : public Base::CThread {
public:
    DWORD Run() override { return 3; }
};

TEST(BaseThread, StopsThroughItsStopEventWellWithinTheBound)
{
    CStoppableThread thread;
    ASSERT_TRUE(thread.Start("VqbasWorker"));
    EXPECT_TRUE(thread.IsActive());
    EXPECT_NE(thread.GetThreadID(), 0u);
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_TRUE(thread.Stop(5000));
    EXPECT_LT(std::chrono::steady_clock::now() - begin, 1s);
    EXPECT_FALSE(thread.IsActive());
    EXPECT_EQ(thread.GetThreadID(), 0u);
    EXPECT_EQ(thread.m_Name, "VqbasWorker");
}

TEST(BaseThread, CanBeStartedAgainAfterItsStop)
{
    CStoppableThread thread;
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(thread.Start(nullptr)) << round;
        EXPECT_TRUE(thread.Stop(5000));
    }
    EXPECT_TRUE(thread.GetThreadName().IsEmpty());
}

TEST(BaseThread, LongNamesAreCutToWhatTheSystemKeeps)
{
    CStoppableThread thread;
    ASSERT_TRUE(thread.Start("RS232Reader COM12"));
    ASSERT_TRUE(thread.Stop(5000));
    EXPECT_EQ(thread.m_Name, std::string("RS232Reader COM12").substr(0, 15));
    EXPECT_STREQ(thread.GetThreadName().GetString(), "RS232Reader COM12");
}

TEST(BaseThread, IsInactiveOnceRunHasReturnedEvenBeforeTheWait)
{
    CQuickThread thread;
    ASSERT_TRUE(thread.Start("Quick"));
    kvtest::WaitUntil([&] { return !thread.IsActive(); }, 5s);
    EXPECT_FALSE(thread.IsActive());
    // Run has returned; the thread itself may still be on its way out, so the wait gets a bound.
    EXPECT_TRUE(thread.WaitForStop(5000));
}

TEST(BaseThread, WaitForStopWithoutAThreadSucceeds)
{
    CQuickThread thread;
    EXPECT_TRUE(thread.WaitForStop(0));
    EXPECT_FALSE(thread.IsActive());
}

TEST(BaseThread, AThreadThatIgnoresItsStopIsLeftDetachedNotKilled)
{
    CStubbornThread thread;
    ASSERT_TRUE(thread.Start("Stubborn"));
    const auto begin = std::chrono::steady_clock::now();
    EXPECT_FALSE(thread.Stop(50));
    EXPECT_GE(std::chrono::steady_clock::now() - begin, 40ms);
    // Still running (not terminated while it might hold a lock): reported as active and not
    // startable a second time.
    EXPECT_TRUE(thread.IsActive());
    EXPECT_FALSE(thread.m_Finished);
    EXPECT_FALSE(thread.Start("Twice"));
    EXPECT_EQ(thread.GetThreadID(), 0u);
    // Once it ends by itself it is inactive, and a wait succeeds.
    ::SetEvent(thread.m_hRelease);
    kvtest::WaitUntil([&] { return !thread.IsActive(); }, 5s);
    EXPECT_TRUE(thread.m_Finished);
    EXPECT_FALSE(thread.IsActive());
    EXPECT_TRUE(thread.WaitForStop(0));
}

}  // namespace

}  // namespace BaseThreadTest
