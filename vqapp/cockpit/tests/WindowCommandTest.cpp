// Window commands and the window watch across processes: this test process posts command words
// to the program's published main window and reads back its published state, and it holds the
// stand-in windows that /autohide and /autoclose watch.
#include "CockpitProcess.h"

#include "platform/core/Messages.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/UserApi.h"
#include "platform/ui/WindowPublication.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace WindowCommandTestCases {

namespace {

using namespace std::chrono_literals;
using kvtest::cockpit::kProcessBound;
using platform::PublishedWindow;
using WindowCommandTest = kvtest::cockpit::CockpitProcessTest;

bool Has(const PublishedWindow& window, DWORD style)
{
    return (window.style & style) == style;
}

// A top-level window of this process that other programs see by its title.
std::unique_ptr<CDialog> StandIn(const std::string& title)
{
    platform::DialogTemplate shape;
    shape.caption = title;
    shape.cx = 120;
    shape.cy = 40;
    shape.style = WS_POPUP | WS_CAPTION | WS_VISIBLE;
    auto window = std::make_unique<CDialog>();
    EXPECT_TRUE(window->CreateIndirect(shape));
    return window;
}

// Pumps this thread's loop (which answers the program's questions) until the process ends.
int WaitForExit(kvtest::ChildProcess& process)
{
    int code = -1;
    kvtest::ui::PumpUntil([&] { return (code = process.Wait(0ms)) != -1; }, kProcessBound);
    return code;
}

TEST_F(WindowCommandTest, CommandWordsShowMoveAndRestyleTheMainWindow)
{
    RegisterControl();
    const std::string root = Root("commands");
    auto program = Start(root, {});
    const auto window = WaitForWindow(*program, [](const PublishedWindow& w) { return w.visible; });
    ASSERT_TRUE(window) << Output(root);
    ASSERT_TRUE(Has(*window, WS_THICKFRAME));
    const RECT position2{0, 0, 400, 400};  // no position stored: the default

    struct Row {
        UINT_PTR command;
        std::function<bool(const PublishedWindow&)> reached;
        const char* meaning;
    };
    const DWORD initialStyle = window->style;
    const Row rows[] = {
        {0x00000003, [&](const PublishedWindow& w) { return !w.visible && w.style == (initialStyle & ~WS_VISIBLE); },
         "hidden, not restyled"},
        {0x00000230,
         [&](const PublishedWindow& w) {
             return w.visible && Has(w, WS_BORDER | WS_THICKFRAME) && EqualRect(&w.rect, &position2);
         },
         "moved to position 2 and shown by the restyle, border and sizing frame kept"},
        {0x00030000, [](const PublishedWindow& w) { return w.visible && !Has(w, WS_BORDER) && !Has(w, WS_THICKFRAME); },
         "shown normally, no border, no sizing frame"},
        {0x00000002, [](const PublishedWindow& w) { return w.iconic; }, "minimised"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.meaning);
        ASSERT_TRUE(platform::PostToPublishedWindow(*window, WM_TIMER, row.command, 0));
        EXPECT_TRUE(WaitForWindow(*program, row.reached)) << Output(root);
    }
    EXPECT_FALSE(platform::PostToPublishedWindow(*window, WM_KEYDOWN, VK_END, 0));  // not carried

    ASSERT_TRUE(platform::PostToPublishedWindow(*window, WM_SYSCOMMAND, SC_CLOSE, 0));
    EXPECT_EQ(WaitForExit(*program), 0) << Output(root);
}

TEST_F(WindowCommandTest, AutohideFollowsTheForegroundAndAutocloseTheTarget)
{
    RegisterControl();
    platform::WindowPublisher publisher;
    ASSERT_TRUE(publisher.Start());
    auto target = StandIn("StandInTarget");
    auto other = StandIn("SomethingElse");

    const std::string root = Root("watch");
    // The watch's steps in the program's log, for a failure's output.
    {
        std::filesystem::create_directories(root + "/log");
        CVQXMLConfig settings;
        ASSERT_TRUE(settings.OpenFile((root + "/log/xdb_Falcon.xdb").c_str()));
        ASSERT_TRUE(settings.SetString("config", "Level", "0x800F"));
        ASSERT_TRUE(settings.Save() != 0);
    }
    auto program = Start(root, {"/autohide:window", "StandInTarget", "/autoclose:window", "StandInTarget"});
    ASSERT_TRUE(WaitForWindow(*program, {})) << Output(root);
    // The program puts its window in front once it has started, which may come after the window
    // is published: the steps begin after that, or the start would take the front back from the
    // first step.
    ASSERT_TRUE(kvtest::ui::PumpUntil(
        [&] {
            const std::optional<PublishedWindow> front = platform::GetDesktopForegroundWindow();
            return front && static_cast<pid_t>(front->processId) == program->Pid();
        },
        kProcessBound))
        << Output(root);

    // Another window in front hides the program, the target in front shows it. Each step changes
    // what the program shows, so each wait sees the program's answer to that step and never a state
    // from before it: the program starts shown, so the first step puts another window in front.
    struct Step {
        CDialog* front;
        bool shown;
    };
    const Step steps[] = {
        {other.get(), false}, {target.get(), true}, {other.get(), false}, {target.get(), true}, {other.get(), false}};
    for (const Step& step : steps) {
        step.front->SetForegroundWindow();
        const bool shown = step.shown;
        EXPECT_TRUE(WaitForWindow(*program, [shown](const PublishedWindow& w) { return w.visible == shown; }))
            << (shown ? "target in front" : "other in front") << Output(root);
    }

    // The target gone: the program ends.
    target->DestroyWindow();
    EXPECT_EQ(WaitForExit(*program), 0) << Output(root);
}

TEST_F(WindowCommandTest, AutohideWithCloseOnHideEnds)
{
    RegisterControl();
    platform::WindowPublisher publisher;
    ASSERT_TRUE(publisher.Start());
    auto target = StandIn("StandInTarget");
    auto other = StandIn("SomethingElse");
    target->SetForegroundWindow();

    const std::string root = Root("closeonhide");
    auto program = Start(root, {"/multiple-instances", "/autohide:window", "StandInTarget", "/closeonhide"});
    ASSERT_TRUE(WaitForWindow(*program, [](const PublishedWindow& w) { return w.foreground; })) << Output(root);
    other->SetForegroundWindow();
    EXPECT_EQ(WaitForExit(*program), 0) << Output(root);
}

}  // namespace

}  // namespace WindowCommandTestCases
