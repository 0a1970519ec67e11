// Posting, sending and retrieving between real threads running the layer's own loop.
#include "PerSenderOrder.h"
#include "platform/testing/Wait.h"
#include "platform/testing/loop/TestWindow.h"

#include "platform/core/LastError.h"
#include "platform/core/MessageLoopState.h"
#include "platform/core/Messages.h"
#include "platform/core/internal/MsgInternalLoop.h"
#include "platform/core/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <barrier>
#include <fcntl.h>
#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

namespace PostSendTests {

using namespace kvtest;

namespace {

// A class with no per-window state, for windows whose thread ends without destroying them.
std::atomic<int> g_statelessHandled{0};

// Drives windows from several real threads and checks order, results, errors and clean-up. Most
// tests create a window on a LoopThread through Run, post or send to it from elsewhere, and
// compare what its handler recorded. Handlers write plain captured variables on the window's
// thread, so the test reads them only after a blocking step such as SendMessage, Run or
// WaitForExit. This procedure serves the windows that are left to die with their thread; it keeps
// just a global count of WM_USER.
LRESULT CALLBACK StatelessProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER)
        ++g_statelessHandled;
    return DefWindowProc(hwnd, message, wParam, lParam);
}

HWND CreateStatelessWindow()
{
    // A function-local static registers the class once, even when several threads create their
    // first window together.
    static const bool registered = [] {
        WNDCLASS wc{};
        wc.lpfnWndProc = StatelessProc;
        wc.lpszClassName = "KvStatelessTestWindow";
        return RegisterClass(&wc) != 0;
    }();
    (void)registered;
    return CreateWindowEx(0, "KvStatelessTestWindow", "", 0, 0, 0, 1, 1, HWND_MESSAGE, nullptr, nullptr, nullptr);
}

}  // namespace

TEST(PostMessage, PostsFromManyThreadsArriveInPerSenderOrder)
{
    LoopThread loop;
    // 4 senders with 10000 posts each make 40000 messages. The 40000th Take posts WM_QUIT with
    // code 0, which is what WaitForExit returns below.
    PerSenderOrder<4, 10000> posts;
    DWORD handledOn = 0;
    HWND hwnd = nullptr;
    loop.Run([&] {
        hwnd = CreateTestWindow([&](HWND, UINT message, WPARAM sender, LPARAM seq) -> std::optional<LRESULT> {
            if (message != WM_USER)
                return std::nullopt;
            handledOn = ThisThread();
            // Take compares each number with the one expected from that sender: if 5 is due and 7
            // comes, it counts one fault and then expects 8.
            posts.Take(sender, seq);
            return 0;
        });
    });
    ASSERT_TRUE(hwnd);

    posts.StartSenders(hwnd);
    // After the join no sender can still add to failedPosts.
    posts.JoinSenders();

    EXPECT_EQ(loop.WaitForExit(), 0);
    EXPECT_EQ(posts.failedPosts.load(), 0);
    EXPECT_EQ(posts.received, posts.kTotal);
    EXPECT_EQ(posts.outOfOrder, 0);
    EXPECT_EQ(handledOn, loop.ThreadId());
}

