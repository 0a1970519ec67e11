// SetTimer/KillTimer on threads running the layer's own loop.
#include "platform/testing/loop/TestWindow.h"

#include "platform/core/LastError.h"
#include "platform/core/Messages.h"
#include "platform/core/Timers.h"
#include "platform/core/Window.h"

#include <gtest/gtest.h>

#include <map>
#include <unistd.h>
#include <vector>

namespace TimerTests {

using namespace kvtest;

namespace {

// Counts WM_TIMER per id on the loop thread; readable from the test thread through Run.
struct TimerLog {
    std::map<UINT_PTR, int> ticks;
    std::vector<UINT> others;  // other messages, in order
    DWORD thread = 0;
};

Handler Logging(TimerLog& log)
{
    return [&log](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_TIMER) {
            ++log.ticks[wParam];
            log.thread = ThisThread();
            return 0;
        }
        if (message >= WM_USER)
            log.others.push_back(message);
        return std::nullopt;
    };
}

int TicksOf(LoopThread& loop, const TimerLog& log, UINT_PTR id)
{
    int ticks = 0;
    loop.Run([&] {
        const auto it = log.ticks.find(id);
        ticks = it == log.ticks.end() ? 0 : it->second;
    });
    return ticks;
}

// Thread-timer callbacks report here (a TIMERPROC has no context pointer).
struct CallbackRecord {
    std::atomic<int> calls{0};
    std::atomic<DWORD> thread{0};
    std::atomic<UINT_PTR> id{0};
    std::atomic<HWND> hwnd{reinterpret_cast<HWND>(1)};
};
CallbackRecord g_callback;

void CALLBACK RecordingTimerProc(HWND hwnd, UINT message, UINT_PTR id, DWORD /*time*/)
{
    EXPECT_EQ(message, static_cast<UINT>(WM_TIMER));
    g_callback.hwnd = hwnd;
    g_callback.id = id;
    g_callback.thread = ThisThread();
    ++g_callback.calls;
}

}  // namespace

TEST(SetTimer, WindowTimerDeliversItsIdAndStopsOnKill)
{
    LoopThread loop;
    TimerLog log;
    HWND hwnd = nullptr;
    loop.Run([&] {
        hwnd = CreateTestWindow(Logging(log));
        EXPECT_EQ(SetTimer(hwnd, 42, 15, nullptr), 42u);
    });
    ASSERT_TRUE(WaitUntil([&] { return TicksOf(loop, log, 42) >= 3; }));
    loop.Run([&] { EXPECT_TRUE(KillTimer(hwnd, 42)); });
    const int atKill = TicksOf(loop, log, 42);

    // Long enough for several more periods: none comes.
    loop.Run([&] { SetTimer(hwnd, 43, 100, nullptr); });
    ASSERT_TRUE(WaitUntil([&] { return TicksOf(loop, log, 43) >= 1; }));
    EXPECT_EQ(TicksOf(loop, log, 42), atKill);
    EXPECT_EQ(log.thread, loop.ThreadId());

    loop.Run([&] {
        EXPECT_FALSE(KillTimer(hwnd, 42));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        DestroyWindow(hwnd);
    });
    // The window's timers died with it.
    EXPECT_FALSE(KillTimer(hwnd, 43));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
    EXPECT_EQ(SetTimer(hwnd, 1, 10, nullptr), 0u);
}

TEST(SetTimer, ThreadTimerCallbackRunsOnItsCreatingThread)
{
    LoopThread loop;
    g_callback.calls = 0;
    UINT_PTR id = 0;
    loop.Run([&] { id = SetTimer(nullptr, 0, 10, RecordingTimerProc); });
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(WaitUntil([] { return g_callback.calls.load() >= 2; }));
    EXPECT_EQ(g_callback.thread.load(), loop.ThreadId());
    EXPECT_EQ(g_callback.id.load(), id);
    EXPECT_EQ(g_callback.hwnd.load(), nullptr);

    // Another thread's KillTimer(NULL, id) does not reach it; the owner's does.
    EXPECT_FALSE(KillTimer(nullptr, id));
    UINT_PTR replaced = 0;
    loop.Run([&] {
        replaced = SetTimer(nullptr, id, 10, RecordingTimerProc);  // same id: replaced, not added
        EXPECT_TRUE(KillTimer(nullptr, id));
    });
    EXPECT_EQ(replaced, id);
    const int atKill = g_callback.calls.load();
    loop.Run([] {
        MSG msg;
        EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    });
    EXPECT_EQ(g_callback.calls.load(), atKill);
}

TEST(SetTimer, WindowTimerWithProcCallsTheProcInsteadOfTheWindow)
{
    LoopThread loop;
    TimerLog log;
    g_callback.calls = 0;
    HWND hwnd = nullptr;
    loop.Run([&] {
        hwnd = CreateTestWindow(Logging(log));
        SetTimer(hwnd, 9, 10, RecordingTimerProc);
    });
    ASSERT_TRUE(WaitUntil([] { return g_callback.calls.load() >= 1; }));
    loop.Run([&] { KillTimer(hwnd, 9); });
    EXPECT_EQ(g_callback.hwnd.load(), hwnd);
    EXPECT_EQ(g_callback.id.load(), 9u);
    EXPECT_EQ(TicksOf(loop, log, 9), 0);

    // A forged WM_TIMER carrying a procedure no live timer uses calls nothing.
    const int before = g_callback.calls.load();
    loop.Run([&] {
        MSG forged{hwnd, WM_TIMER, 9, reinterpret_cast<LPARAM>(&RecordingTimerProc), 0, {}};
        DispatchMessage(&forged);
        DestroyWindow(hwnd);
    });
    EXPECT_EQ(g_callback.calls.load(), before);
}

