// The window publication with a second process as the peer: the folder and socket are private
// to the user, the peer finds the window by title and sees its place, and of what it sends only
// WM_TIMER (without a callback address), WM_SYSCOMMAND and WM_CLOSE to a published window reach it.
#include "UiTestSupport.h"

#include "platform/core/Messages.h"
#include "platform/testing/TestProcess.h"
#include "platform/ui/UserApi.h"
#include "platform/ui/WindowPublication.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace WindowPublicationTests {

using namespace uitest;

namespace {

using namespace std::chrono_literals;

// One raw request to a publisher's socket; the answer, or "" when none came.
std::string Raw(const std::string& socketPath, const std::string& request)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
    std::string answer;
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
        char buffer[256];
        ssize_t got = 0;
        while ((got = ::recv(fd, buffer, sizeof buffer, 0)) > 0)
            answer.append(buffer, static_cast<size_t>(got));
    }
    if (fd >= 0)
        ::close(fd);
    return answer;
}

TEST(WindowPublication, PeerFindsTheWindowAndOnlyCarriedMessagesReachIt)
{
    RecordingWnd window;
    ASSERT_TRUE(window.CreateTopLevel("Published target", CRect(10, 20, 210, 120)));
    platform::WindowPublisher publisher;
    ASSERT_TRUE(publisher.Start());
    struct stat info {};
    ASSERT_EQ(::stat(publisher.SocketPath().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777u, 0600u);
    ASSERT_EQ(::stat(platform::WindowPublicationDirectory().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777u, 0700u);

    const std::string socketPath = publisher.SocketPath();
    const std::string handle = std::to_string(reinterpret_cast<uintptr_t>(window.GetSafeHwnd()));
    RECT expected{};
    window.GetWindowRect(&expected);
    // The peer reports each refusal it did not get as a bit of its exit code.
    kvtest::ChildProcess peer([&]() -> int {
        int failures = 0;
        const auto found = platform::FindPublishedWindow(nullptr, "published TARGET");
        if (!found || found->handle != std::stoull(handle) || !EqualRect(&found->rect, &expected) || !found->visible)
            failures |= 1;
        // A timer word with a callback address arrives without it.
        if (Raw(socketPath, "POST\t" + handle + "\t275\t196608\t4660\n") != "OK\n")
            failures |= 2;
        if (Raw(socketPath, "POST\t" + handle + "\t256\t35\t0\n") != "ERR\n")  // WM_KEYDOWN
            failures |= 4;
        if (Raw(socketPath, "POST\t" + std::to_string(std::stoull(handle) + 8) + "\t16\t0\t0\n") != "ERR\n")
            failures |= 8;  // WM_CLOSE to a window that is not published
        if (Raw(socketPath, "NONSENSE\n") != "ERR\n")
            failures |= 16;
        return failures;
    });
    int code = -1;
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return (code = peer.Wait(0ms)) != -1; }));
    EXPECT_EQ(code, 0);
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return window.Count(WM_TIMER) == 1; }));
    EXPECT_EQ(window.Of(WM_TIMER)[0].wParam, 0x00030000u);
    EXPECT_EQ(window.Of(WM_TIMER)[0].lParam, 0);
    EXPECT_EQ(window.Count(WM_KEYDOWN), 0u);
    EXPECT_EQ(window.Count(WM_CLOSE), 0u);
    window.DestroyWindow();
}

// The desktop's foreground is the window activated last across programs, so the time of an
// activation must not move when the window system answers it later: a program whose answer
// arrived after another program's activation would otherwise win over it.
TEST(WindowPublication, TheWindowSystemsAnswerToAnActivationKeepsItsTime)
{
    RecordingWnd first;
    RecordingWnd second;
    ASSERT_TRUE(first.CreateTopLevel("Activated first", CRect(10, 20, 210, 120)));
    ASSERT_TRUE(second.CreateTopLevel("Clicked second", CRect(220, 20, 420, 120)));
    platform::WindowPublisher publisher;
    ASSERT_TRUE(publisher.Start());
    kvtest::ui::Pump();
    const auto activatedMs = [] {
        const auto front = platform::GetDesktopForegroundWindow();
        return front ? front->activatedMs : 0;
    };

    first.SetForegroundWindow();
    const uint64_t byTheProgram = activatedMs();
    ASSERT_NE(byTheProgram, 0u);
    std::this_thread::sleep_for(20ms);
    kvtest::ui::Pump();  // the window system's answer
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return QApplication::activeWindow() != nullptr; }));
    EXPECT_EQ(activatedMs(), byTheProgram);
    EXPECT_EQ(platform::GetDesktopForegroundWindow()->handle, reinterpret_cast<uintptr_t>(first.GetSafeHwnd()));

    // A click on the second window: the window system activates it, and that is a new time.
    QWidget* clicked = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->windowTitle() == "Clicked second")
            clicked = widget;
    }
    ASSERT_NE(clicked, nullptr);
    std::this_thread::sleep_for(20ms);
    clicked->activateWindow();
    ASSERT_TRUE(kvtest::ui::PumpUntil([&] { return ::GetForegroundWindow() == second.GetSafeHwnd(); }));
    EXPECT_GT(activatedMs(), byTheProgram);
    EXPECT_EQ(platform::GetDesktopForegroundWindow()->handle, reinterpret_cast<uintptr_t>(second.GetSafeHwnd()));
    first.DestroyWindow();
    second.DestroyWindow();
}

}  // namespace

}  // namespace WindowPublicationTests