TEST(PostMessage, WakeUpsHeldBackByAScopeReachEveryReceiverWhenItEnds)
{
    // Each case posts one message per receiver, so the handled count must end equal to the number
    // of receivers.
    struct Case {
        const char* name;
        int receivers;
        int depth;  // nested scopes around the posts
    };
    const Case cases[] = {
        {"one receiver", 1, 1},
        {"nested scopes", 1, 3},
        {"more receivers than wake-ups held back", 12, 1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        std::atomic<int> handled{0};
        // Declared after `handled`, so the loops and their windows are gone before the counter
        // their handlers refer to.
        std::vector<std::unique_ptr<LoopThread>> loops;  // each ends with its windows when destroyed
        std::vector<HWND> windows;
        for (int i = 0; i < test.receivers; ++i) {
            loops.push_back(std::make_unique<LoopThread>());
            HWND hwnd = nullptr;
            loops.back()->Run([&] {
                hwnd = CreateTestWindow([&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
                    if (message != WM_USER)
                        return std::nullopt;
                    ++handled;
                    return 0;
                });
            });
            ASSERT_TRUE(hwnd);
            windows.push_back(hwnd);
        }
        {
            // Held by pointer in a vector so that the scopes can be ended one at a time, the last
            // one made first.
            std::vector<std::unique_ptr<platform::DeferredPostWakeups>> scopes;
            for (int level = 0; level < test.depth; ++level)
                scopes.push_back(std::make_unique<platform::DeferredPostWakeups>());
            for (HWND hwnd : windows)
                ASSERT_TRUE(PostMessage(hwnd, WM_USER, 0, 0));
            // The inner scopes end first; the outermost one gives the wake-ups.
            while (!scopes.empty())
                scopes.pop_back();
        }
        EXPECT_TRUE(WaitUntil([&] { return handled.load() == test.receivers; }));
    }
}

TEST(PostMessage, ThreadMessagesNeedAThreadWithAQueue)
{
    // A thread that never used the message core has no queue.
    Signal idleMayEnd;
    // Zero means the thread has not published its id yet.
    std::atomic<DWORD> idleId{0};
    std::thread idle([&] {
        idleId = ThisThread();
        // Keeps the thread alive during the post, so the refusal comes from the lack of a queue
        // and not from a thread that has ended.
        idleMayEnd.WaitFor();
    });
    ASSERT_TRUE(WaitUntil([&] { return idleId.load() != 0; }));
    EXPECT_FALSE(PostThreadMessage(idleId, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_THREAD_ID));
    idleMayEnd.Raise();
    idle.join();

    DWORD loopId = 0;
    std::vector<MSG> got;
    {
        // The inner block ends the loop thread before the last check, which needs the id of a
        // thread that is gone.
        LoopThread loop;
        loopId = loop.ThreadId();
        ASSERT_TRUE(PostThreadMessage(loopId, WM_USER + 5, 1, 2));
        loop.Run([&] {
            MSG msg;
            // The window handle -1 selects messages posted to the thread itself. The range is one
            // message wide, so nothing else is taken from the loop.
            while (PeekMessage(&msg, reinterpret_cast<HWND>(-1), WM_USER + 5, WM_USER + 5, PM_REMOVE))
                got.push_back(msg);
        });
    }
    // Whether the loop saw it first or the peek did, it went to that thread with hwnd NULL.
    for (const MSG& msg : got) {
        EXPECT_EQ(msg.hwnd, nullptr);
        EXPECT_EQ(msg.wParam, 1u);
    }
    // The thread has ended: its queue is gone.
    EXPECT_FALSE(PostThreadMessage(loopId, WM_USER, 0, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_THREAD_ID));
}

TEST(SendMessage, CrossThreadSendReturnsTheHandlersResult)
{
    LoopThread loop;
    HWND hwnd = nullptr;
    DWORD handledOn = 0;
    bool inSend = false;
    loop.Run([&] {
        hwnd = CreateTestWindow([&](HWND, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT> {
            // Creation and destruction messages come through here as well and must reach
            // DefWindowProc.
            if (message != WM_USER)
                return std::nullopt;
            handledOn = ThisThread();
            inSend = InSendMessage() != FALSE;
            *reinterpret_cast<int*>(lParam) += 1;  // the sender's frame is still there
            return static_cast<LRESULT>(wParam) * 3;
        });
    });
    int touched = 0;
    // The handler returns 14 * 3 = 42 and adds 1 to `touched`. A pointer into this frame is fine
    // because SendMessage does not return before the handler has.
    EXPECT_EQ(SendMessage(hwnd, WM_USER, 14, reinterpret_cast<LPARAM>(&touched)), 42);
    EXPECT_EQ(touched, 1);
    EXPECT_EQ(handledOn, loop.ThreadId());
    EXPECT_TRUE(inSend);
    // True inside the handler, but this thread is the sender and handles no sent message.
    EXPECT_FALSE(InSendMessage());

    DWORD_PTR result = 0;
    EXPECT_TRUE(
        SendMessageTimeout(hwnd, WM_USER, 5, reinterpret_cast<LPARAM>(&touched), SMTO_ABORTIFHUNG, 5000, &result));
    // 5 * 3 = 15: with the timeout variant the handler's value comes through the out parameter,
    // while the return value tells only success.
    EXPECT_EQ(result, 15u);
}

TEST(SendMessage, TwoThreadsSendingToEachOtherDoNotDeadlock)
{
    constexpr int kRounds = 200;
    // The loops serve all rounds: on a loaded machine (under ThreadSanitizer above all) they take
    // longer than one event's bound.
    LoopThread left(kvtest::kWorkBoundMs);
    LoopThread right(kvtest::kWorkBoundMs);
    HWND leftWindow = nullptr;
    HWND rightWindow = nullptr;
    // Holds both handlers until each has been entered, so the two pings cross. Each thread then
    // waits in SendMessage while the other's ping is addressed to it, and both hang unless a
    // waiting sender still serves incoming sends.
    std::barrier meet(2);
    // WM_USER: "send a ping to the other side at the same moment as it does"; WM_USER+1: ping.
    auto handler = [&](HWND* other) {
        // `other` is copied, as the parameter is gone once the handler is built. It points to the
        // variable and not to a handle, because the right window does not exist yet when the left
        // handler is made.
        return [&, other](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
            if (message == WM_USER + 1)
                return static_cast<LRESULT>(wParam) + 1;
            if (message != WM_USER)
                return std::nullopt;
            meet.arrive_and_wait();
            // The ping's answer becomes this message's answer: round 7 sends 7, the other side
            // returns 8, and the sender thread expects 7 + 1.
            return SendMessage(*other, WM_USER + 1, wParam, 0);
        };
    };
    left.Run([&] { leftWindow = CreateTestWindow(handler(&rightWindow)); });
    right.Run([&] { rightWindow = CreateTestWindow(handler(&leftWindow)); });

    std::atomic<int> wrong{0};
    std::thread driver([&] {
        for (int i = 0; i < kRounds; ++i) {
            // Raised by whichever sender finishes second, so one signal serves both joins. A
            // deadlock shows as a stuck sender and ends the program at the bound.
            Signal both;
            std::atomic<int> done{0};
            std::thread a([&] {
                if (SendMessage(leftWindow, WM_USER, static_cast<WPARAM>(i), 0) != i + 1)
                    ++wrong;
                if (++done == 2)
                    both.Raise();
            });
            std::thread b([&] {
                if (SendMessage(rightWindow, WM_USER, static_cast<WPARAM>(i), 0) != i + 1)
                    ++wrong;
                if (++done == 2)
                    both.Raise();
            });
            JoinWithin(a, both, "sender a");
            JoinWithin(b, both, "sender b");
        }
    });
    driver.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(SendMessage, TimeoutWithdrawsTheMessageAndReportsTimeout)
{
    LoopThread loop;
    Signal release;
    Signal blocked;
    std::atomic<int> handled{0};
    HWND hwnd = nullptr;
    loop.Run([&] {
        hwnd = CreateTestWindow([&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (message == WM_USER) {  // keeps the owner busy
                // Tells the test that the owner is now inside its handler and cannot serve a send
                // until `release` is raised.
                blocked.Raise();
                release.WaitFor();
                return 0;
            }
            if (message == WM_USER + 1)
                return ++handled;
            return std::nullopt;
        });
    });
    ASSERT_TRUE(PostMessage(hwnd, WM_USER, 0, 0));
    ASSERT_TRUE(blocked.WaitFor());

    // A value that no outcome here produces, so the 0 checked below must have been written by the
    // call.
    DWORD_PTR result = 99;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(SendMessageTimeout(hwnd, WM_USER + 1, 0, 0, SMTO_NORMAL, 50, &result), 0);
    // Read directly after the failed call, before another call can change the thread's last error.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
    EXPECT_EQ(result, 0u);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);
    release.Raise();

    // The timed-out message was withdrawn: the next one is the first to be handled.
    EXPECT_EQ(SendMessage(hwnd, WM_USER + 1, 0, 0), 1);
    // The handler returns its running count. Had the withdrawn message been handled too, it would
    // have been number 1 and the second send number 2.
    EXPECT_EQ(handled.load(), 1);
}

TEST(SendMessage, SentMessagesAreHandledBeforePostedOnes)
{
    LoopThread loop;
    Signal blocked;
    std::vector<UINT> order;
    HWND hwnd = nullptr;
    loop.Run([&] {
        hwnd = CreateTestWindow([&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (message == WM_USER) {
                // Busy until a message sent from another thread waits behind the posted one.
                blocked.Raise();
                // Keeps the owner from retrieving anything until both messages wait for it;
                // otherwise the posted one could be handled before the send even starts.
                WaitUntil([] { return (GetQueueStatus(QS_SENDMESSAGE) & QS_SENDMESSAGE) != 0; });
                return 0;
            }
            // Records only the two messages under test; the WM_USER that blocks the owner has
            // returned already.
            if (message > WM_USER)
                order.push_back(message);
            return std::nullopt;
        });
    });
    ASSERT_TRUE(PostMessage(hwnd, WM_USER, 0, 0));
    ASSERT_TRUE(blocked.WaitFor());
    // Posted before the sender starts, so plain arrival order would give WM_USER + 1 first. The
    // expected result is the reverse.
    ASSERT_TRUE(PostMessage(hwnd, WM_USER + 1, 0, 0));
    Signal sent;
    std::thread sender([&] {
        SendMessage(hwnd, WM_USER + 2, 0, 0);
        sent.Raise();
    });
    JoinWithin(sender, sent, "sender");
    // An empty job queued behind the posted message: when it returns, that message has been
    // handled and `order` can be read.
    loop.Run([] {});
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 2, WM_USER + 1}));
}

