// A copy that another user can reach: made from a folder only the test's user can enter, it is
// readable (and runnable, for a program) by an ordinary user, who cannot reach the original;
// its folder goes with the object.
#include "platform/testing/TempDir.h"
#include "platform/testing/TestPrivileges.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

struct ReachableCopyCase {
    const char* what;
    mode_t sourceMode;
    mode_t copyMode;
    int userAccess;  // what an ordinary user may do with the copy
};

}  // namespace

TEST(ReachableCopy, AnOrdinaryUserReachesTheCopyNotTheOriginal)
{
    const ReachableCopyCase cases[] = {
        {"program", 0700, 0755, R_OK | X_OK},
        {"data", 0600, 0644, R_OK},
    };
    for (const ReachableCopyCase& c : cases) {
        SCOPED_TRACE(c.what);
        kvtest::TempDir privateFolder;
        const std::string original = privateFolder / "helper";
        ASSERT_TRUE(kvtest::WriteFile(original, "#!/bin/sh\nexit 0\n"));
        ASSERT_EQ(::chmod(original.c_str(), c.sourceMode), 0);
        std::string folder;
        {
            const kvtest::ReachableCopy copy(original);
            folder = std::filesystem::path(copy.Path()).parent_path().string();
            EXPECT_EQ(kvtest::ReadFile(copy.Path()), kvtest::ReadFile(original));
            struct stat info {};
            ASSERT_EQ(::stat(copy.Path().c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 07777, c.copyMode);
            ASSERT_EQ(::stat(folder.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 07777, 0755u);
            EXPECT_EQ(folder.rfind("/tmp/", 0), 0u) << folder;

            if (::geteuid() == 0) {  // another user's view needs root to switch to one
                const kvtest::ScopedUnprivileged user;
                ASSERT_TRUE(user.Active());
                EXPECT_EQ(::eaccess(copy.Path().c_str(), c.userAccess), 0);
                EXPECT_NE(::eaccess(original.c_str(), R_OK), 0);
            }
        }
        EXPECT_FALSE(std::filesystem::exists(folder));
    }
}

TEST(ReachableCopy, AMissingSourceIsReported)
{
    kvtest::TempDir folder;
    EXPECT_THROW(kvtest::ReachableCopy(folder / "missing"), std::runtime_error);
}
