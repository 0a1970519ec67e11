// The program as a process: a second normal start ends at once and brings the first to the
// front, a start with /multiple-instances runs beside it, a normal start closes a viewer
// instance, "/?" shows the help box without a dialog, and a control that is not registered
// gives the registration hint.
#include "CockpitProcess.h"

#include "platform/core/Messages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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
    ASSERT_TRUE(WaitForWindow(*running, [](const platform::PublishedWindow& w) { return w.iconic; }))
        << Output(first);

    const std::string second = Root("second");
    auto refused = Start(second, {});
    EXPECT_EQ(refused->Wait(kBound), 0) << Output(second);
    EXPECT_TRUE(WaitForWindow(*running, [](const platform::PublishedWindow& w) { return w.visible && !w.iconic; }))
        << Output(first);
    EXPECT_EQ(running->Wait(0ms), -1);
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
    EXPECT_NE(output.find("Cockpit requires a registered ActiveX control (Tarvos.ocx)."), std::string::npos)
        << output;
}

}  // namespace
