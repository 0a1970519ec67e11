// The empty-resource dialogs: the count-down that only its timer ends, the wait for a real child
// process (time-outs on both sides of a whole second, no time-out, a handle that cannot be
// queried), the modeless form with a notify window, ShellStartProcess, and the applet runner
// against a test applet library with two applets.
#include "UtilGuiTestSupport.h"

#include "platform/core/Library.h"
#include "platform/core/Process.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/TestTree.h"
#include "platform/testing/ui/UiTestKit.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/UserApi.h"
#include "vqlib/vqbas/util/gui/ZRDlgStartControlExtension.h"
#include "vqlib/vqbas/util/gui/ZRDlgStartProcessEx.h"
#include "vqlib/vqbas/util/gui/ZRDlgWait.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <chrono>
#include <string>
#include <sys/stat.h>

namespace ZRDialogsTest {

using namespace std::chrono_literals;
using guitest::CTestHost;
using kvtest::ui::LoopWatchdog;

namespace {

// The count-down, with every timer message it gets counted and Enter, Escape, OK and Cancel
// pressed as soon as it shows.
class CountedWait : public CZRDlgWait {
public:
    using CZRDlgWait::CZRDlgWait;
    int timerMessages = 0;
    int secondsAtFirstTick = -1;

protected:
    BOOL OnInitDialog() override
    {
        CZRDlgWait::OnInitDialog();
        QTimer::singleShot(0, [this] {
            kvtest::ui::KeyClick(m_hWnd, Qt::Key_Return);
            kvtest::ui::KeyClick(m_hWnd, Qt::Key_Escape);
            SendMessage(WM_COMMAND, IDOK, 0);
            SendMessage(WM_COMMAND, IDCANCEL, 0);
            SendMessage(WM_CLOSE);
        });
        return TRUE;
    }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_TIMER && wParam == kTimerId) {
            if (timerMessages++ == 0)
                secondsAtFirstTick = GetSecondsLeft();
        }
        return CZRDlgWait::WindowProc(message, wParam, lParam);
    }
};

TEST(ZRDlgWait, EndsAfterTheThirdTickWhateverIsPressedBefore)
{
    platform::ScopedUiInteractive interactive(true);
    CTestHost host;
    CountedWait wait(3, &host);
    LoopWatchdog watchdog(10s, "the count-down did not end");
    EXPECT_EQ(wait.DoModal(), IDOK);
    EXPECT_EQ(wait.timerMessages, 3);
    EXPECT_EQ(wait.secondsAtFirstTick, 3);  // nothing pressed before counted down
    EXPECT_EQ(wait.GetSecondsLeft(), 0);
}

// A child that keeps running until the test ends it.
struct Sleeper {
    explicit Sleeper(const char* seconds) : handle(platform::StartProcess({"sleep", seconds})) {}
    ~Sleeper()
    {
        if (handle != nullptr) {
            ::TerminateProcess(handle, 9);
            ::WaitForSingleObject(handle, 5000);
            ::CloseHandle(handle);
        }
    }
    bool Running() const
    {
        DWORD code = 0;
        return ::GetExitCodeProcess(handle, &code) && code == STILL_ACTIVE;
    }
    HANDLE handle;
};

TEST(ZRDlgStartProcessEx, ARunningProcessEndsTheWaitAtTheFirstTickPastTheTimeOut)
{
    platform::ScopedUiInteractive interactive(true);
    struct TimeOutCase {
        int timeoutMs;
        DWORD ticks;  // the tick that ends the wait
    };
    for (const TimeOutCase& c : {TimeOutCase{2500, 3}, TimeOutCase{3000, 4}, TimeOutCase{999, 1}}) {
        SCOPED_TRACE(c.timeoutMs);
        Sleeper child("60");
        ASSERT_NE(child.handle, nullptr);
        CZRDlgStartProcessEx wait(child.handle, c.timeoutMs, nullptr);
        LoopWatchdog watchdog(10s, "the process wait did not end");
        EXPECT_EQ(wait.DoModal(), IDCANCEL);
        EXPECT_EQ(wait.GetElapsedTicks(), c.ticks);
        EXPECT_TRUE(child.Running());  // the time-out ends the wait, not the program
    }
}

TEST(ZRDlgStartProcessEx, WithoutTimeOutTheWaitEndsAtTheTickAfterTheProcessEnded)
{
    platform::ScopedUiInteractive interactive(true);
    for (int timeoutMs : {-1, 0}) {
        SCOPED_TRACE(timeoutMs);
        Sleeper child("1.5");
        ASSERT_NE(child.handle, nullptr);
        CZRDlgStartProcessEx wait(child.handle, timeoutMs, nullptr);
        LoopWatchdog watchdog(10s, "the process wait did not end");
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(wait.DoModal(), IDCANCEL);
        // Ended by the program's end: the tick at 2 s, never the one at 1 s.
        EXPECT_FALSE(child.Running());
        EXPECT_GE(std::chrono::steady_clock::now() - start, 1500ms);
        EXPECT_EQ(wait.GetElapsedTicks(), 0u);
    }
}

