// The starter's command line as a table of the cases that matter (delays, their defaults and
// order, "/debug" in second place), where it finds the program, and the real program in its
// automatic mode against stub programs that record their arguments and the time they ran.
#include "tools/starter/StarterOptions.h"

#include "platform/testing/Bounds.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/TestTree.h"
#include "platform/testing/Wait.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
namespace StarterTest {

using namespace std::chrono_literals;

namespace {

using Args = std::vector<std::string>;

TEST(StarterOptions, DelaysAreTakenOutAndTheCloseDelayNeverComesFirst)
{
    const struct {
        const char* what;
        Args arguments;
        bool viewer;
        int start;
        int close;
        Args handOn;
    } cases[] = {
        {"no arguments", {"/s"}, false, 0, 1000, {"/s"}},
        {"viewer after 3000 ms",
         {"/s", "/mode:start", "/cockpit-start-timeout", "3000"},
         true,
         3000,
         3000,
         {"/s", "/mode:start"}},
        {"close delay raised",
         {"/s", "/starter-close-timeout", "500", "/cockpit-start-timeout", "2000"},
         false,
         2000,
         2000,
         {"/s"}},
        {"option last", {"/s", "/a", "/cockpit-start-timeout"}, false, 0, 1000, {"/s", "/a"}},
        {"not a number", {"/s", "/starter-close-timeout", "soon"}, false, 0, 0, {"/s"}},
        {"first occurrence only",
         {"/s", "/cockpit-start-timeout", "10", "/cockpit-start-timeout", "20"},
         false,
         10,
         1000,
         {"/s", "/cockpit-start-timeout", "20"}},
        {"debug second is handed on", {"/s", "/x", "/debug"}, false, 0, 1000, {"/s", "/x", "/debug"}},
        {"mode only exact", {"/s", "/mode:start2"}, false, 0, 1000, {"/s", "/mode:start2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const StarterLaunch launch = ParseStarterArguments(c.arguments);
        EXPECT_EQ(launch.viewer, c.viewer);
        EXPECT_EQ(launch.startDelayMs, c.start);
        EXPECT_EQ(launch.closeDelayMs, c.close);
        EXPECT_EQ(launch.handOn, c.handOn);
    }
    EXPECT_TRUE(IsStarterInteractive({"/s", "/debug"}));
    EXPECT_FALSE(IsStarterInteractive({"/s", "/x", "/debug"}));
    EXPECT_FALSE(IsStarterInteractive({"/debug"}));
}

TEST(StarterOptions, TheProgramBesideTheStarterWinsOverTheRoot)
{
    kvtest::TempDir dir;
    fs::create_directories(dir / "own");
    fs::create_directories(dir / "root/ctrl");
    fs::create_directories(dir / "empty/ctrl");
    ASSERT_TRUE(kvtest::WriteFile(dir / "root/ctrl/cockpit", "#!/bin/sh\n"));
    EXPECT_EQ(FindStarterProgramFolder(dir / "own", dir / "root"), dir / "root/ctrl");
    EXPECT_EQ(FindStarterProgramFolder(dir / "own", dir / "empty"), "");
    EXPECT_EQ(FindStarterProgramFolder(dir / "own", ""), "");
    ASSERT_TRUE(kvtest::WriteFile(dir / "own/cockpit", "#!/bin/sh\n"));
    EXPECT_EQ(FindStarterProgramFolder(dir / "own", dir / "root"), dir / "own");
}

// The starter copied into a program folder with stubs of both programs, which note the time they
// started (nanoseconds of the system clock) first and then append their arguments (one a line,
// after a line "run") to a record.
class StarterRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_ctrl = m_dir / "ctrl";
        fs::create_directories(m_ctrl);
        fs::copy_file(kvtest::BuildPath(KV_COCKPITSTARTER_PROGRAM), m_ctrl + "/CockpitStarter");
        for (const char* stub : {"cockpit", "CockpitViewer"}) {
            const std::string path = m_ctrl + "/" + stub;
            ASSERT_TRUE(kvtest::WriteFile(path, "#!/bin/sh\ndate +%s%N > \"" + Started() + "\"\n{ echo run " + stub +
                                                    "; for a in \"$@\"; do echo \"$a\"; done; } >> \"" + Record() +
                                                    ".part\" && mv \"" + Record() + ".part\" \"" + Record() + "\"\n"));
            fs::permissions(path, fs::perms::owner_all);
        }
    }
    std::string Record() const { return m_dir / "record"; }
    std::string Started() const { return m_dir / "started"; }
    // The system clock's time the stub noted at its start.
    std::chrono::system_clock::time_point StubStarted() const
    {
        return std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::nanoseconds(std::stoll(kvtest::ReadFile(Started())))));
    }
    // Runs the starter with the arguments; the time until it ended, or -1 ms when it did not.
    std::chrono::milliseconds Run(const Args& arguments, std::chrono::milliseconds& stubAfter)
    {
        std::vector<char*> argv;
        std::string program = m_ctrl + "/CockpitStarter";
        argv.push_back(program.data());
        Args copy = arguments;
        for (std::string& argument : copy)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        const std::string builtFolder = fs::path(kvtest::BuildPath(KV_COCKPITSTARTER_PROGRAM)).parent_path();
        const auto begin = std::chrono::steady_clock::now();
        const pid_t child = ::fork();
        if (child == 0) {
            // The copy finds the layer's libraries where the built program lies.
            ::setenv("LD_LIBRARY_PATH", builtFolder.c_str(), 1);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        stubAfter = -1ms;
        int status = 0;
        bool ended = false;
        kvtest::WaitUntil(
            [&] {
                if (stubAfter < 0ms && fs::exists(Record()))
                    stubAfter =
                        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin);
                if (!ended && ::waitpid(child, &status, WNOHANG) == child) {
                    ended = true;
                    m_starterEnded = std::chrono::system_clock::now();
                }
                return ended;
            },
            kvtest::kWorkBound);
        if (!ended) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1ms;
        }
        // The stub the starter started may still be on its way (a shell script, slow to start on
        // a loaded machine), after the starter itself ended.
        kvtest::WaitUntil([&] { return fs::exists(Record()); });
        if (stubAfter < 0ms && fs::exists(Record()))
            stubAfter = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin);
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begin);
    }

    kvtest::TempDir m_dir;
    std::string m_ctrl;
    std::chrono::system_clock::time_point m_starterEnded;  // when the test saw the starter end
};

