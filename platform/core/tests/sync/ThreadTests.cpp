/*
 * Starts real threads through the Windows-style calls and checks their handles, exit codes, ids,
 * priorities and names, partly against what the kernel lists under /proc/self/task. Several tests
 * hold their thread at an event, look at it while it is certainly running, then set the event,
 * wait for the end and read the exit code. That order matters, because an exit code is final only
 * once the handle is signalled. The routines get pointers to objects on the test's stack, so a
 * test has to see its thread finish before those objects go.
 */
#include "platform/core/Sync.h"
#include "platform/core/Thread.h"
#include "SyncTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include <unistd.h>

using synctest::kBoundMs;
using synctest::Own;

namespace {

// Linux keeps one folder here for each live thread of the process, named by its kernel id: 4711
// gives "/proc/self/task/4711". It works with a DWORD from CreateThread because the layer's ids
// are kernel ids, which ThreadIdsAreKernelThreadIds checks.
std::string TaskFolder(DWORD threadId)
{
    return "/proc/self/task/" + std::to_string(threadId);
}

// The thread's name as the kernel shows it (what ps, top and debuggers show).
std::string KernelThreadName(DWORD threadId)
{
    // For a thread that has ended the file cannot be opened, nothing is read and the name comes
    // back empty. getline also drops the newline the kernel puts after the name.
    std::ifstream comm(TaskFolder(threadId) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

// Waits (bounded) until the kernel no longer lists the thread.
bool ThreadIsGone(DWORD threadId)
{
    // A detached thread has no handle left to wait for, so its folder is polled every 5 ms until
    // it disappears or the bound has passed.
    const synctest::Stopwatch watch;
    while (std::filesystem::exists(TaskFolder(threadId))) {
        if (watch.ElapsedMs() > kBoundMs)
            return false;
        Sleep(5);
    }
    return true;
}

// Holds a thread inside its routine until the test opens the gate. The event is manual-reset, so
// it stays open once set, even when that happens before the thread arrives. A seenThreadId of 0
// means the routine has not begun.
struct Gate {
    synctest::ScopedHandle open = Own(CreateEvent(nullptr, TRUE, FALSE, nullptr));
    std::atomic<DWORD> seenThreadId{0};
};

DWORD WINAPI WaitAtGateThenReturn42(LPVOID parameter)
{
    auto* gate = static_cast<Gate*>(parameter);
    gate->seenThreadId = GetCurrentThreadId();
    // 42 means the gate was opened, 1 that the wait ran out or failed. A gate that does not work
    // therefore shows up as a wrong exit code and not as a hanging thread.
    return WaitForSingleObject(gate->open.get(), kBoundMs) == WAIT_OBJECT_0 ? 42 : 1;
}

TEST(CreateThread, HandleIsSignalledWhenTheRoutineReturnsWithItsExitCode)
{
    Gate gate;
    DWORD threadId = 0;
    const auto thread = Own(CreateThread(nullptr, 0, WaitAtGateThenReturn42, &gate, 0, &threadId));
    ASSERT_NE(thread.get(), nullptr);
    EXPECT_NE(threadId, GetCurrentThreadId());
    EXPECT_EQ(GetThreadId(thread.get()), threadId);

    DWORD code = 0;
    // The gate is still closed, so the thread cannot have finished: the code must read
    // STILL_ACTIVE, and the 20 ms wait below must time out.
    ASSERT_TRUE(GetExitCodeThread(thread.get(), &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(WaitForSingleObject(thread.get(), 20), WAIT_TIMEOUT);

    SetEvent(gate.open.get());
    ASSERT_EQ(WaitForSingleObject(thread.get(), kBoundMs), WAIT_OBJECT_0);
    ASSERT_TRUE(GetExitCodeThread(thread.get(), &code));
    EXPECT_EQ(code, 42u);
    EXPECT_EQ(gate.seenThreadId, threadId);                          // the id inside the thread is the one reported
    EXPECT_EQ(WaitForSingleObject(thread.get(), 0), WAIT_OBJECT_0);  // stays signalled
}

TEST(CreateThread, ThreadIdsAreKernelThreadIds)
{
    EXPECT_EQ(GetCurrentThreadId(), static_cast<DWORD>(gettid()));
    EXPECT_EQ(GetCurrentProcessId(), static_cast<DWORD>(getpid()));
    DWORD inside = 0;
    // The join comes before the read of the plain variable, so the thread's write is complete and
    // visible here.
    std::thread([&] { inside = GetCurrentThreadId(); }).join();
    EXPECT_NE(inside, GetCurrentThreadId());
    EXPECT_NE(inside, 0u);
}

TEST(CreateThread, SuspendedThreadRunsOnlyAfterResume)
{
    Gate gate;
    // The gate is open before the thread exists, so nothing but the suspension can keep the
    // routine from finishing.
    SetEvent(gate.open.get());
    DWORD threadId = 0;
    const auto thread =
        Own(CreateThread(nullptr, 64 * 1024, WaitAtGateThenReturn42, &gate, CREATE_SUSPENDED, &threadId));
    ASSERT_NE(thread.get(), nullptr);
    EXPECT_NE(threadId, 0u);
    EXPECT_EQ(WaitForSingleObject(thread.get(), 50), WAIT_TIMEOUT);
    // The routine stores its id as its first step, so 0 shows that it has not started at all, not
    // merely that it is slow. The id reported by CreateThread is nevertheless already known.
    EXPECT_EQ(gate.seenThreadId, 0u);

    // ResumeThread returns the suspend count from before the call: 1 for the thread created
    // suspended, and 0 further down, where it is no longer suspended and has already finished.
    EXPECT_EQ(ResumeThread(thread.get()), 1u);
    ASSERT_EQ(WaitForSingleObject(thread.get(), kBoundMs), WAIT_OBJECT_0);
    EXPECT_EQ(gate.seenThreadId, threadId);
    EXPECT_EQ(ResumeThread(thread.get()), 0u);
}

// Records that its destructor ran. The flag belongs to the test and must outlive the thread that
// holds the probe.
struct UnwindProbe {
    bool* destroyed;
    ~UnwindProbe() { *destroyed = true; }
};

void LeaveFromDeepInside(bool* destroyed)
{
    // The probe lives in a frame below the thread routine, and ExitThread does not return to it.
    // Its destructor runs only if ending the thread unwinds the frames in between.
    UnwindProbe probe{destroyed};
    ExitThread(7);
}

DWORD WINAPI ExitEarly(LPVOID parameter)
{
    LeaveFromDeepInside(static_cast<bool*>(parameter));
    return 1;  // never reached
}

TEST(ExitThread, EndsTheThreadWithItsCodeAndUnwindsTheStack)
{
    bool destroyed = false;
    const auto thread = Own(CreateThread(nullptr, 0, ExitEarly, &destroyed, 0, nullptr));
    // The flag is a plain bool written by the other thread, so it is read only after the wait has
    // shown that the thread is over.
    ASSERT_EQ(WaitForSingleObject(thread.get(), kBoundMs), WAIT_OBJECT_0);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(thread.get(), &code));
    EXPECT_EQ(code, 7u);
    EXPECT_TRUE(destroyed);
}

TEST(ThreadPriority, IsRememberedAndValidated)
{
    Gate gate;
    // The closed gate keeps the thread alive while its priority is read and changed.
    const auto thread = Own(CreateThread(nullptr, 0, WaitAtGateThenReturn42, &gate, 0, nullptr));
    EXPECT_EQ(GetThreadPriority(thread.get()), THREAD_PRIORITY_NORMAL);
    EXPECT_TRUE(SetThreadPriority(thread.get(), THREAD_PRIORITY_ABOVE_NORMAL));
    EXPECT_EQ(GetThreadPriority(thread.get()), THREAD_PRIORITY_ABOVE_NORMAL);
    // 5 lies between the named levels THREAD_PRIORITY_HIGHEST (2) and
    // THREAD_PRIORITY_TIME_CRITICAL (15) and is none of them, so it must be refused.
    EXPECT_FALSE(SetThreadPriority(thread.get(), 5));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

    EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_LOWEST));
    EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_LOWEST);
    // The test's own thread goes on to run other tests, so its priority is put back.
    EXPECT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL));
    EXPECT_TRUE(CloseHandle(GetCurrentThread()));  // a pseudo-handle: nothing to close

    SetEvent(gate.open.get());
    ASSERT_EQ(WaitForSingleObject(thread.get(), kBoundMs), WAIT_OBJECT_0);
    EXPECT_EQ(GetThreadPriority(nullptr), THREAD_PRIORITY_ERROR_RETURN);
}

