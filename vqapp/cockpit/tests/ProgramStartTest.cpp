// The program as a process: a second normal start ends at once, says so on standard error,
// brings the first to the front and leaves the first one's log as it was, a start with
// /multiple-instances runs beside it, a normal start closes a viewer
// instance, "/?" shows the help box without a dialog, and a control that is not registered
// gives the registration hint.
#include "CockpitProcess.h"

#include "platform/core/Messages.h"
#include "platform/testing/Wait.h"
#include "platform/ui/UserApi.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

namespace ProgramStartTestCases {

namespace {

using namespace std::chrono_literals;
using kvtest::cockpit::kProcessBound;
using ProgramStartTest = kvtest::cockpit::CockpitProcessTest;
constexpr auto kBound = kProcessBound;

TEST_F(ProgramStartTest, SecondNormalStartEndsWhileMultipleInstancesStartBeside)
{
    RegisterControl();
    const std::string first = Root("first");
    auto running = Start(first, {});
    ASSERT_TRUE(WaitForMainWindow(first)) << Output(first);

    const std::string second = Root("second");
    auto refused = Start(second, {});
    EXPECT_EQ(refused->Wait(kBound), 0) << Output(second);
    EXPECT_FALSE(std::filesystem::exists(second + "/log/cockpit.png"));

    const std::string beside = Root("beside");
    auto multiple = Start(beside, {"/multiple-instances"});
    EXPECT_TRUE(WaitForMainWindow(beside)) << Output(beside);
    EXPECT_EQ(running->Wait(0ms), -1);  // the first runs on
}

TEST_F(ProgramStartTest, SecondNormalStartBringsTheFirstToTheFront)
{
    RegisterControl();
    const std::string first = Root("first");
    auto running = Start(first, {});
    const auto shown = WaitForWindow(*running, [](const platform::PublishedWindow& w) { return w.visible; });
    ASSERT_TRUE(shown) << Output(first);

    // Minimised by a window command (show command 2; bit 1 set: no restyle).
    ASSERT_TRUE(platform::PostToPublishedWindow(*shown, WM_TIMER, 0x00000002, 0));
    ASSERT_TRUE(WaitForWindow(*running, [](const platform::PublishedWindow& w) { return w.iconic; })) << Output(first);

    const std::string second = Root("second");
    auto refused = Start(second, {});
    EXPECT_EQ(refused->Wait(kBound), 0) << Output(second);
    EXPECT_TRUE(WaitForWindow(*running, [](const platform::PublishedWindow& w) { return w.visible && !w.iconic; }))
        << Output(first);
    EXPECT_EQ(running->Wait(0ms), -1);
}

// In the same installation: the second start decides before it names its log, which would
// open the running instance's log file afresh.
TEST_F(ProgramStartTest, SecondNormalStartSaysSoAndLeavesTheRunningLogIntact)
{
    RegisterControl();
    const std::string root = Root("shared");
    auto running = Start(root, {});
    ASSERT_TRUE(WaitForMainWindow(root)) << Output(root);
    const std::string log = root + "/log/log_Falcon.htm";
    const std::string before = kvtest::ReadFile(log);
    ASSERT_NE(before.find("Bridgehead Version:"), std::string::npos) << before;

    auto second = Start(root, {}, {}, "second.txt");
    EXPECT_EQ(second->Wait(kBound), 0);
    const std::string said = kvtest::ReadFile(root + "/second.txt");
    EXPECT_NE(said.find("Korvel Cockpit runs already on this machine (process " + std::to_string(running->Pid()) +
                        "): its window is brought to the front and this start ends."),
              std::string::npos)
        << said;

    const std::string after = kvtest::ReadFile(log);
    EXPECT_GE(after.size(), before.size());
    EXPECT_EQ(after.substr(0, before.size()), before);
    // Nor did it start a log of its own under the program's name.
    EXPECT_FALSE(std::filesystem::exists(root + "/log/log_cockpit_detected.htm"));
    EXPECT_EQ(running->Wait(0ms), -1);
}

// Damaged files of the installation are refused before the program starts; the refusals reach
// the program's own log, after it has named it, and the rest of the log follows.
TEST_F(ProgramStartTest, DamagedFilesAreLoggedInTheProgramsLogAndTheStartGoesOn)
{
    RegisterControl();
    const std::string root = Root("damaged");
    ASSERT_TRUE(kvtest::WriteFile(root + "/cnf/cockpit.xdb", "<Korvel><System_4700><PWD value=\"03\""));
    ASSERT_TRUE(kvtest::WriteFile(root + "/cnf/SysConfig.db", std::string(4096, 'x')));
    auto running = Start(root, {});
    ASSERT_TRUE(WaitForMainWindow(root)) << Output(root);
    // The log file may lag behind the window by the writer's last lines.
    std::string log;
    kvtest::WaitUntil([&] {
        log = kvtest::ReadFile(root + "/log/log_Falcon.htm");
        return log.find("Leaving ActiveX constructor") != std::string::npos;
    });
    EXPECT_NE(log.find("configuration file refused: The file '" + root + "/cnf/cockpit.xdb' is damaged"),
              std::string::npos)
        << Output(root);
    EXPECT_NE(log.find(root +
                       "/cnf/SysConfig.db was refused as damaged ([SQLite]file is not a database (26)); "
                       "kept as " +
                       root + "/cnf/SysConfig.db.damaged-"),
              std::string::npos)
        << Output(root);
    EXPECT_NE(log.find("Leaving ActiveX constructor"), std::string::npos) << Output(root);
    EXPECT_EQ(log.find("Startup errors"), std::string::npos) << Output(root);
    EXPECT_FALSE(std::filesystem::exists(root + "/log/log_cockpit_detected.htm"));
}

TEST_F(ProgramStartTest, NormalStartClosesAViewerInstance)
{
    RegisterControl();
    const std::string viewerRoot = Root("viewer");
    auto viewer = Start(viewerRoot, {"/mode:start", "0,0", "300x100"});
    ASSERT_TRUE(WaitForWindow(*viewer)) << Output(viewerRoot);

    const std::string normalRoot = Root("normal");
    auto normal = Start(normalRoot, {});
    EXPECT_EQ(viewer->Wait(kBound), 0) << Output(viewerRoot);
    EXPECT_TRUE(WaitForWindow(*normal)) << Output(normalRoot);
}

// The viewer closed by a normal start in the same installation comes back when that normal
// instance ends.
TEST_F(ProgramStartTest, ViewerClosedByANormalStartComesBackAfterIt)
{
    RegisterControl();
    const std::string root = Root("shared");
    auto viewer = Start(root, {"/mode:start", "0,0", "300x100"});
    ASSERT_TRUE(WaitForWindow(*viewer)) << Output(root);
    auto nonViewer = [&](const platform::PublishedWindow& w) { return w.className == "CockpitwndClass"; };
    auto taking = Start(root, {});
    EXPECT_EQ(viewer->Wait(kBound), 0) << Output(root);
    const auto takingWindow = WaitForWindow(*taking, nonViewer);
    ASSERT_TRUE(takingWindow) << Output(root);
    ASSERT_TRUE(platform::PostToPublishedWindow(*takingWindow, WM_SYSCOMMAND, SC_CLOSE, 0));
    ASSERT_EQ(taking->Wait(kBound), 0) << Output(root);

    // A new viewer process, started by the one that ended.
    std::optional<platform::PublishedWindow> restarted;
    kvtest::WaitUntil(
        [&] {
            for (const platform::PublishedWindow& w : platform::ListPublishedWindows()) {
                if (w.className == "CockpitwndClass" && w.processId != static_cast<DWORD>(viewer->Pid()) &&
                    w.processId != static_cast<DWORD>(taking->Pid()))
                    restarted = w;
            }
            return restarted.has_value();
        },
        kBound, 50ms);
    ASSERT_TRUE(restarted) << Output(root);
    const pid_t restartedPid = static_cast<pid_t>(restarted->processId);
    platform::PostToPublishedWindow(*restarted, WM_SYSCOMMAND, SC_CLOSE, 0);
    kvtest::WaitUntil([&] { return ::kill(restartedPid, 0) != 0; }, kBound, 50ms);
    if (::kill(restartedPid, 0) == 0) {
        ::kill(restartedPid, SIGKILL);
        ADD_FAILURE() << "the restarted viewer did not close";
    }
    // The restarted viewer recorded itself afresh: no restart is pending for it.
    std::ifstream state(root + "/cnf/viewerstarter.cnf", std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(state), std::istreambuf_iterator<char>()};
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.back(), '\0');  // restart viewer
}

TEST_F(ProgramStartTest, HelpOptionShowsTheHelpBoxWithoutTheDialog)
{
    RegisterControl();
    const std::string root = Root("help");
    auto help = Start(root, {"/LAYER", "2", "/?"});
    EXPECT_EQ(help->Wait(kBound), 0);
    const std::string output = Output(root);
    EXPECT_NE(output.find("List of all command line options:"), std::string::npos) << output;
    EXPECT_NE(output.find("cockpit.exe /mode:start 0,0 300x100 /layer 1"), std::string::npos) << output;
    EXPECT_FALSE(std::filesystem::exists(root + "/log/cockpit.png"));
}

TEST_F(ProgramStartTest, UnregisteredControlGivesTheRegistrationHint)
{
    const std::string root = Root("unregistered");
    auto start = Start(root, {"/multiple-instances"});
    EXPECT_EQ(start->Wait(kBound), 0);
    const std::string output = Output(root);
    EXPECT_NE(output.find("Cockpit requires a registered ActiveX control (Tarvos.ocx)."), std::string::npos) << output;
}

}  // namespace

}  // namespace ProgramStartTestCases