TEST(PostMessage, DestroyedWindowRefusesPostsAndDropsWhatWasQueued)
{
    RunOnThread([] {
        // With an empty handler each message goes to DefWindowProc.
        const HWND hwnd = CreateTestWindow({});
        ASSERT_TRUE(hwnd);
        // The tests compare differences from a starting value, so drops counted earlier do not
        // matter.
        const uint64_t droppedBefore = platform::DroppedMessageCount();
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(PostMessage(hwnd, WM_USER, i, 0));
        ASSERT_TRUE(DestroyWindow(hwnd));
        // The five queued posts are counted as dropped when the window goes, not when someone next
        // looks at the queue.
        EXPECT_EQ(platform::DroppedMessageCount() - droppedBefore, 5u);

        EXPECT_FALSE(PostMessage(hwnd, WM_USER, 0, 0));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
        MSG msg;
        // Shows that the queue itself is empty and holds no leftovers for the dead handle.
        EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));

        // A message already taken from the queue when its window dies is dropped at dispatch.
        const HWND second = CreateTestWindow([](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            EXPECT_NE(message, static_cast<UINT>(WM_USER)) << "dispatched to a dead window";
            return std::nullopt;
        });
        ASSERT_TRUE(PostMessage(second, WM_USER, 0, 0));
        // Takes the message out of the queue first, so the destroy below cannot drop it and
        // DispatchMessage has to notice the dead window.
        ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
        ASSERT_TRUE(DestroyWindow(second));
        EXPECT_EQ(DispatchMessage(&msg), 0);
        // Five drops from the first window and one at dispatch.
        EXPECT_EQ(platform::DroppedMessageCount() - droppedBefore, 6u);
    });
}