TEST(ZRDlgStartProcessEx, AHandleThatCannotBeQueriedEndsTheWaitAtTheFirstTick)
{
    platform::ScopedUiInteractive interactive(true);
    CZRDlgStartProcessEx wait(reinterpret_cast<HANDLE>(static_cast<intptr_t>(0x7ffff001)), 60000, nullptr);
    LoopWatchdog watchdog(5s, "the process wait did not end");
    EXPECT_EQ(wait.DoModal(), IDCANCEL);
    EXPECT_EQ(wait.GetElapsedTicks(), 0u);
}

TEST(ShellStartProcess, StartsWaitsAndOpensWhatIsNoProgram)
{
    platform::ScopedUiInteractive interactive(true);
    kvtest::TempDir dir;
    // A stand-in desktop handler first in PATH notes what it was asked to open.
    const std::string handler = dir / "xdg-open";
    ASSERT_TRUE(kvtest::WriteFile(handler, "#!/bin/sh\nprintf '%s' \"$1\" > \"" + (dir / "opened") + "\"\n"));
    ::chmod(handler.c_str(), 0755);
    const std::string path = dir.Path() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "");
    kvtest::ScopedEnv pathEnv("PATH", path.c_str());

    // A program with parameters, waited for: it has run to its end when the call returns.
    const std::string marker = dir / "ran with";
    LoopWatchdog watchdog(10s, "ShellStartProcess did not return");
    EXPECT_TRUE(ShellStartProcess(nullptr, "/bin/sh", ("-c \"printf '%s' \\\"$0\\\" > '" + marker + "'\" one").c_str(),
                                  TRUE, FALSE, -1));
    EXPECT_EQ(kvtest::ReadFile(marker), "one");

    EXPECT_FALSE(ShellStartProcess(nullptr, (dir / "no such program").c_str(), "", TRUE, TRUE, -1));
    EXPECT_FALSE(ShellStartProcess(nullptr, "", "", FALSE, FALSE, 0));

    // A document and a folder go to the desktop's handler ("runas" as the user alike).
    const std::string document = dir / "notes.txt";
    ASSERT_TRUE(kvtest::WriteFile(document, "x"));
    for (const std::string& target : {document, dir / "sub"}) {
        SCOPED_TRACE(target);
        ::mkdir((dir / "sub").c_str(), 0755);
        ::unlink((dir / "opened").c_str());
        EXPECT_TRUE(ShellStartProcess(nullptr, target.c_str(), "", FALSE, TRUE, 0));
        EXPECT_TRUE(kvtest::ui::PumpUntil([&] { return kvtest::ReadFile(dir / "opened") == target; }));
    }
}

// A window that keeps the messages it gets in the notify range.
class NotifyRecorder : public CTestHost {
public:
    std::vector<std::pair<WPARAM, LPARAM>> got;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_USER + 77) {
            got.emplace_back(wParam, lParam);
            return 0;
        }
        return CTestHost::WindowProc(message, wParam, lParam);
    }
};

TEST(ZRDlgEmptyResource, AModelessDialogTurnsOkAndCancelIntoTheNotifyMessage)
{
    NotifyRecorder notify;
    CZRDlgEmptyResource dialog(nullptr);
    ASSERT_TRUE(dialog.CreateModeless(&notify, &notify, WM_USER + 77));
    EXPECT_TRUE(dialog.IsWindowVisible());
    EXPECT_EQ(static_cast<DWORD>(::GetWindowLong(dialog.m_hWnd, GWL_EXSTYLE)) & WS_EX_TOOLWINDOW, WS_EX_TOOLWINDOW);
    dialog.SendMessage(WM_COMMAND, IDOK, 0);
    dialog.SendMessage(WM_COMMAND, IDCANCEL, 0);
    ASSERT_EQ(notify.got.size(), 2u);
    EXPECT_EQ(notify.got[0], std::make_pair(WPARAM{1}, LPARAM{0}));
    EXPECT_EQ(notify.got[1], std::make_pair(WPARAM{2}, LPARAM{0}));
    EXPECT_TRUE(::IsWindow(dialog.m_hWnd));  // still open

    const HWND window = dialog.m_hWnd;
    dialog.CloseModeless();
    EXPECT_FALSE(::IsWindow(window));
    dialog.CloseModeless();  // a second close finds no window
}

TEST(ZRDlgEmptyResource, WithoutNotifyWindowOkEndsTheModalDialog)
{
    platform::ScopedUiInteractive interactive(true);
    CZRDlgEmptyResource dialog(nullptr);
    QTimer::singleShot(0, [&] { dialog.PostMessage(WM_COMMAND, IDOK, 0); });
    LoopWatchdog watchdog(5s, "the empty dialog did not end");
    EXPECT_EQ(dialog.DoModal(), IDOK);
}

