// The message core on the thread of a QCoreApplication: Qt's event loop drives posting,
// sending, timers and fd watches, and GetMessage still works there.
#include "PerSenderOrder.h"
#include "platform/testing/loop/TestWindow.h"

#include "platform/core/MessageLoopState.h"
#include "platform/core/Messages.h"
#include "platform/core/internal/MsgInternalLoop.h"
#include "platform/core/Timers.h"
#include "platform/core/Window.h"
#include "platform/testing/loop/QtApplicationTest.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace QtLoopTests {

using namespace kvtest;

namespace {

// A timer procedure gets no context argument, so its results go through globals. The test using
// them resets the count first, while the thread id is overwritten on each call.
std::atomic<int> g_threadTimerCalls{0};
std::atomic<DWORD> g_threadTimerThread{0};

void CALLBACK CountingTimerProc(HWND, UINT, UINT_PTR, DWORD)
{
    // The thread is stored before the count goes up, so whoever sees a count above zero also finds
    // a thread id.
    g_threadTimerThread = ThisThread();
    ++g_threadTimerCalls;
}

class QtLoop : public QtApplicationTest {
protected:
    void TearDown() override
    {
        // Nothing may be left for the next test.
        MSG msg;
        // Leftovers are removed but not dispatched, so no window procedure runs on the locals of a
        // test body that has already returned.
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD)) {
        }
    }
};

TEST_F(QtLoop, PostsFromThreadsAreHandledInPerSenderOrder)
{
    PerSenderOrder<4, 10000> posts;
    bool onMainThread = true;
    const HWND hwnd = CreateTestWindow([&](HWND, UINT message, WPARAM sender, LPARAM seq) -> std::optional<LRESULT> {
        if (message != WM_USER)
            return std::nullopt;
        // On Linux the main thread's id equals the process id. The flag is and-ed with its old
        // value, so a single message handled elsewhere keeps it false to the end.
        onMainThread = onMainThread && ThisThread() == static_cast<DWORD>(getpid());
        posts.Take(sender, seq);
        return 0;
    });
    ASSERT_TRUE(hwnd);
    posts.StartSenders(hwnd);
    EXPECT_EQ(Exec(), 0);
    posts.JoinSenders();
    EXPECT_EQ(posts.received, posts.kTotal);
    EXPECT_EQ(posts.outOfOrder, 0);
    EXPECT_TRUE(onMainThread);
    DestroyWindow(hwnd);
}

TEST_F(QtLoop, CrossThreadSendsReachTheQtThreadAndCanSendBack)
{
    LoopThread worker;
    HWND mainWindow = nullptr;
    HWND workerWindow = nullptr;
    // A window belongs to the thread that creates it, so it is created inside Run to have its
    // messages handled on the worker.
    worker.Run([&] {
        // The worker's window asks the main window while the main thread waits for it.
        workerWindow = CreateTestWindow([&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
            if (message != WM_USER + 5)
                return std::nullopt;
            // This send arrives while the main thread is itself blocked in SendMessage to this
            // window. The main thread must serve it during that wait, or both threads would wait
            // for each other forever.
            return SendMessage(mainWindow, WM_USER + 1, wParam, 0) * 10;
        });
    });
    mainWindow = CreateTestWindow([&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        switch (message) {
        case WM_USER:  // from a plain thread: ask the worker, which asks back
            return SendMessage(workerWindow, WM_USER + 5, wParam, 0) + 1;
        case WM_USER + 1:
            return static_cast<LRESULT>(wParam) + 1;
        case WM_USER + 9:
            PostQuitMessage(0);
            return 0;
        default:
            return std::nullopt;
        }
    });
    LRESULT result = 0;
    std::thread sender([&] {
        result = SendMessage(mainWindow, WM_USER, 4, 0);
        // Posted only after the send has returned, so the application loop cannot end before the
        // result is there.
        PostMessage(mainWindow, WM_USER + 9, 0, 0);
    });
    EXPECT_EQ(Exec(), 0);
    sender.join();
    // The 4 goes to the main window, on to the worker and back to the main window, which returns
    // 5. The worker makes that 50 and the outer handler adds 1, giving 51.
    EXPECT_EQ(result, (4 + 1) * 10 + 1);
    DestroyWindow(mainWindow);
}