TEST_F(StarterRun, TheViewerStartsAfterItsDelayWithTheStartersPathAndMode)
{
    std::chrono::milliseconds stubAfter{};
    const std::chrono::milliseconds ran = Run({"/mode:start", "/cockpit-start-timeout", "3000"}, stubAfter);
    ASSERT_GE(ran, 3000ms);  // the close delay was raised to the start delay (Run bounds the end)
    EXPECT_GE(stubAfter, 3000ms);
    EXPECT_EQ(kvtest::ReadFile(Record()), "run CockpitViewer\n" + m_ctrl + "/CockpitStarter\n/mode:start\n");
}

TEST_F(StarterRun, WithoutArgumentsTheProgramStartsAtOnceAndTheStarterQuitsAfterASecond)
{
    std::chrono::milliseconds stubAfter{};
    const std::chrono::milliseconds ran = Run({}, stubAfter);
    ASSERT_GE(ran, 1000ms);
    // Started without a delay: before the starter's own second is over. A loaded machine may take
    // a while to run the program at all and longer still until its record is written, so the time
    // the stub noted at its start is what counts.
    ASSERT_TRUE(fs::exists(Started()));
    EXPECT_LT(StubStarted(), m_starterEnded);
    EXPECT_EQ(kvtest::ReadFile(Record()), "run cockpit\n" + m_ctrl + "/CockpitStarter\n");
}

}  // namespace

}  // namespace StarterTest
