// Debugger output: capture from many threads, the stderr switch, nesting of sinks, and the
// debugger queries that must never stop a program running without a debugger.
#include "platform/core/DebugOutput.h"

#include "platform/testing/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

namespace DebugOutputTests {

namespace {

using namespace std::chrono_literals;

TEST(DebugOutputTest, CapturesWholeTextsFromEightThreads)
{
    constexpr int kThreads = 8;
    constexpr int kTextsPerThread = 500;
    platform::DebugOutputCapture capture;
    {
        // Each jthread joins when the vector is destroyed at the end of this block, so all 8 * 500
        // = 4000 writes have returned before the texts are read.
        std::vector<std::jthread> threads;
        for (int t = 0; t < kThreads; ++t) {
            threads.emplace_back([t] {
                for (int i = 0; i < kTextsPerThread; ++i) {
                    // The text carries its own thread number and index, so a torn, lost or
                    // reordered text shows up when it is parsed below.
                    const std::string text = "thread " + std::to_string(t) + " text " + std::to_string(i) + "\n";
                    // Even indexes use the narrow call and odd ones the UTF-16 call, so the order
                    // has to hold across both. Widening char by char is correct only because the
                    // text is plain ASCII.
                    if (i % 2 == 0)
                        OutputDebugString(text.c_str());
                    else
                        OutputDebugStringW(std::u16string(text.begin(), text.end()).c_str());
                }
            });
        }
    }
    const std::vector<std::string> texts = capture.Texts();
    ASSERT_EQ(texts.size(), static_cast<size_t>(kThreads * kTextsPerThread));
    // Every text arrives whole, and each thread's texts keep their order.
    std::map<int, int> nextOfThread;
    // Texts of different threads may interleave in any way, so the position in the list is not
    // compared, only the index within one thread.
    for (const std::string& text : texts) {
        int thread = -1;
        int index = -1;
        ASSERT_EQ(std::sscanf(text.c_str(), "thread %d text %d\n", &thread, &index), 2) << text;
        // The map creates a missing counter as 0, so the texts of a thread must count 0, 1, 2 up
        // to 499. One lost or doubled text makes the following comparisons of that thread fail
        // too.
        EXPECT_EQ(index, nextOfThread[thread]++) << text;
    }
    EXPECT_EQ(nextOfThread.size(), static_cast<size_t>(kThreads));
}

TEST(DebugOutputTest, WaitForSeesTextsOfOtherThreadsAndTimesOut)
{
    platform::DebugOutputCapture capture;
    std::jthread writer([] { OutputDebugStringA("module 3 ready\n"); });
    // The writer may run before or during the wait, so a text that is already captured has to
    // satisfy it as well as one that arrives later.
    EXPECT_TRUE(capture.WaitFor("module 3 ready", 5s));
    EXPECT_FALSE(capture.WaitFor("never written", 20ms));
    // The first wait has already seen the only text the writer sends, so nothing can arrive
    // between the clear and the count.
    capture.Clear();
    EXPECT_EQ(capture.Count(), 0u);
}

TEST(DebugOutputTest, CapturesNestAndRestoreTheProgramSink)
{
    std::vector<std::string> programTexts;
    // The call returns the sink that was installed before. It must be put back before programTexts
    // goes out of scope, because the lambda holds a reference to it.
    const auto original = platform::SetDebugOutputSink([&](const char* text) { programTexts.emplace_back(text); });
    {
        platform::DebugOutputCapture outer;
        {
            platform::DebugOutputCapture inner;
            OutputDebugStringA("inner");
            EXPECT_TRUE(inner.Contains("inner"));
        }
        OutputDebugStringA("outer");
        // An exact comparison shows two things: the outer capture is active again after the inner
        // one ends, and the inner text was not passed on to it.
        EXPECT_EQ(outer.Texts(), std::vector<std::string>{"outer"});
    }
    OutputDebugStringA("program");
    // A null text must not reach the sink, which would build a std::string from it; the list below
    // therefore still has one entry.
    OutputDebugStringA(nullptr);
    EXPECT_EQ(programTexts, std::vector<std::string>{"program"});
    platform::SetDebugOutputSink(original);
}

TEST(DebugOutputTest, SinkThatWritesDebugOutputDoesNotDeadlock)
{
    int calls = 0;
    // The sink calls back into the output function on the same thread. A lock held during the call
    // would hang here, and unlimited re-entry would recurse without end.
    const auto original = platform::SetDebugOutputSink([&](const char*) {
        ++calls;
        OutputDebugStringA("from inside the sink");
    });
    OutputDebugStringA("outside");
    // The nested text does not come back to the sink, so one outside write gives exactly one call.
    EXPECT_EQ(calls, 1);
    platform::SetDebugOutputSink(original);
}

// Runs `write` with standard error sent to a file and returns what arrived there.
template <typename Write>
std::string StderrOf(Write write)
{
    kvtest::TempDir folder;
    const std::string path = folder / "stderr.txt";
    const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // dup2 closes what descriptor 2 referred to, so a duplicate keeps the real standard error
    // reachable until it is restored.
    const int saved = ::dup(STDERR_FILENO);
    ::dup2(file, STDERR_FILENO);
    // The callable has to return normally, because the statements after it put the real standard
    // error back.
    write();
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    ::close(file);
    // The file is read while folder is still in scope, after both descriptors of the redirection
    // are gone.
    return kvtest::ReadFile(path);
}

TEST(DebugOutputTest, EnvironmentSwitchSendsTextsToStderr)
{
    // An empty sink leaves the environment variable as the only thing that decides where the text
    // goes.
    const auto original = platform::SetDebugOutputSink({});
    {
        kvtest::ScopedEnv off("KV_DEBUG_OUTPUT", nullptr);
        EXPECT_EQ(StderrOf([] { OutputDebugStringA("silent\n"); }), "");
    }
    {
        kvtest::ScopedEnv on("KV_DEBUG_OUTPUT", "stderr");
        // The two bytes of the UTF-8 letter must arrive unchanged, with nothing added before or
        // after the text.
        EXPECT_EQ(StderrOf([] { OutputDebugStringA("visible \xC3\xA4\n"); }), "visible \xC3\xA4\n");
        // An installed sink takes precedence over the switch.
        platform::DebugOutputCapture capture;
        // The variable is still set to stderr here, so the empty result comes from the capture
        // alone.
        EXPECT_EQ(StderrOf([] { OutputDebugStringA("captured\n"); }), "");
        EXPECT_TRUE(capture.Contains("captured"));
    }
    platform::SetDebugOutputSink(original);
}

TEST(DebugOutputTest, DebugBreakWithoutDebuggerKeepsRunning)
{
    // Under a debugger this test would stop, which is what DebugBreak is for.
    if (IsDebuggerPresent())
        GTEST_SKIP() << "a debugger is attached";
    EXPECT_FALSE(IsDebuggerPresent());
    // The call has to return. An unhandled breakpoint signal would end the whole test process, so
    // reaching the next line is the actual check.
    DebugBreak();
    SUCCEED();
}

}  // namespace

}  // namespace DebugOutputTests
