// SIGTERM and SIGINT reach the watch's thread through its message loop, whichever thread of the
// process they were delivered to; one watch runs per process; ending the watch gives the signals
// back the dispositions it found, and a signal ignored before stays ignored; EndByDefault ends the process by the signal after all.
#include "platform/core/StopSignalWatch.h"
#include "platform/testing/TestProcess.h"
#include "platform/testing/loop/MessageLoop.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <vector>

#include <pthread.h>
#include <unistd.h>

namespace StopSignalWatchTests {

namespace {

using namespace kvtest;
using platform::StopSignalWatch;

// What a watch's handler saw. Written on the loop thread, read through LoopThread::Run.
struct StopSignalsSeen {
    std::vector<int> signals;
    DWORD thread = 0;  // where the handler ran last
};

// Makes a watch on `loop` that records into `seen`.
std::unique_ptr<StopSignalWatch> WatchOn(LoopThread& loop, StopSignalsSeen& seen)
{
    std::unique_ptr<StopSignalWatch> watch;
    loop.Run([&] {
        watch = std::make_unique<StopSignalWatch>([&seen](int signal) {
            seen.signals.push_back(signal);
            seen.thread = ThisThread();
        });
    });
    return watch;
}

bool WaitForSignals(LoopThread& loop, const StopSignalsSeen& seen, size_t count)
{
    return WaitUntil([&] {
        size_t now = 0;
        loop.Run([&] { now = seen.signals.size(); });
        return now == count;
    });
}

void TestOwnStopHandler(int) {}

// A program started in the background by a shell without job control inherits SIGINT ignored,
// and a watch leaves an ignored signal alone: the tests that need the signals delivered give
// both their default disposition while they run and put back what they found.
class DefaultStopSignals {
public:
    DefaultStopSignals()
    {
        struct sigaction fallback {};
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        ::sigaction(SIGTERM, &fallback, &m_term);
        ::sigaction(SIGINT, &fallback, &m_int);
    }
    ~DefaultStopSignals()
    {
        ::sigaction(SIGTERM, &m_term, nullptr);
        ::sigaction(SIGINT, &m_int, nullptr);
    }
    DefaultStopSignals(const DefaultStopSignals&) = delete;
    DefaultStopSignals& operator=(const DefaultStopSignals&) = delete;

private:
    struct sigaction m_term {};
    struct sigaction m_int {};
};

TEST(StopSignalWatch, SignalsReachTheWatchThreadWhereverTheyArrive)
{
    const DefaultStopSignals defaults;
    struct Case {
        const char* name;
        int signal;
        bool toTestThread;  // delivered to this thread, which runs no loop; else to the process
    };
    const Case cases[] = {
        {"SIGTERM to the process", SIGTERM, false},
        {"SIGINT to the process", SIGINT, false},
        {"SIGTERM to a thread without a loop", SIGTERM, true},
        {"SIGINT to a thread without a loop", SIGINT, true},
    };
    LoopThread loop;
    StopSignalsSeen seen;
    std::unique_ptr<StopSignalWatch> watch = WatchOn(loop, seen);
    ASSERT_TRUE(watch->IsWatching());  // else the first signal would end the test program
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        if (c.toTestThread)
            ASSERT_EQ(::pthread_kill(::pthread_self(), c.signal), 0);
        else
            ASSERT_EQ(::kill(::getpid(), c.signal), 0);
        ASSERT_TRUE(WaitForSignals(loop, seen, i + 1));
        loop.Run([&] {
            EXPECT_EQ(seen.signals.back(), c.signal);
            EXPECT_EQ(seen.thread, loop.ThreadId());
        });
    }
    loop.Run([&] { watch.reset(); });
}

TEST(StopSignalWatch, ASecondWatchOfTheProcessDoesNotStartAndLeavesTheFirstWorking)
{
    const DefaultStopSignals defaults;
    LoopThread first;
    LoopThread second;
    StopSignalsSeen seenFirst;
    StopSignalsSeen seenSecond;
    std::unique_ptr<StopSignalWatch> watch = WatchOn(first, seenFirst);
    ASSERT_TRUE(watch->IsWatching());
    std::unique_ptr<StopSignalWatch> refused = WatchOn(second, seenSecond);
    EXPECT_FALSE(refused->IsWatching());
    second.Run([&] { refused.reset(); });

    ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
    ASSERT_TRUE(WaitForSignals(first, seenFirst, 1));
    second.Run([&] { EXPECT_TRUE(seenSecond.signals.empty()); });
    first.Run([&] { watch.reset(); });

    // Once the first has ended, another may watch.
    std::unique_ptr<StopSignalWatch> next = WatchOn(second, seenSecond);
    EXPECT_TRUE(next->IsWatching());
    second.Run([&] { next.reset(); });
}

TEST(StopSignalWatch, AnIgnoredSignalStaysIgnoredAndEndingTheWatchPutsBackWhatItFound)
{
    // Before the watch: SIGTERM caught by a handler of the test, SIGINT ignored (a job in the
    // background of a shell).
    struct sigaction own {};
    own.sa_handler = TestOwnStopHandler;
    sigemptyset(&own.sa_mask);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    struct sigaction savedTerm {};
    struct sigaction savedInt {};
    ASSERT_EQ(::sigaction(SIGTERM, &own, &savedTerm), 0);
    ASSERT_EQ(::sigaction(SIGINT, &ignore, &savedInt), 0);

    LoopThread loop;
    StopSignalsSeen seen;
    std::unique_ptr<StopSignalWatch> watch = WatchOn(loop, seen);
    ASSERT_TRUE(watch->IsWatching());
    struct sigaction during {};
    ::sigaction(SIGINT, nullptr, &during);
    EXPECT_EQ(during.sa_handler, SIG_IGN);
    // Ignored, so the SIGTERM that follows is the first signal the handler sees.
    ASSERT_EQ(::kill(::getpid(), SIGINT), 0);
    ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
    ASSERT_TRUE(WaitForSignals(loop, seen, 1));
    loop.Run([&] {
        EXPECT_EQ(seen.signals, std::vector<int>{SIGTERM});
        watch.reset();
    });

    struct sigaction after {};
    ::sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, &TestOwnStopHandler);
    ::sigaction(SIGINT, nullptr, &after);
    EXPECT_EQ(after.sa_handler, SIG_IGN);

    ::sigaction(SIGTERM, &savedTerm, nullptr);
    ::sigaction(SIGINT, &savedInt, nullptr);
}

TEST(StopSignalWatch, EndByDefaultEndsTheProcessByTheSignal)
{
    // In a child that ignored SIGTERM and SIGINT before: the default action ends it all the same.
    for (const int signal : {SIGTERM, SIGINT}) {
        ChildProcess child([signal] {
            std::signal(signal, SIG_IGN);
            StopSignalWatch::EndByDefault(signal);
            return 0;
        });
        ASSERT_TRUE(child.Started());
        EXPECT_EQ(child.Wait(kvtest::kBoundMs), 128 + signal);
    }
}

}  // namespace

}  // namespace StopSignalWatchTests
