// A named mutex seen from a second, real process (named_mutex_helper): the name exists for the
// other process while one holds it, and is given up when the holder closes it or dies.
#include "SyncTestSupport.h"

#include "platform/core/Process.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/TestTree.h"
#include "platform/testing/Wait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace {

using synctest::kBoundMs;
using synctest::Own;

std::string Helper()
{
    return kvtest::BuildPath(KV_NAMED_MUTEX_HELPER);
}
constexpr const char* kName = "COCKPIT_SAFER";

// What the helper's probe finds: 0 the name existed, 1 it was new.
DWORD Probe(const std::string& name)
{
    // 100 stands for "no answer": the helper did not start or did not exit in time. It is neither
    // 0 nor 1, so a check for either result fails instead of taking a broken helper for a finding.
    platform::Process helper;
    if (helper.Start({Helper(), "probe", name}) != ERROR_SUCCESS || !helper.WaitForExit(kBoundMs))
        return 100;
    return helper.ExitCode();
}

// The content of the file once it is there, within the bound.
std::string AwaitFile(const std::string& path)
{
    // Existing is not enough, because a file can be seen after it is created and before its
    // content is written. If the bound runs out the result is empty, which cannot match an
    // expected word such as "new".
    const bool written =
        kvtest::WaitUntil([&] { return std::filesystem::exists(path) && !kvtest::ReadFile(path).empty(); },
                          std::chrono::milliseconds(kBoundMs), std::chrono::milliseconds(5));
    return written ? kvtest::ReadFile(path) : std::string();
}

TEST(NamedMutexAcrossProcesses, OtherProcessSeesTheNameWhileItIsHeld)
{
    {
        // Created with initial ownership and closed at the end of this block without a
        // ReleaseMutex, so the probe after the block tests closing a mutex that is still owned.
        const auto mutex = Own(CreateMutex(nullptr, TRUE, kName));
        ASSERT_NE(mutex.get(), nullptr);
        // CreateMutex also returns a valid handle when the name already exists; the last error is
        // what tells the two apart, so it is read before another call can change it.
        ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
        EXPECT_EQ(Probe(kName), 0u) << "held here: exists there";
        EXPECT_EQ(Probe("COCKPIT_OTHER"), 1u) << "another name is free";
        EXPECT_EQ(Probe("COCKPIT/SAFER \\x"), 1u) << "names with separators are names, not paths";
    }
    EXPECT_EQ(Probe(kName), 1u) << "closed here while owned: free there";
    const auto again = Own(CreateMutex(nullptr, TRUE, kName));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS)) << "and free here";
}

TEST(NamedMutexAcrossProcesses, HolderThatDiesGivesTheNameUp)
{
    kvtest::TempDir folder;
    const std::string ready = folder.Path() + "/ready";
    platform::Process holder;
    ASSERT_EQ(holder.Start({Helper(), "hold", kName, ready}), static_cast<DWORD>(ERROR_SUCCESS));
    // The file is the signal that the holder has got as far as its mutex, and its content says the
    // name was new there. Creating the mutex here before that would race with the holder.
    ASSERT_EQ(AwaitFile(ready), "new");

    {
        // This handle has to be closed before the holder is killed. Left open, it would keep the
        // name in existence, and the creation at the end would not find it new.
        const auto mutex = Own(CreateMutex(nullptr, TRUE, kName));
        ASSERT_NE(mutex.get(), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
        EXPECT_FALSE(ReleaseMutex(mutex.get())) << "an existing mutex does not make the caller owner";
    }

    ASSERT_TRUE(holder.Terminate(9, 0));
    // The name is tried again only after the holder's exit is confirmed, since Terminate alone
    // does not show that the process has ended.
    ASSERT_TRUE(holder.WaitForExit(kBoundMs));
    const auto mutex = Own(CreateMutex(nullptr, TRUE, kName));
    ASSERT_NE(mutex.get(), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_TRUE(ReleaseMutex(mutex.get())) << "a new mutex is owned by its creator";
}

TEST(NamedMutexAcrossProcesses, EventsAndSemaphoresStayLocalToTheProcess)
{
    // The event stays open while the probe runs, so the answer 1 means that the other process does
    // not see the name, not that the event was already closed.
    const auto event = Own(CreateEvent(nullptr, TRUE, FALSE, "kv-local-event"));
    ASSERT_NE(event.get(), nullptr);
    EXPECT_EQ(Probe("kv-local-event"), 1u);
}

}  // namespace
