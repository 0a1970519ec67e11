// The keep-awake lock: the request it makes of the login manager, and that it degrades quietly
// and asks only once where no system bus answers.
#include "platform/core/KeepAwake.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(KeepAwake, TheRequestBlocksIdleAndSleepForTheHolder)
{
    const platform::KeepAwakeRequest request = platform::MakeKeepAwakeRequest("cockpit", "HMI shown");
    EXPECT_EQ(request.what, "idle:sleep");
    EXPECT_EQ(request.who, "cockpit");
    EXPECT_EQ(request.why, "HMI shown");
    EXPECT_EQ(request.mode, "block");
    const platform::KeepAwakeRequest empty = platform::MakeKeepAwakeRequest(nullptr, nullptr);
    EXPECT_EQ(empty.who, "");
    EXPECT_EQ(empty.why, "");
}

// Points the system bus at a socket that does not exist for the test's life.
class NoSystemBus : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const char* old = std::getenv("DBUS_SYSTEM_BUS_ADDRESS"))
            m_old = old, m_hadOld = true;
        ::setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/kv-no-system-bus", 1);
    }
    void TearDown() override
    {
        if (m_hadOld)
            ::setenv("DBUS_SYSTEM_BUS_ADDRESS", m_old.c_str(), 1);
        else
            ::unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    }

private:
    std::string m_old;
    bool m_hadOld = false;
};

TEST_F(NoSystemBus, WithoutALoginManagerTheLockIsQuietlyNotTakenAndNotAskedForAgain)
{
    platform::CKeepAwakeLock lock;
    EXPECT_FALSE(lock.HasFailed());
    EXPECT_FALSE(lock.Hold(platform::MakeKeepAwakeRequest("cockpit", "HMI shown")));
    EXPECT_FALSE(lock.IsHeld());
    EXPECT_TRUE(lock.HasFailed());
    EXPECT_FALSE(lock.Hold(platform::MakeKeepAwakeRequest("cockpit", "HMI shown")));
    lock.Release();
    EXPECT_FALSE(lock.IsHeld());
}

}  // namespace