TEST(ThreadName, IsVisibleToTheKernelAndCutTo15Bytes)
{
    struct Case {
        const char* given;
        const char* kept;
    };
    // The limit counts bytes, not characters. "kv-Messwert-" has 12 bytes and each of the two
    // characters after it has 2, which makes 16; cutting at 15 would leave half a character, so 14
    // bytes are kept.
    const Case cases[] = {
        {"kv-worker", "kv-worker"},
        {"kv-journal-writer-thread", "kv-journal-writ"},
        {"kv-Messwert-\xC3\xBC\xC3\xBC", "kv-Messwert-\xC3\xBC"},  // a 2-byte character is not split
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        std::string fromKernel;
        std::string fromLayer;
        // Each name is set on a thread of its own, which leaves the test thread's name alone. Both
        // readings are taken inside it, because the kernel's entry goes away with the thread.
        std::thread([&] {
            platform::SetCurrentThreadName(c.given);
            fromKernel = KernelThreadName(GetCurrentThreadId());
            fromLayer = platform::GetCurrentThreadName();
        }).join();
        EXPECT_EQ(fromKernel, c.kept);
        EXPECT_EQ(fromLayer, c.kept);
    }
}

// A worker that ignores its stop request: the owner's bounded wait runs out, the owner
// closes the handle and moves on. The process stays healthy, and the thread, once it
// does return, is gone from the process without anyone joining it.
struct StubbornWorker {
    synctest::ScopedHandle stop = Own(CreateEvent(nullptr, TRUE, FALSE, nullptr));
    synctest::ScopedHandle release = Own(CreateEvent(nullptr, TRUE, FALSE, nullptr));
    std::atomic<bool> returned{false};
};

