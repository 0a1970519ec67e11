// The single-instance guard holds per machine: whichever user starts first, a start by another
// user finds the running instance and ends, and reads its record; once the first instance let go
// a new start runs. A record is only written into a held block.
#include "vqlib/vqbas/util/gui/ZRSingleInstance.h"

#include "platform/testing/TestPrivileges.h"
#include "platform/ui/Wnd.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <unistd.h>

namespace ZRSingleInstanceTest {

namespace {

// A guard name of this test process only.
std::string GuardName(const char* stem)
{
    return std::string("zrsingle-") + stem + "-" + std::to_string(::getpid());
}

// Acts as the ordinary user while alive when `asOrdinaryUser`, else stays root.
std::unique_ptr<kvtest::ScopedUnprivileged> ActAs(bool asOrdinaryUser)
{
    return asOrdinaryUser ? std::make_unique<kvtest::ScopedUnprivileged>() : nullptr;
}

}  // namespace

TEST(ZRSingleInstance, OneInstancePerMachineWhicheverUserStartsIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as a second user";
    for (const bool ordinaryUserFirst : {false, true}) {
        SCOPED_TRACE(ordinaryUserFirst ? "an ordinary user first" : "root first");
        const std::string name = GuardName(ordinaryUserFirst ? "user-first" : "root-first");
        CZRSingleInstance running;
        {
            const auto user = ActAs(ordinaryUserFirst);
            ASSERT_EQ(running.Create(name.c_str(), 0), 1);
            EXPECT_EQ(running.IsCreated(), 1);
        }
        {
            const auto user = ActAs(!ordinaryUserFirst);
            ASSERT_NE(::geteuid(), ordinaryUserFirst ? kvtest::kUnprivilegedUser : 0u);
            CZRSingleInstance second;
            EXPECT_EQ(second.Create(name.c_str(), 1), 0);
            EXPECT_EQ(second.IsCreated(), 0);
            CZRSingleInstance::Record record;
            EXPECT_TRUE(CZRSingleInstance::ReadRecord(name.c_str(), record));
            EXPECT_FALSE(CZRSingleInstance::ActivateWindow(record));  // no window recorded yet
        }
        running.Close();
        {
            const auto user = ActAs(!ordinaryUserFirst);
            CZRSingleInstance next;
            EXPECT_EQ(next.Create(name.c_str(), 1), 1);
        }
    }
}

TEST(ZRSingleInstance, WindowIsRecordedOnlyInAHeldBlock)
{
    CZRSingleInstance guard;
    CWnd window;
    EXPECT_EQ(guard.SetWindow(&window), 0);
    ASSERT_EQ(guard.Create(GuardName("window").c_str(), 0), 1);
    EXPECT_EQ(guard.SetWindow(nullptr), 0);
    EXPECT_EQ(guard.Create(GuardName("window").c_str(), 0), 0);  // a guard takes one block
    EXPECT_EQ(guard.Create(nullptr, 0), 0);
}

}  // namespace ZRSingleInstanceTest
