// The descriptors a loop thread sleeps on are kept from one wake-up to the next: watches that the
// kept set cannot hold the usual way (a regular file, one fd in two watches, an fd number that a
// closed descriptor's file still holds elsewhere) still call back, and removed ones do not; a
// watch whose fd went to another thread never waits for whatever file gets its number next.
#include "TestPipe.h"
#include "platform/testing/Wait.h"
#include "platform/testing/loop/MessageLoop.h"

#include "platform/core/Messages.h"
#include "platform/core/internal/MsgInternalLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using kvtest::LoopThread;
using kvtest::Pipe;
using kvtest::WaitUntil;
using platform::detail::FdWatchId;
using platform::detail::kFdRead;
using platform::detail::ReleaseFdWatch;
using platform::detail::UnwatchFd;
using platform::detail::WatchFd;

// A read watch that counts its calls, drains what it reads and, with `once`, removes itself.
FdWatchId CountingWatch(int fd, std::atomic<int>& calls, bool once)
{
    auto id = std::make_shared<FdWatchId>(0);
    *id = WatchFd(fd, kFdRead, [&calls, once, id](int watched, unsigned ready) {
        EXPECT_TRUE(ready & kFdRead);
        char buffer[64];
        while (read(watched, buffer, sizeof buffer) > 0) {
        }
        ++calls;
        if (once)
            UnwatchFd(*id);
    });
    return *id;
}

TEST(FdWatchSet, PipeWatchCallsBackForEachWriteUntilRemoved)
{
    Pipe pipe;
    ASSERT_GE(pipe.read, 0);
    LoopThread loop;
    std::atomic<int> calls{0};
    FdWatchId id = 0;
    loop.Run([&] { id = CountingWatch(pipe.read, calls, false); });
    ASSERT_NE(id, 0u);
    for (int round = 1; round <= 3; ++round) {
        ASSERT_EQ(write(pipe.write, "x", 1), 1);
        ASSERT_TRUE(WaitUntil([&] { return calls.load() == round; })) << round;
    }
    loop.Run([&] { EXPECT_TRUE(UnwatchFd(id)); });
    ASSERT_EQ(write(pipe.write, "x", 1), 1);
    loop.Settle();
    EXPECT_EQ(calls.load(), 3);
}

TEST(FdWatchSet, RegularFileIsReportedReadable)
{
    char path[] = "/tmp/fdwatchsetXXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    unlink(path);
    LoopThread loop;
    std::atomic<int> calls{0};
    loop.Run([&] { CountingWatch(fd, calls, true); });
    EXPECT_TRUE(WaitUntil([&] { return calls.load() == 1; }));
    close(fd);
}

TEST(FdWatchSet, TwoWatchesOnOneDescriptorBothCallBack)
{
    Pipe pipe;
    ASSERT_GE(pipe.read, 0);
    LoopThread loop;
    std::atomic<int> first{0};
    std::atomic<int> second{0};
    // Neither drains before both saw it: each removes itself after its call.
    loop.Run([&] {
        for (std::atomic<int>* calls : {&first, &second}) {
            auto id = std::make_shared<FdWatchId>(0);
            *id = WatchFd(pipe.read, kFdRead, [calls, id](int, unsigned) {
                ++*calls;
                UnwatchFd(*id);
            });
        }
    });
    ASSERT_EQ(write(pipe.write, "x", 1), 1);
    EXPECT_TRUE(WaitUntil([&] { return first.load() == 1 && second.load() == 1; }));
}

// A callback that counts the copies made of it and tells when its last copy is gone.
struct CopyCountingCallback {
    std::shared_ptr<std::atomic<int>> copies = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);
    CopyCountingCallback() = default;
    CopyCountingCallback(const CopyCountingCallback& other) : copies(other.copies), calls(other.calls) { ++*copies; }
    CopyCountingCallback(CopyCountingCallback&&) = default;
    CopyCountingCallback& operator=(const CopyCountingCallback&) = delete;
    CopyCountingCallback& operator=(CopyCountingCallback&&) = delete;
    void operator()(int fd, unsigned) const
    {
        char buffer[64];
        while (read(fd, buffer, sizeof buffer) > 0) {
        }
        ++*calls;
    }
};