DWORD WINAPI IgnoreStopUntilReleased(LPVOID parameter)
{
    auto* worker = static_cast<StubbornWorker*>(parameter);
    platform::SetCurrentThreadName("kv-stubborn");
    // The wait has a limit of its own, far longer than the 100 ms the test allows, so the worker
    // is certain to outlast the owner's wait and still ends one day if it is not released.
    WaitForSingleObject(worker->release.get(), 30000);  // does not look at worker->stop
    worker->returned = true;
    return 0;
}

DWORD WINAPI ReturnImmediately(LPVOID)
{
    return 3;
}

TEST(CreateThread, WorkerThatIgnoresItsStopIsDetachedNotKilled)
{
    StubbornWorker worker;
    DWORD threadId = 0;
    // A raw handle and not Own: DetachThread below gives the handle up, and a scoped owner would
    // close it a second time at the end.
    HANDLE thread = CreateThread(nullptr, 0, IgnoreStopUntilReleased, &worker, 0, &threadId);
    ASSERT_NE(thread, nullptr);

    SetEvent(worker.stop.get());
    EXPECT_EQ(WaitForSingleObject(thread, 100), WAIT_TIMEOUT);
    ASSERT_TRUE(platform::DetachThread(thread));
    // After detaching, the handle value is dead: closing it and waiting on it both fail, while the
    // thread itself runs on.
    EXPECT_FALSE(CloseHandle(thread));
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_FAILED);

    // Still running, and visible under its name.
    EXPECT_FALSE(worker.returned);
    // The kernel id goes on naming the thread after its handle is gone, which is what makes this
    // check and ThreadIsGone possible.
    EXPECT_EQ(KernelThreadName(threadId), "kv-stubborn");
    // The process goes on: new threads start and finish.
    const auto other = Own(CreateThread(nullptr, 0, ReturnImmediately, nullptr, 0, nullptr));
    ASSERT_EQ(WaitForSingleObject(other.get(), kBoundMs), WAIT_OBJECT_0);

    SetEvent(worker.release.get());
    // The worker object is on this stack and the detached thread still uses it, so the test stays
    // here until the kernel no longer lists the thread. Only then is the returned flag certain to
    // be set.
    EXPECT_TRUE(ThreadIsGone(threadId));
    EXPECT_TRUE(worker.returned);
}

TEST(CreateThread, RejectsAMissingRoutine)
{
    EXPECT_EQ(CreateThread(nullptr, 0, nullptr, nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