TEST(DispatchMessage, HandlerDestroyingItsOwnWindowIsSafe)
{
    LoopThread loop;
    std::vector<UINT> seen;
    std::string textAfterDestroy = "untouched";
    HWND hwnd = nullptr;
    loop.Run([&] {
        hwnd = CreateTestWindow([&](HWND self, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            // Records nested messages too: DestroyWindow below calls this same handler again for
            // the destruction messages before it returns.
            seen.push_back(message);
            if (message == WM_USER) {
                DestroyWindow(self);
                // The rest of the handler still runs on a dead handle without harm.
                char text[16] = "x";
                GetWindowText(self, text, sizeof text);
                // The buffer starts as "x", so an empty string shows that GetWindowText cleared it
                // for the dead handle.
                textAfterDestroy = text;
                DefWindowProc(self, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("late"));
                return 5;
            }
            return std::nullopt;
        });
    });
    // Taken once the window exists and before the two posts, so the difference at the end belongs
    // to this test's one dropped message.
    const uint64_t droppedBefore = platform::DroppedMessageCount();
    // Both are queued from the loop thread itself, so the second is surely still waiting when
    // the first one's handler destroys the window.
    bool posted = false;
    loop.Run([&] {
        posted = PostMessage(hwnd, WM_USER, 0, 0) &&
                 PostMessage(hwnd, WM_USER + 1, 0, 0);  // queued behind: dropped by the destroy
    });
    ASSERT_TRUE(posted);
    // Returns only after the loop has passed the messages queued before it, so `seen` and the text
    // are complete.
    loop.Run([] {});
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(textAfterDestroy, "");
    // Exactly one WM_NCDESTROY, even though the window was destroyed from within its own handler.
    EXPECT_EQ(std::count(seen.begin(), seen.end(), static_cast<UINT>(WM_NCDESTROY)), 1);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), static_cast<UINT>(WM_USER + 1)), 0);
    EXPECT_EQ(platform::DroppedMessageCount() - droppedBefore, 1u);
}