TEST_F(QtLoop, TimersFireOnTheQtThreadAndStopWhenKilled)
{
    int windowTicks = 0;
    g_threadTimerCalls = 0;
    UINT_PTR threadTimer = 0;
    const HWND hwnd = CreateTestWindow([&](HWND self, UINT message, WPARAM id, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_TIMER || id != 77)
            return std::nullopt;
        // Compared with == so that a tick after the kill would raise the count to 4 and fail the
        // check below, without scheduling a second exit.
        if (++windowTicks == 3) {
            KillTimer(self, 77);
            KillTimer(nullptr, threadTimer);
            // Keep the loop running a while longer: no further tick may come.
            QTimer::singleShot(100, [] { QCoreApplication::exit(0); });
        }
        return 0;
    });
    ASSERT_EQ(SetTimer(hwnd, 77, 15, nullptr), 77u);
    // With no window the id passed in is ignored and a new one is returned. The handler reads it
    // by reference and runs only once Exec has started, so it finds the assigned value.
    threadTimer = SetTimer(nullptr, 0, 10, CountingTimerProc);
    ASSERT_NE(threadTimer, 0u);
    EXPECT_EQ(Exec(), 0);
    EXPECT_EQ(windowTicks, 3);
    EXPECT_GE(g_threadTimerCalls.load(), 1);
    EXPECT_EQ(g_threadTimerThread.load(), ThisThread());
    DestroyWindow(hwnd);
}

TEST_F(QtLoop, TheThreadRunsItsLoopWhileInsideQtsEventLoop)
{
    EXPECT_FALSE(platform::CurrentThreadRunsMessageLoop()) << "before the application's loop";
    bool inLoop = false;
    // A zero timeout fires only once the event loop runs, so the question is asked from inside it.
    QTimer::singleShot(0, [&] {
        inLoop = platform::CurrentThreadRunsMessageLoop();
        QCoreApplication::exit(0);
    });
    EXPECT_EQ(Exec(), 0);
    EXPECT_TRUE(inLoop);
    EXPECT_FALSE(platform::CurrentThreadRunsMessageLoop()) << "after the application's loop";
}

TEST_F(QtLoop, PostQuitMessageEndsTheApplicationLoopWithItsCode)
{
    // The quit is posted before the loop starts, so it has to be kept until Exec can return its
    // code.
    PostQuitMessage(7);
    EXPECT_EQ(Exec(), 7);
}

TEST_F(QtLoop, GetMessageNestedInAHandlerTakesTheMessagesAndKeepsQtRunning)
{
    // QCoreApplication::exit does not end a GetMessage loop: its own watchdog does.
    const DWORD self = ThisThread();
    // If the nested loop hangs, this quit ends it with kWatchdogExit instead of 5, so the test
    // fails rather than blocks.
    Watchdog watchdog(std::chrono::duration_cast<std::chrono::milliseconds>(kBound),
                      [self] { PostThreadMessage(self, WM_QUIT, kWatchdogExit, 0); });
    std::vector<WPARAM> nested;
    int nestedExit = -1;
    bool qtTimerFiredInside = false;
    HWND hwnd = nullptr;
    std::thread poster;
    // Inside this handler self is the window, hiding the thread id of the same name.
    hwnd = CreateTestWindow([&](HWND self, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_USER) {
            // A modal loop of our own inside the Qt loop, as a dialog's DoModal runs one.
            QTimer::singleShot(5, [&] { qtTimerFiredInside = true; });
            // Posts of one thread keep their order, so the nested loop has taken all 50 numbered
            // messages before the first WM_USER + 2 can lead to the quit.
            poster = std::thread([self] {
                for (WPARAM i = 0; i < 50; ++i)
                    PostMessage(self, WM_USER + 1, i, 0);
                PostMessage(self, WM_USER + 2, 0, 0);
            });
            MSG msg;
            BOOL got;
            // GetMessage returns 0 for WM_QUIT and -1 on an error, so the loop runs only while the
            // result is positive.
            while ((got = GetMessage(&msg, nullptr, 0, 0)) > 0) {
                if (msg.message == WM_USER + 1)
                    nested.push_back(msg.wParam);
                DispatchMessage(&msg);
            }
            nestedExit = got == 0 ? static_cast<int>(msg.wParam) : -1;
            // Posted after the nested loop has ended, so it is left to the application loop, which
            // it then stops.
            PostMessage(self, WM_USER + 3, 0, 0);
            return 0;
        }
        if (message == WM_USER + 2) {
            // Busy with messages all the time, the nested loop still lets Qt's timers run.
            if (!qtTimerFiredInside)
                PostMessage(self, WM_USER + 2, 0, 0);
            else
                PostQuitMessage(5);  // ends the nested GetMessage, not the application loop
        }
        if (message == WM_USER + 3)
            QCoreApplication::exit(0);
        return std::nullopt;
    });
    PostMessage(hwnd, WM_USER, 0, 0);
    EXPECT_EQ(Exec(), 0);
    poster.join();
    EXPECT_EQ(nestedExit, 5);
    ASSERT_EQ(nested.size(), 50u);
    for (WPARAM i = 0; i < nested.size(); ++i)
        EXPECT_EQ(nested[i], i);
    DestroyWindow(hwnd);
}

