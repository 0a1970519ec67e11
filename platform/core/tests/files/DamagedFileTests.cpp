// Keeping a refused file: renamed beside itself with its time stamp, never over an earlier copy.
#include "platform/core/DamagedFile.h"
#include "platform/testing/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <regex>
#include <string>

namespace {

TEST(KeepDamagedFile, RenamesBesideItselfAndNeverOverAnEarlierCopy)
{
    kvtest::TempDir dir;
    const std::string file = dir / "cockpit.xdb";
    ASSERT_TRUE(kvtest::WriteFile(file, "first"));
    const std::string first = platform::KeepDamagedFile(file);
    // The kept name is the full old name plus ".damaged-", eight digits, '-' and six digits.
    EXPECT_TRUE(std::regex_match(first, std::regex(".*/cockpit\\.xdb\\.damaged-[0-9]{8}-[0-9]{6}"))) << first;
    EXPECT_EQ(kvtest::ReadFile(first), "first");
    EXPECT_EQ(::access(file.c_str(), F_OK), -1);

    // Within the same second: a numbered name; the first copy stays as it was.
    ASSERT_TRUE(kvtest::WriteFile(file, "second"));
    // With "-2" taken as well, a second call in the same second has to go on to a further name. If
    // the clock has moved on, the new stamp alone makes the name differ, so the test asks only for
    // a different name and untouched earlier copies.
    ASSERT_TRUE(kvtest::WriteFile(first + "-2", "taken"));
    const std::string second = platform::KeepDamagedFile(file);
    ASSERT_FALSE(second.empty());
    EXPECT_NE(second, first);
    EXPECT_EQ(kvtest::ReadFile(second), "second");
    EXPECT_EQ(kvtest::ReadFile(first), "first");
    EXPECT_EQ(kvtest::ReadFile(first + "-2"), "taken");

    // A missing file: nothing to keep.
    EXPECT_EQ(platform::KeepDamagedFile(dir / "missing"), "");
}

TEST(CopyDamagedFile, CopiesBesideItselfAndLeavesTheFile)
{
    kvtest::TempDir dir;
    const std::string file = dir / "cockpit.xdb";
    ASSERT_TRUE(kvtest::WriteFile(file, "in use"));
    const std::string first = platform::CopyDamagedFile(file);
    EXPECT_TRUE(std::regex_match(first, std::regex(".*/cockpit\\.xdb\\.damaged-[0-9]{8}-[0-9]{6}"))) << first;
    EXPECT_EQ(kvtest::ReadFile(first), "in use");
    EXPECT_EQ(kvtest::ReadFile(file), "in use");
    // The original is still in place, so the same file can be copied twice; two taken numbers make
    // the search for a free name take more than one step.
    ASSERT_TRUE(kvtest::WriteFile(first + "-2", "taken"));
    ASSERT_TRUE(kvtest::WriteFile(first + "-3", "taken"));
    const std::string second = platform::CopyDamagedFile(file);
    ASSERT_FALSE(second.empty());
    EXPECT_NE(second, first);
    EXPECT_EQ(kvtest::ReadFile(first + "-2"), "taken");
    EXPECT_EQ(platform::CopyDamagedFile(dir / "missing"), "");
}

}  // namespace