TEST(GetMessage, PostQuitMessageEndsTheLoopWithItsCodeAfterPostedMessages)
{
    LoopThread loop;
    std::vector<WPARAM> handled;
    HWND hwnd = nullptr;
    loop.Run([&] {
        hwnd = CreateTestWindow([&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
            if (message == WM_USER)
                handled.push_back(wParam);
            return std::nullopt;
        });
        // The quit request is retrieved only once the posted messages are gone.
        PostQuitMessage(42);
        PostMessage(hwnd, WM_USER, 1, 0);
        PostMessage(hwnd, WM_USER, 2, 0);
    });
    // The code passed to PostQuitMessage comes back as the loop's exit code. Waiting for the end
    // also makes it right to read `handled` here.
    EXPECT_EQ(loop.WaitForExit(), 42);
    // Both posts came after the quit request and were still handled, in posting order.
    EXPECT_EQ(handled, (std::vector<WPARAM>{1, 2}));
}

TEST(GetMessage, FiltersSelectWindowsAndRanges)
{
    RunOnThread([] {
        const HWND a = CreateTestWindow({});
        const HWND aChild = CreateTestWindow({}, a, WS_CHILD, 1);
        const HWND b = CreateTestWindow({});
        ASSERT_TRUE(a && aChild && b);
        // The queue now gets four messages in this order: + 1 for b, + 2 for the child, + 3 for
        // the thread, + 4 for a. Each case below expects the oldest one that passes both its
        // window and its range filter.
        PostMessage(b, WM_USER + 1, 0, 0);
        PostMessage(aChild, WM_USER + 2, 0, 0);
        PostThreadMessage(static_cast<DWORD>(gettid()), WM_USER + 3, 0, 0);
        PostMessage(a, WM_USER + 4, 0, 0);

        struct Case {
            HWND filter;
            UINT first;
            UINT last;
            UINT expected;  // 0: nothing
        };
        const Case cases[] = {
            {nullptr, 0, 0, WM_USER + 1},
            {a, 0, 0, WM_USER + 2},  // a window's filter takes its children too
            {aChild, 0, 0, WM_USER + 2},
            {reinterpret_cast<HWND>(-1), 0, 0, WM_USER + 3},
            {nullptr, WM_USER + 3, WM_USER + 10, WM_USER + 3},
            {a, WM_USER + 3, WM_USER + 4, WM_USER + 4},
            {b, WM_USER + 2, WM_USER + 10, 0},
        };
        for (const Case& c : cases) {
            MSG msg{};
            // PM_NOREMOVE leaves the queue as it is, so every case looks at the same four
            // messages. For a with + 3 to + 4, the child's + 2 fails the range and the thread's +
            // 3 fails the window, which leaves + 4.
            const BOOL found = PeekMessage(&msg, c.filter, c.first, c.last, PM_NOREMOVE);
            EXPECT_EQ(found != FALSE, c.expected != 0) << c.expected;
            if (found) {
                EXPECT_EQ(msg.message, c.expected);
            }
        }
        MSG msg;
        // Removal follows the same filter: the child's + 2 is taken past b's older + 1, which the
        // unfiltered peek then still finds first.
        ASSERT_TRUE(PeekMessage(&msg, a, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 2));
        ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 1));

        DestroyWindow(b);
        // The error result is -1, which counts as true, so a loop has to test for > 0. A dead
        // filter window gives it at once instead of waiting for a message that cannot come.
        EXPECT_EQ(GetMessage(&msg, b, 0, 0), -1);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
        EXPECT_EQ(GetMessage(nullptr, nullptr, 0, 0), -1);
        DestroyWindow(a);
    });
}