TEST_F(QtLoop, GetMessageWorksOnTheQtThreadWithoutTheApplicationLoop)
{
    const DWORD self = ThisThread();
    Watchdog watchdog(std::chrono::duration_cast<std::chrono::milliseconds>(kBound),
                      [self] { PostThreadMessage(self, WM_QUIT, kWatchdogExit, 0); });
    int handled = 0;
    int timerTicks = 0;
    const HWND hwnd = CreateTestWindow([&](HWND target, UINT message, WPARAM id, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_USER)
            ++handled;
        // The counter goes up only for this timer's messages, because && stops at the first false
        // operand. The second tick kills the timer, leaving the count at 2.
        if (message == WM_TIMER && id == 1 && ++timerTicks == 2)
            KillTimer(target, 1);
        if (message == WM_USER + 1)
            PostQuitMessage(3);
        return std::nullopt;
    });
    SetTimer(hwnd, 1, 10, nullptr);
    std::thread poster([hwnd] {
        for (int i = 0; i < 100; ++i)
            PostMessage(hwnd, WM_USER, 0, 0);
    });
    MSG msg;
    BOOL got;
    bool finishing = false;
    while ((got = GetMessage(&msg, nullptr, 0, 0)) > 0) {
        DispatchMessage(&msg);
        // The posts and the ticks may finish in either order, so both are checked after each
        // dispatch. The flag keeps the closing message from being posted twice.
        if (handled == 100 && timerTicks == 2 && !finishing) {
            finishing = true;
            PostMessage(hwnd, WM_USER + 1, 0, 0);
        }
    }
    poster.join();
    EXPECT_EQ(got, 0);
    EXPECT_EQ(static_cast<int>(msg.wParam), 3);
    EXPECT_EQ(handled, 100);
    EXPECT_EQ(timerTicks, 2);
    DestroyWindow(hwnd);
}

TEST_F(QtLoop, FdWatchCallsBackOnTheQtThread)
{
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC | O_NONBLOCK), 0);
    std::string received;
    DWORD calledOn = 0;
    platform::detail::FdWatchId id = 0;
    // The callback captures id by reference and first runs within Exec, when the assignment is
    // done, so it can remove its own watch.
    id = platform::detail::WatchFd(fds[0], platform::detail::kFdRead, [&](int fd, unsigned) {
        calledOn = ThisThread();
        char buffer[16];
        // A read may return part of the data, say "pi" and then "ng", so the pieces are collected
        // until the whole word is there. Results of zero or below add nothing.
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got > 0)
            received.append(buffer, static_cast<size_t>(got));
        if (received == "ping") {
            platform::detail::UnwatchFd(id);
            QCoreApplication::exit(0);
        }
    });
    ASSERT_NE(id, 0u);
    std::thread writer([&] { EXPECT_EQ(write(fds[1], "ping", 4), 4); });
    EXPECT_EQ(Exec(), 0);
    writer.join();
    EXPECT_EQ(received, "ping");
    EXPECT_EQ(calledOn, ThisThread());
    close(fds[0]);
    close(fds[1]);
}

// A plain TEST without the fixture, because it needs to create and destroy the application itself.
TEST(QtApplicationLifetime, MainThreadFollowsTheApplicationComingAndGoing)
{
    // Before any application: the layer's own loop (and no thread but the app's may attach).
    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
    EXPECT_FALSE(platform::AttachCurrentThreadToQtLoop());
    {
        // QCoreApplication keeps references to argc and argv, so they must outlive it. Static
        // storage ensures that.
        static int argc = 1;
        static char name[] = "lifetime";
        static char* argv[] = {name, nullptr};
        QCoreApplication application(argc, argv);
        RunOnThread([] { EXPECT_FALSE(platform::AttachCurrentThreadToQtLoop()); });

        // No explicit attach: the next call of this thread switches to Qt's loop by itself.
        const HWND hwnd = CreateTestWindow([](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
            if (message == WM_USER)
                QCoreApplication::exit(static_cast<int>(wParam));
            return std::nullopt;
        });
        std::thread poster([hwnd] { PostMessage(hwnd, WM_USER, 9, 0); });
        EXPECT_EQ(ExecQtLoop(), 9);
        poster.join();
        DestroyWindow(hwnd);
    }
    // The application is gone: GetMessage sleeps in the layer's own loop again.
    const DWORD self = ThisThread();
    Watchdog watchdog(std::chrono::duration_cast<std::chrono::milliseconds>(kBound),
                      [self] { PostThreadMessage(self, WM_QUIT, kWatchdogExit, 0); });
    const HWND hwnd = CreateTestWindow({});
    std::thread poster([hwnd] { PostMessage(hwnd, WM_USER + 1, 0, 0); });
    // A quit from the watchdog would make this return 0, so a lost wakeup fails here instead of
    // hanging.
    ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), TRUE);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1));
    poster.join();
    DestroyWindow(hwnd);
}

}  // namespace

}  // namespace QtLoopTests
