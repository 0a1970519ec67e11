// The installation root of a test program's own: every test program runs in one (its main function
// makes it), a fresh folder that the root detection takes for an installation, named by
// KORVEL_ROOT_DIR with automatic detection off; a root the environment names already is kept, and
// the folder goes with the object.
#include "platform/core/FileNames.h"
#include "platform/testing/PrivateInstallRoot.h"
#include "platform/testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

std::string EnvText(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

// What marks a folder as an installation root: the control-center program in ctrl/.
bool IsMarkedRoot(const std::string& folder)
{
    return std::filesystem::is_regular_file(folder + "/ctrl/" + platform::MapSystemFileName("cockpit.exe"));
}

}  // namespace

TEST(PrivateInstallRoot, EveryTestProgramRunsInARootOfItsOwn)
{
    const std::string root = EnvText("KORVEL_ROOT_DIR");
    ASSERT_FALSE(root.empty());
    EXPECT_TRUE(IsMarkedRoot(root)) << root;
    EXPECT_EQ(root.rfind("/tmp/", 0), 0u) << root;
    EXPECT_EQ(EnvText("KORVEL_ROOT_DIR_AUTO_DETECT"), "0");
}

TEST(PrivateInstallRoot, MadeUnlessTheEnvironmentNamesOne)
{
    struct Case {
        const char* what;
        const char* named;  // KORVEL_ROOT_DIR before; nullptr: unset
        bool made;
    } cases[] = {
        {"unset", nullptr, true},
        {"empty", "", true},
        {"named", "/srv/other-root", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const kvtest::ScopedEnv named("KORVEL_ROOT_DIR", c.named);
        const kvtest::ScopedEnv autoDetect("KORVEL_ROOT_DIR_AUTO_DETECT", "1");
        std::string made;
        {
            const kvtest::PrivateInstallRoot root;
            made = root.Path();
            if (!c.made) {
                EXPECT_EQ(made, "");
                EXPECT_EQ(EnvText("KORVEL_ROOT_DIR"), c.named);
                EXPECT_EQ(EnvText("KORVEL_ROOT_DIR_AUTO_DETECT"), "1");
                continue;
            }
            ASSERT_FALSE(made.empty());
            EXPECT_TRUE(IsMarkedRoot(made)) << made;
            EXPECT_EQ(EnvText("KORVEL_ROOT_DIR"), made);
            EXPECT_EQ(EnvText("KORVEL_ROOT_DIR_AUTO_DETECT"), "0");
        }
        EXPECT_FALSE(std::filesystem::exists(made)) << made;
    }
}