TEST(SendMessage, SenderIsReleasedWhenTheTargetGoes)
{
    enum class Ending { kThreadExits, kWindowDestroyed };
    for (Ending ending : {Ending::kThreadExits, Ending::kWindowDestroyed}) {
        SCOPED_TRACE(ending == Ending::kThreadExits ? "thread exits" : "window destroyed");
        Signal created;
        Signal finished;
        HWND hwnd = nullptr;
        DWORD targetId = 0;
        // The count is global, so each round starts it again from zero.
        g_statelessHandled = 0;
        // The owner never pumps: it waits until a message has been sent to it, then goes.
        std::thread target([&] {
            targetId = ThisThread();
            hwnd = CreateStatelessWindow();
            created.Raise();
            // The target leaves only when the send is already waiting for it. Going earlier would
            // test a send to a dead window, not the release of a blocked sender.
            WaitUntil([] { return (GetQueueStatus(QS_SENDMESSAGE) & QS_SENDMESSAGE) != 0; });
            // In the other case the window is left alone and goes with its thread.
            if (ending == Ending::kWindowDestroyed)
                DestroyWindow(hwnd);
            finished.Raise();
        });
        ASSERT_TRUE(created.WaitFor());

        // Starts at -1, so the 0 below must be what the released SendMessage returned.
        LRESULT result = -1;
        Signal sent;
        std::thread sender([&] {
            result = SendMessage(hwnd, WM_USER, 0, 0);
            sent.Raise();
        });
        // A sender that is not released runs into the bound here and ends the program, so the test
        // cannot hang.
        JoinWithin(sender, sent, "sender");
        JoinWithin(target, finished, "target");
        EXPECT_EQ(result, 0);
        // The sender was let go without the message having been handled.
        EXPECT_EQ(g_statelessHandled.load(), 0);
        EXPECT_FALSE(IsWindow(hwnd));
        EXPECT_FALSE(PostMessage(hwnd, WM_USER, 0, 0));
        if (ending == Ending::kThreadExits) {
            EXPECT_FALSE(PostThreadMessage(targetId, WM_USER, 0, 0));
        }
    }
}