TEST(SetTimer, AnotherThreadMaySetATimerForTheOwnersWindow)
{
    LoopThread loop;
    TimerLog log;
    HWND hwnd = nullptr;
    loop.Run([&] { hwnd = CreateTestWindow(Logging(log)); });
    // The owner sleeps in its loop; setting the timer must wake it to re-arm its wait.
    EXPECT_EQ(SetTimer(hwnd, 5, 10, nullptr), 5u);
    ASSERT_TRUE(WaitUntil([&] { return TicksOf(loop, log, 5) >= 2; }));
    EXPECT_EQ(log.thread, loop.ThreadId());
    EXPECT_TRUE(KillTimer(hwnd, 5));
    loop.Run([&] { DestroyWindow(hwnd); });
}

TEST(SetTimer, TimersCoalesceAndYieldToPostedMessages)
{
    RunOnThread([] {
        TimerLog log;
        const HWND hwnd = CreateTestWindow(Logging(log));
        ASSERT_EQ(SetTimer(hwnd, 1, 10, nullptr), 1u);
        // A stall of many periods leaves one pending WM_TIMER, not a burst.
        std::this_thread::sleep_for(120ms);
        PostMessage(hwnd, WM_USER + 1, 0, 0);
        PostMessage(hwnd, WM_USER + 2, 0, 0);

        std::vector<UINT> order;
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            order.push_back(msg.message);
        EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_TIMER}));

        // The timer keeps running; a pending WM_TIMER goes with KillTimer.
        ASSERT_TRUE(WaitUntil([&] { return PeekMessage(&msg, hwnd, WM_TIMER, WM_TIMER, PM_NOREMOVE) != FALSE; }));
        EXPECT_TRUE(KillTimer(hwnd, 1));
        EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
        DestroyWindow(hwnd);
    });
}

TEST(SetTimer, ReplacingATimerKeepsOneTimerWithTheNewInterval)
{
    RunOnThread([] {
        const HWND hwnd = CreateTestWindow({});
        SetTimer(hwnd, 3, 60 * 60 * 1000, nullptr);  // an hour
        SetTimer(hwnd, 3, 10, nullptr);
        MSG msg;
        ASSERT_TRUE(WaitUntil([&] { return PeekMessage(&msg, hwnd, WM_TIMER, WM_TIMER, PM_REMOVE) != FALSE; }, 2000ms));
        EXPECT_EQ(msg.wParam, 3u);
        EXPECT_TRUE(KillTimer(hwnd, 3));
        EXPECT_FALSE(KillTimer(hwnd, 3));  // only one was there
        DestroyWindow(hwnd);
    });
}

TEST(SetTimer, IntervalsBelowTheMinimumAreRaised)
{
    RunOnThread([] {
        const HWND hwnd = CreateTestWindow({});
        const DWORD self = ThisThread();
        Watchdog watchdog(std::chrono::duration_cast<std::chrono::milliseconds>(kBound),
                          [self] { PostThreadMessage(self, WM_QUIT, kWatchdogExit, 0); });
        SetTimer(hwnd, 1, 1, nullptr);
        const auto start = std::chrono::steady_clock::now();
        int ticks = 0;
        MSG msg;
        while (std::chrono::steady_clock::now() - start < 200ms) {
            // GetMessage sleeps until the next tick: the loop does not spin.
            ASSERT_EQ(GetMessage(&msg, nullptr, WM_TIMER, WM_TIMER), TRUE);
            ++ticks;
        }
        KillTimer(hwnd, 1);
        // 10 ms at least between ticks: about 20 in 200 ms, never 200.
        EXPECT_GE(ticks, 5);
        EXPECT_LE(ticks, 22);
        DestroyWindow(hwnd);
    });
}

TEST(SetTimer, AThousandTimersAllFire)
{
    LoopThread loop;
    TimerLog log;
    HWND hwnd = nullptr;
    constexpr int kTimers = 1000;
    loop.Run([&] {
        hwnd = CreateTestWindow(Logging(log));
        for (int id = 1; id <= kTimers; ++id)
            SetTimer(hwnd, static_cast<UINT_PTR>(id), static_cast<UINT>(10 + id % 40), nullptr);
        // Idle ones too: they cost nothing per tick.
        for (int id = kTimers + 1; id <= 3 * kTimers; ++id)
            SetTimer(hwnd, static_cast<UINT_PTR>(id), 60 * 60 * 1000, nullptr);
    });
    ASSERT_TRUE(WaitUntil([&] {
        size_t fired = 0;
        loop.Run([&] { fired = log.ticks.size(); });
        return fired == static_cast<size_t>(kTimers);
    }));
    loop.Run([&] {
        for (const auto& [id, ticks] : log.ticks)
            EXPECT_LE(id, static_cast<UINT_PTR>(kTimers));
        DestroyWindow(hwnd);
    });
}

}  // namespace TimerTests
