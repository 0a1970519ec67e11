// platform::CLoopCall: made once on the arming thread when its loop next dispatches, never on a
// thread that does not pump; cancelled before, it is never made; Cancel from another thread
// while the call runs returns only after the call, and from inside the call at once.
#include "platform/core/LoopCall.h"
#include "platform/core/Messages.h"
#include "platform/core/Thread.h"
#include "platform/testing/Recorder.h"
#include "platform/testing/loop/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace LoopCallTests {

using namespace kvtest;
using namespace std::chrono_literals;

// Dispatches whatever waits for the calling thread.
void PumpWaiting()
{
    MSG msg;
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessage(&msg);
}

TEST(LoopCall, IsMadeOnceOnTheArmingThreadWhenItsLoopDispatches)
{
    LoopThread loop;
    platform::CLoopCall call;
    std::atomic<int> made{0};
    std::atomic<DWORD> madeOn{0};
    bool armedOutsideTheLoop = false;
    loop.Run([&] {
        // The job runs between two messages, outside the loop: the call waits for it.
        ASSERT_TRUE(call.Arm([&] {
            madeOn.store(GetCurrentThreadId());
            ++made;
        }));
        armedOutsideTheLoop = call.IsArmed() && made.load() == 0;
    });
    loop.Settle();
    EXPECT_TRUE(armedOutsideTheLoop);
    EXPECT_EQ(made.load(), 1);
    EXPECT_EQ(madeOn.load(), loop.ThreadId());
    EXPECT_FALSE(call.IsArmed());
    loop.Settle();
    EXPECT_EQ(made.load(), 1) << "made once";
}

TEST(LoopCall, IsNotMadeWhereTheLoopDoesNotRunOrAfterCancel)
{
    const struct {
        const char* name;
        bool cancelFromAnotherThread;  // else the object is destroyed on the arming thread
    } cases[] = {
        {"cancelled from another thread", true},
        {"destroyed on the arming thread", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<int> made{0};
        auto call = std::make_unique<platform::CLoopCall>();
        Signal armed;
        Signal cancelled;
        std::thread arming([&] {
            ASSERT_TRUE(call->Arm([&] { ++made; }));
            if (!c.cancelFromAnotherThread)
                call.reset();
            armed.Raise();
            // No loop runs here until the call is gone; then its message is dispatched.
            EXPECT_TRUE(cancelled.WaitFor());
            PumpWaiting();
        });
        ASSERT_TRUE(armed.WaitFor());
        EXPECT_EQ(made.load(), 0) << "made without the arming thread's loop";
        if (c.cancelFromAnotherThread) {
            call->Cancel();
            EXPECT_FALSE(call->IsArmed());
        }
        cancelled.Raise();
        arming.join();
        EXPECT_EQ(made.load(), 0);
    }
}

TEST(LoopCall, CancelWaitsForACallUnderWayOnAnotherThreadAndNotInsideTheCall)
{
    LoopThread loop;
    Recorder<std::string> order;
    Signal entered;
    Signal release;
    platform::CLoopCall call;
    loop.Run([&] {
        ASSERT_TRUE(call.Arm([&] {
            entered.Raise();
            EXPECT_TRUE(release.WaitFor());
            call.Cancel();  // inside the call: returns at once
            order.Add("call ended");
        }));
    });
    ASSERT_TRUE(entered.WaitFor());
    Signal cancelReturned;
    std::thread canceller([&] {
        call.Cancel();
        order.Add("cancel returned");
        cancelReturned.Raise();
    });
    // A bounded look for the absence: Cancel does not return while the call runs.
    EXPECT_FALSE(cancelReturned.WaitFor(50ms));
    release.Raise();
    EXPECT_TRUE(cancelReturned.WaitFor());
    canceller.join();
    EXPECT_EQ(order.Events(), (std::vector<std::string>{"call ended", "cancel returned"}));
}

}  // namespace LoopCallTests