TEST(FdWatchSet, CallbackIsNotCopiedForTheEventsItIsCalledFor)
{
    Pipe pipe;
    ASSERT_GE(pipe.read, 0);
    LoopThread loop;
    CopyCountingCallback callback;
    const std::shared_ptr<std::atomic<int>> copies = callback.copies;
    const std::shared_ptr<std::atomic<int>> calls = callback.calls;
    FdWatchId id = 0;
    loop.Run([&] { id = WatchFd(pipe.read, kFdRead, std::move(callback)); });
    ASSERT_NE(id, 0u);
    const int copiesWhenWatched = copies->load();
    for (int round = 1; round <= 5; ++round) {
        ASSERT_EQ(write(pipe.write, "x", 1), 1);
        ASSERT_TRUE(WaitUntil([&] { return calls->load() == round; })) << round;
    }
    // A copy per event costs an allocation per event for any callback bigger than a pointer or two.
    EXPECT_EQ(copies->load(), copiesWhenWatched);
    loop.Run([&] { EXPECT_TRUE(UnwatchFd(id)); });
}

TEST(FdWatchSet, CallbackThatRemovesItselfAndAddsWatchesLivesUntilItReturns)
{
    Pipe pipe;
    Pipe other;
    ASSERT_GE(pipe.read, 0);
    ASSERT_GE(other.read, 0);
    LoopThread loop;
    // Set by the destructor of what the callback holds.
    const auto released = std::make_shared<std::atomic<bool>>(false);
    struct Probe {
        std::shared_ptr<std::atomic<bool>> released;
        std::string text = std::string(100, 'p');  // on the heap: a freed probe shows in it
        ~Probe() { *released = true; }
    };
    std::atomic<bool> keptDuringCall{false};
    std::atomic<bool> done{false};
    std::vector<FdWatchId> added;
    loop.Run([&] {
        auto id = std::make_shared<FdWatchId>(0);
        auto probe = std::make_shared<Probe>();
        probe->released = released;
        *id = WatchFd(pipe.read, kFdRead,
                      [id, probe = std::move(probe), &other, &keptDuringCall, &done, &added](int, unsigned) {
                          UnwatchFd(*id);
                          // Enough new watches to move the list of watches elsewhere in memory.
                          for (int i = 0; i < 64; ++i)
                              added.push_back(WatchFd(other.read, kFdRead, [](int, unsigned) {}));
                          keptDuringCall = !*probe->released && probe->text == std::string(100, 'p');
                          done = true;
                      });
    });
    ASSERT_EQ(write(pipe.write, "x", 1), 1);
    ASSERT_TRUE(WaitUntil([&] { return done.load(); }));
    EXPECT_TRUE(keptDuringCall.load());
    // Once it returned, the removed callback (and what it holds) goes.
    EXPECT_TRUE(WaitUntil([&] { return released->load(); }));
    loop.Run([&] {
        for (const FdWatchId watch : added)
            EXPECT_TRUE(UnwatchFd(watch));
    });
}

// A pipe's read end under a watch that has been called for one write; each case hands its
// number to the read end of another pipe.
class FdNumberReuse : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_GE(old->read, 0);
        loop.Run([&] { oldId = CountingWatch(old->read, oldCalls, false); });
        ASSERT_EQ(write(old->write, "x", 1), 1);
        ASSERT_TRUE(WaitUntil([&] { return oldCalls.load() == 1; }));
    }

    // Removes the watch on `number` (the fresh pipe's read end by then) and closes the number.
    void UnwatchAndClose(FdWatchId newId, int number)
    {
        loop.Run([&] {
            EXPECT_TRUE(UnwatchFd(newId));
            close(number);
        });
    }

    std::unique_ptr<Pipe> old = std::make_unique<Pipe>();
    LoopThread loop;
    std::atomic<int> oldCalls{0};
    std::atomic<int> newCalls{0};
    FdWatchId oldId = 0;
};