TEST(FdWatch, CallbackRunsOnTheLoopThreadAndCanRemoveItself)
{
    int fds[2];
    ASSERT_EQ(pipe2(fds, O_CLOEXEC | O_NONBLOCK), 0);
    LoopThread loop;
    std::vector<std::string> chunks;
    DWORD calledOn = 0;
    platform::detail::FdWatchId id = 0;
    loop.Run([&] {
        // `id` is captured by reference because it gets its value only when WatchFd returns. The
        // callback reads it later on this same thread.
        id = platform::detail::WatchFd(fds[0], platform::detail::kFdRead, [&](int fd, unsigned ready) {
            calledOn = ThisThread();
            EXPECT_TRUE(ready & platform::detail::kFdRead);
            char buffer[64];
            const ssize_t got = read(fd, buffer, sizeof buffer);
            if (got > 0)
                chunks.emplace_back(buffer, static_cast<size_t>(got));
            // Compares a whole chunk with "end". That works because the test waits for the first
            // chunk to arrive before it writes the second, so the two cannot merge into one read.
            if (!chunks.empty() && chunks.back() == "end") {
                // The callback removes its own watch while it is running, and the removal must
                // report success.
                EXPECT_TRUE(platform::detail::UnwatchFd(id));
            }
        });
    });
    ASSERT_NE(id, 0u);
    ASSERT_EQ(write(fds[1], "one", 3), 3);
    ASSERT_TRUE(WaitUntil([&] {
        size_t count = 0;
        // `chunks` has no lock, so its size is read on the loop thread, where the callback also
        // writes it.
        loop.Run([&] { count = chunks.size(); });
        return count == 1;
    }));
    ASSERT_EQ(write(fds[1], "end", 3), 3);
    ASSERT_TRUE(WaitUntil([&] {
        size_t count = 0;
        loop.Run([&] { count = chunks.size(); });
        return count == 2;
    }));
    // Removed: more data no longer calls back, and a second removal finds nothing.
    ASSERT_EQ(write(fds[1], "zzz", 3), 3);
    // Runs on the loop thread, so the second removal cannot overlap a callback.
    loop.Run([&] {
        MSG msg;
        PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE);
        EXPECT_FALSE(platform::detail::UnwatchFd(id));
    });
    EXPECT_EQ(chunks, (std::vector<std::string>{"one", "end"}));
    EXPECT_EQ(calledOn, loop.ThreadId());
    // The watch is removed by now, so the loop no longer uses the descriptor.
    close(fds[0]);
    close(fds[1]);
}

TEST(GetMessage, TheThreadRunsItsLoopOnlyWhileInsideGetMessage)
{
    LoopThread loop;
    // -1 means the handler has not run, which keeps that failure apart from the answer "no loop"
    // (0).
    std::atomic<int> inHandler{-1};
    std::atomic<int> inNestedHandler{-1};
    HWND hwnd = nullptr;
    loop.Run([&] {
        hwnd = CreateTestWindow([&](HWND self, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            if (message == WM_USER) {
                inHandler = platform::CurrentThreadRunsMessageLoop() ? 1 : 0;
                // A loop of its own inside the handler counts as well.
                PostMessage(self, WM_USER + 1, 0, 0);
                MSG msg;
                // The filter takes only the message just posted to this window, so the nested loop
                // cannot pick up other work.
                if (GetMessage(&msg, self, WM_USER + 1, WM_USER + 1) > 0)
                    DispatchMessage(&msg);
                return 0;
            }
            if (message == WM_USER + 1) {
                inNestedHandler = platform::CurrentThreadRunsMessageLoop() ? 1 : 0;
                return 0;
            }
            return std::nullopt;
        });
    });
    // Starts with the wrong answer, so a job that did not run would fail the check.
    bool betweenMessages = true;
    loop.Run([&] { betweenMessages = platform::CurrentThreadRunsMessageLoop(); });
    bool onAThreadWithoutLoop = true;
    std::thread([&] { onAThreadWithoutLoop = platform::CurrentThreadRunsMessageLoop(); }).join();
    // Returns after the handler and its nested dispatch are done, so both results are final when
    // they are checked.
    SendMessage(hwnd, WM_USER, 0, 0);

    EXPECT_FALSE(onAThreadWithoutLoop);
    EXPECT_FALSE(betweenMessages) << "work a loop thread runs between two GetMessage calls";
    EXPECT_EQ(inHandler.load(), 1) << "a message sent from another thread, handled inside GetMessage";
    EXPECT_EQ(inNestedHandler.load(), 1);
    // A window has to be destroyed by the thread that owns it, hence the job.
    loop.Run([&] { DestroyWindow(hwnd); });
}
}  // namespace PostSendTests