// The test applet library, loaded by the test too so that its record of calls outlives each run.
class TestApplet {
public:
    TestApplet() : m_library(::LoadLibraryA(kvtest::BuildPath(KV_TEST_APPLET).c_str()))
    {
        m_calls = reinterpret_cast<const char* (*)()>(::GetProcAddress(m_library, "TestAppletCalls"));
        m_owner = reinterpret_cast<HWND (*)()>(::GetProcAddress(m_library, "TestAppletLastOwner"));
        m_reset = reinterpret_cast<void (*)(LONG)>(::GetProcAddress(m_library, "TestAppletReset"));
    }
    ~TestApplet() { ::FreeLibrary(m_library); }
    bool Loaded() const { return m_calls != nullptr && m_owner != nullptr && m_reset != nullptr; }
    std::string Calls() const { return m_calls(); }
    HWND Owner() const { return m_owner(); }
    void Reset(LONG initAnswer) const { m_reset(initAnswer); }

private:
    HMODULE m_library;
    const char* (*m_calls)() = nullptr;
    HWND (*m_owner)() = nullptr;
    void (*m_reset)(LONG) = nullptr;
};

TEST(RunCPlApplet, RunsTheAppletOfTheIndexWithTheDatumOfItsInquiry)
{
    TestApplet applet;
    ASSERT_TRUE(applet.Loaded());
    struct AppletCase {
        int index;
        LONG initAnswer;
        BOOL result;
        const char* calls;
    };
    const AppletCase cases[] = {
        {0, 1, TRUE, "init count new0 new1 old1 run0=100 stop0=100 stop1=200 exit"},
        {1, 1, TRUE, "init count new0 new1 old1 run1=200 stop0=100 stop1=200 exit"},
        {2, 1, FALSE, "init count exit"},  // no applet 2 of two: none runs
        {-1, 1, FALSE, "init count exit"},
        {0, 0, FALSE, "init"},  // refused to initialise: no exit call
    };
    for (const AppletCase& c : cases) {
        SCOPED_TRACE(c.calls);
        applet.Reset(c.initAnswer);
        EXPECT_EQ(RunCPlApplet(kvtest::BuildPath(KV_TEST_APPLET).c_str(), c.index, nullptr), c.result);
        EXPECT_EQ(applet.Calls(), c.calls);
    }
    // The program's main window owns the applet when no dialog runs it.
    CTestHost main;
    platform::SetMainWnd(&main);
    applet.Reset(1);
    EXPECT_TRUE(RunCPlApplet(kvtest::BuildPath(KV_TEST_APPLET).c_str(), 0, nullptr));
    EXPECT_EQ(applet.Owner(), main.m_hWnd);
    platform::SetMainWnd(nullptr);
}

TEST(RunCPlApplet, LibrariesWithoutTheEntryOrMissingOnesFail)
{
    const std::string withoutEntry =
        platform::ModuleFileName(platform::ModuleOfAddress(reinterpret_cast<const void*>(&::GetTickCount)));
    ASSERT_FALSE(withoutEntry.empty());
    EXPECT_FALSE(RunCPlApplet(withoutEntry.c_str(), 0, nullptr));
    EXPECT_FALSE(RunCPlApplet("/no/such/applet.cpl", 0, nullptr));
    EXPECT_FALSE(RunCPlApplet(nullptr, 0, nullptr));
}

TEST(StartControlExtension, TheDialogRunsTheAppletAndEndsWithItsAnswer)
{
    platform::ScopedUiInteractive interactive(true);
    TestApplet applet;
    ASSERT_TRUE(applet.Loaded());
    CTestHost parent;
    parent.MoveWindow(30, 60, 300, 150);
    struct DialogCase {
        int index;
        bool result;
    };
    for (const DialogCase& c : {DialogCase{1, true}, DialogCase{2, false}}) {
        SCOPED_TRACE(c.index);
        applet.Reset(1);
        LoopWatchdog watchdog(5s, "the applet dialog did not end");
        EXPECT_EQ(StartControlExtension(kvtest::BuildPath(KV_TEST_APPLET).c_str(), c.index, 1, &parent), c.result);
        EXPECT_NE(applet.Owner(), nullptr);  // the dialog's window
        EXPECT_NE(applet.Owner(), parent.m_hWnd);
    }

    // The dialog sits a third into its parent.
    class Placed : public CZRDlgStartControlExtension {
    public:
        using CZRDlgStartControlExtension::CZRDlgStartControlExtension;
        CRect at;

    protected:
        BOOL OnInitDialog() override
        {
            const BOOL answer = CZRDlgStartControlExtension::OnInitDialog();
            GetWindowRect(&at);
            return answer;
        }
    } placed(kvtest::BuildPath(KV_TEST_APPLET).c_str(), 0, &parent);
    EXPECT_EQ(placed.GetAppletIndex(), 0);
    EXPECT_EQ(placed.DoModal(), IDOK);
    EXPECT_EQ(placed.at.TopLeft(), CPoint(130, 110));
}

TEST(RunControlPanelApplet, HasNoRunnerAfterTheFileCheck)
{
    EXPECT_FALSE(RunControlPanelApplet("/no/such/applet.cpl", 0));
    EXPECT_FALSE(RunControlPanelApplet(kvtest::BuildPath(KV_TEST_APPLET).c_str(), 0));
    EXPECT_FALSE(StartControlExtension(kvtest::BuildPath(KV_TEST_APPLET).c_str(), 0, 0, nullptr));
}

}  // namespace

}  // namespace ZRDialogsTest
