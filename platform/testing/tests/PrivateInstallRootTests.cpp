// The installation root of a program's own: every test program runs in one (its main function
// makes it), a fresh folder that the root detection takes for an installation, named by
// KORVEL_ROOT_DIR with automatic detection off; a root the environment names already is kept. The
// folder outlives everything the process does, what it writes at its exit included, and goes
// when the process has ended.
#include "platform/core/FileNames.h"
#include "platform/testing/Bounds.h"
#include "platform/testing/PrivateInstallRoot.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/TestProcess.h"
#include "platform/testing/Wait.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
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

// Where the forked process of a case reports: the root it was given, and what it wrote into it
// when it ended.
std::string g_reportFolder;
std::string g_madeRoot;

void WriteIntoTheRootAtExit()
{
    const std::string late = g_madeRoot + "/log-at-exit.txt";
    if (kvtest::WriteFile(late, "late") && kvtest::ReadFile(late) == "late")
        kvtest::WriteFile(g_reportFolder + "/written-at-exit", "yes");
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

TEST(PrivateInstallRoot, MadeUnlessTheEnvironmentNamesOneAndRemovedAfterTheProcess)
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
        const kvtest::TempDir report;
        const kvtest::ScopedEnv named("KORVEL_ROOT_DIR", c.named);
        const kvtest::ScopedEnv autoDetect("KORVEL_ROOT_DIR_AUTO_DETECT", "1");
        // A process of its own, which ends through exit() as a program does: the root lives as
        // long as the process.
        kvtest::ChildProcess child([&] {
            g_reportFolder = report.Path();
            g_madeRoot = kvtest::MakePrivateInstallRoot();
            kvtest::WriteFile(report / "made", g_madeRoot);
            kvtest::WriteFile(report / "environment",
                              EnvText("KORVEL_ROOT_DIR") + "|" + EnvText("KORVEL_ROOT_DIR_AUTO_DETECT"));
            if (!g_madeRoot.empty() && IsMarkedRoot(g_madeRoot))
                std::atexit(WriteIntoTheRootAtExit);
            std::exit(0);
            return 0;
        });
        ASSERT_EQ(child.Wait(kvtest::kBoundMs), 0);
        const std::string made = kvtest::ReadFile(report / "made");
        if (!c.made) {
            EXPECT_EQ(made, "");
            EXPECT_EQ(kvtest::ReadFile(report / "environment"), std::string(c.named) + "|1");
            continue;
        }
        ASSERT_EQ(made.rfind("/tmp/", 0), 0u) << made;
        EXPECT_EQ(kvtest::ReadFile(report / "environment"), made + "|0");
        EXPECT_EQ(kvtest::ReadFile(report / "written-at-exit"), "yes") << "the root was gone before the process";
        EXPECT_TRUE(kvtest::WaitUntil([&] { return !std::filesystem::exists(made); }, kvtest::kBound)) << made;
    }
}