TEST_F(FdNumberReuse, NumberReusedWhileTheOldFileLivesOnCallsOnlyTheNewWatch)
{
    // The old read end lives on in a duplicate; its number goes to a new pipe's read end.
    const int number = old->read;
    const int duplicate = fcntl(old->read, F_DUPFD_CLOEXEC, 100);
    ASSERT_GE(duplicate, 0);
    Pipe fresh;
    FdWatchId newId = 0;
    loop.Run([&] {
        EXPECT_TRUE(UnwatchFd(oldId));
        close(old->read);
        old->read = -1;
        ASSERT_EQ(dup3(fresh.read, number, O_CLOEXEC), number);
        newId = CountingWatch(number, newCalls, false);
    });
    // The old file turns readable (nobody watches it any more), then the new one.
    ASSERT_EQ(write(old->write, "x", 1), 1);
    loop.Settle();
    ASSERT_EQ(write(fresh.write, "y", 1), 1);
    EXPECT_TRUE(WaitUntil([&] { return newCalls.load() == 1; }));
    loop.Settle();
    EXPECT_EQ(oldCalls.load(), 1);
    EXPECT_EQ(newCalls.load(), 1);
    UnwatchAndClose(newId, number);
    close(duplicate);
}

// Another thread takes a watched fd over and closes it while the owner's loop sleeps; the number
// goes to a new file. Neither the old file (kept open by a duplicate) nor the new one wakes the
// old watch, and a watch the owner then adds on that number is called for each write.
TEST_F(FdNumberReuse, ReleasedWatchNeverWaitsForTheFileThatGetsItsNumber)
{
    Pipe fresh;
    ReleaseFdWatch(loop.ThreadId(), oldId);
    const int number = old->read;
    const int duplicate = fcntl(old->read, F_DUPFD_CLOEXEC, 100);
    ASSERT_GE(duplicate, 0);
    close(old->read);
    old->read = -1;
    ASSERT_EQ(dup3(fresh.read, number, O_CLOEXEC), number);
    ASSERT_EQ(write(old->write, "x", 1), 1);
    ASSERT_EQ(write(fresh.write, "y", 1), 1);
    // A message wakes the loop with both files readable; another watch's change follows.
    loop.Run([] {});
    Pipe other;
    loop.Run([&] { UnwatchFd(CountingWatch(other.read, newCalls, false)); });
    loop.Settle();
    EXPECT_EQ(oldCalls.load(), 1);

    FdWatchId newId = 0;
    loop.Run([&] {
        newId = CountingWatch(number, newCalls, false);
        // The owner removes the released watch late, after the new one holds the number.
        EXPECT_TRUE(UnwatchFd(oldId));
    });
    EXPECT_TRUE(WaitUntil([&] { return newCalls.load() == 1; }));
    ASSERT_EQ(write(fresh.write, "z", 1), 1);
    EXPECT_TRUE(WaitUntil([&] { return newCalls.load() == 2; }));
    loop.Settle();
    EXPECT_EQ(oldCalls.load(), 1);
    UnwatchAndClose(newId, number);
    close(duplicate);
}

// A watch whose fd was closed while it lived (its file gone with it) is removed only after a new
// watch holds its number: the new watch's registration stays.
TEST_F(FdNumberReuse, LateRemovalLeavesTheWatchOnTheNumbersNewFile)
{
    Pipe fresh;
    FdWatchId newId = 0;
    const int number = old->read;
    loop.Run([&] {
        close(old->read);
        old->read = -1;
        ASSERT_EQ(dup3(fresh.read, number, O_CLOEXEC), number);
        newId = CountingWatch(number, newCalls, false);
        EXPECT_TRUE(UnwatchFd(oldId));
    });
    for (int round = 1; round <= 2; ++round) {
        ASSERT_EQ(write(fresh.write, "y", 1), 1);
        ASSERT_TRUE(WaitUntil([&] { return newCalls.load() == round; })) << round;
    }
    EXPECT_EQ(oldCalls.load(), 1);
    UnwatchAndClose(newId, number);
}

}  // namespace
