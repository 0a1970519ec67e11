// A loop thread that asked for polling looks for its next event a while before it sleeps: what
// arrives finds it whether it looks or sleeps (fd watches, posted work, timers), and once its
// events stop it sleeps instead of spending the processor.
#include "TestPipe.h"
#include "platform/testing/Wait.h"
#include "platform/testing/loop/MessageLoop.h"

#include "platform/core/Messages.h"
#include "platform/core/Timers.h"
#include "platform/core/internal/MsgInternalLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

namespace {

using kvtest::LoopThread;
using kvtest::Pipe;
using kvtest::WaitUntil;
using platform::detail::kFdRead;
using platform::detail::WatchFd;

// Wide enough that a test thread's next write comes within it even on a loaded machine.
constexpr std::chrono::microseconds kWindow{2000};

// A loop thread that polls, with a read watch on `pipe` counting the bytes it drains.
class PollingLoop {
public:
    explicit PollingLoop(Pipe& pipe)
    {
        m_loop.Run([&] {
            platform::SetWaitPolling(kWindow);
            pthread_getcpuclockid(pthread_self(), &m_cpuClock);
            WatchFd(pipe.read, kFdRead, [this](int fd, unsigned) {
                char buffer[64];
                ssize_t got = 0;
                while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
                    m_bytes += static_cast<int>(got);
            });
        });
    }

    LoopThread& Loop() { return m_loop; }
    // Writes bytes one by one, each as soon as the loop has read the one before, so that each
    // of its waits ends well within the window.
    void WriteCloseTogether(int fd, int count)
    {
        for (int i = 0; i < count; ++i) {
            const int expected = Bytes() + 1;
            ASSERT_EQ(::write(fd, "x", 1), 1);
            const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (Bytes() < expected && std::chrono::steady_clock::now() < bound)
                std::this_thread::yield();
            ASSERT_EQ(Bytes(), expected);
        }
    }
    int Bytes() const { return m_bytes.load(); }
    // The processor time the loop thread has used so far.
    std::chrono::nanoseconds CpuTime() const
    {
        timespec used{};
        clock_gettime(m_cpuClock, &used);
        return std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec);
    }

private:
    LoopThread m_loop;
    clockid_t m_cpuClock{};
    std::atomic<int> m_bytes{0};
};

std::atomic<int> g_timerCalls{0};

void CALLBACK CountTimer(HWND, UINT, UINT_PTR, DWORD)
{
    ++g_timerCalls;
}

TEST(WaitPolling, WhatArrivesFindsTheThreadWhetherItLooksOrSleeps)
{
    Pipe pipe;
    ASSERT_GE(pipe.read, 0);
    PollingLoop polling(pipe);
    // Close together: each wait ends within the window, so the next one looks first.
    polling.WriteCloseTogether(pipe.write, 200);
    // Posted work and a timer while the thread looks.
    int ran = 0;
    polling.Loop().Run([&] { ++ran; });
    EXPECT_EQ(ran, 1);
    g_timerCalls = 0;
    UINT_PTR timer = 0;
    polling.Loop().Run([&] { timer = SetTimer(nullptr, 0, 1, CountTimer); });
    ASSERT_NE(timer, 0u);
    EXPECT_TRUE(WaitUntil([] { return g_timerCalls.load() >= 3; }));
    polling.Loop().Run([&] { KillTimer(nullptr, timer); });
    // After a pause the thread sleeps, and is still woken.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(write(pipe.write, "y", 1), 1);
    EXPECT_TRUE(WaitUntil([&] { return polling.Bytes() == 201; }));
    polling.Loop().Run([&] { ++ran; });
    EXPECT_EQ(ran, 2);
}

TEST(WaitPolling, AThreadWhoseEventsStoppedSleeps)
{
    Pipe pipe;
    ASSERT_GE(pipe.read, 0);
    PollingLoop polling(pipe);
    polling.WriteCloseTogether(pipe.write, 200);
    // The last event found the thread looking; one window later it sleeps. A thread that kept
    // looking would use about all of the idle span (or what a loaded machine gives it of that).
    const std::chrono::nanoseconds before = polling.CpuTime();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::chrono::nanoseconds used = polling.CpuTime() - before;
    EXPECT_LT(used, std::chrono::milliseconds(30)) << "the idle thread used " << used.count() << " ns";
}

}  // namespace
