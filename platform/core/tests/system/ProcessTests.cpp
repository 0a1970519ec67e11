/*
 * Starts real short-lived programs, mostly shell scripts, through StartProcess, the Process class
 * and CreateProcess, and checks how they run, end and fail. A script reports back through its exit
 * code, so a number read from the handle tells what happened inside the child. Waits are limited
 * by kBoundMs, which turns a hanging child into a failed test. Where timing matters, the steady
 * clock gives the bounds, and where a child must be ready first, a file it creates says so.
 */
#include "platform/core/Process.h"
#include "platform/testing/TempDir.h"
#include "SystemTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

using systemtest::kBoundMs;
using systemtest::Own;

namespace {

long long MsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

// True when the kernel still has an entry for the pid (running, or a zombie nobody reaped).
bool PidExists(DWORD pid)
{
    return std::filesystem::exists("/proc/" + std::to_string(pid));
}

// Should the query fail, the test is marked as failed and 0 is returned, so look for that failure
// before trusting a 0.
DWORD ExitCodeOf(HANDLE process)
{
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeProcess(process, &code));
    return code;
}

TEST(StartProcess, ReportsTheExitCodeOfTheChild)
{
    DWORD pid = 0;
    const auto process = Own(platform::StartProcess({"/bin/sh", "-c", "exit 7"}, {}, &pid));
    ASSERT_NE(process.get(), nullptr) << platform::ErrorText(GetLastError());
    EXPECT_NE(pid, 0u);
    // The id handed out at the start and the one read from the handle must agree.
    EXPECT_EQ(GetProcessId(process.get()), pid);
    ASSERT_EQ(WaitForSingleObject(process.get(), kBoundMs), WAIT_OBJECT_0);
    EXPECT_EQ(ExitCodeOf(process.get()), 7u);
}

TEST(StartProcess, WaitTimesOutOnARunningChildWhichTerminateThenEnds)
{
    const auto process = Own(platform::StartProcess({"sleep", "5"}));
    ASSERT_NE(process.get(), nullptr);
    // 100 ms is far below the 5 seconds of sleep, so the child is sure to be running still.
    EXPECT_EQ(WaitForSingleObject(process.get(), 100), WAIT_TIMEOUT);
    EXPECT_EQ(ExitCodeOf(process.get()), STILL_ACTIVE);

    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(TerminateProcess(process.get(), 99));
    ASSERT_EQ(WaitForSingleObject(process.get(), kBoundMs), WAIT_OBJECT_0);
    EXPECT_LT(MsSince(start), 1000);  // sleep ends on SIGTERM, no need for SIGKILL
    // The code given to TerminateProcess is reported, not the 128 + 15 = 143 that a death by
    // SIGTERM would otherwise give.
    EXPECT_EQ(ExitCodeOf(process.get()), 99u);

    EXPECT_FALSE(TerminateProcess(process.get(), 1));  // already ended
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
}

TEST(StartProcess, ChildIgnoringSigtermIsKilledAfterTheGrace)
{
    kvtest::TempDir folder;
    const std::string ready = folder / "ready";
    platform::Process process;
    // The file is created after the trap is set, so once it exists SIGTERM is already ignored. An
    // ignored signal stays ignored across exec, and exec keeps the process id, so the sleep itself
    // is what has to be killed.
    ASSERT_EQ(process.Start({"/bin/sh", "-c", "trap '' TERM; : > \"$1\"; exec sleep 30", "sh", ready}),
              static_cast<DWORD>(ERROR_SUCCESS));
    const auto started = std::chrono::steady_clock::now();
    while (!std::filesystem::exists(ready) && MsSince(started) < kBoundMs)
        Sleep(5);
    ASSERT_TRUE(process.IsRunning());

    const auto start = std::chrono::steady_clock::now();
    // Ends the child with exit code 5 after a grace of 200 ms. Taking at least 200 ms shows that
    // the grace was kept; staying under 3000 shows that nobody waited for the 30 second sleep.
    ASSERT_TRUE(process.Terminate(5, 200));
    ASSERT_TRUE(process.WaitForExit(kBoundMs));
    const long long tookMs = MsSince(start);
    EXPECT_GE(tookMs, 200);
    EXPECT_LT(tookMs, 3000);
    EXPECT_EQ(process.ExitCode(), 5u);
    EXPECT_FALSE(process.IsRunning());
}

TEST(StartProcess, MissingProgramFailsClearly)
{
    struct Case {
        const char* program;
        DWORD error;
    };
    const Case cases[] = {
        {"/nonexistent/kv-no-such-program", ERROR_FILE_NOT_FOUND},
        {"kv-no-such-program-on-path", ERROR_FILE_NOT_FOUND},
        {"/etc/passwd", ERROR_ACCESS_DENIED},  // exists, not executable
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        DWORD pid = 12345;
        // A program that cannot be run is reported by the start call itself, not by a child that
        // ends with an error code.
        EXPECT_EQ(platform::StartProcess({c.program}, {}, &pid), nullptr);
        EXPECT_EQ(GetLastError(), c.error);
        platform::Process process;
        EXPECT_EQ(process.Start({c.program}), c.error);
        EXPECT_FALSE(process.IsStarted());
    }
    EXPECT_EQ(platform::StartProcess({}), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(StartProcess, ChildGetsWorkingDirectoryAndExtraEnvironment)
{
    kvtest::TempDir folder;
    platform::ProcessOptions options;
    options.workingDirectory = folder.Path();
    // HOME replaces an inherited value, KV_TEST_GREETING is new, and PATH is not listed. The
    // script expects PATH to be set all the same, so these entries are added to the caller's
    // environment.
    options.environment = {{"KV_TEST_GREETING", "hello there"}, {"HOME", "/kv-test-home"}};
    // Each check leaves with its own number, so an exit code of 3, for example, points at HOME.
    // Both sides of the folder comparison go through pwd -P, because the temporary path may
    // contain symbolic links.
    const std::string script = "test \"$(pwd -P)\" = \"$(cd \"$1\" && pwd -P)\" || exit 1;"
                               "test \"$KV_TEST_GREETING\" = 'hello there' || exit 2;"
                               "test \"$HOME\" = /kv-test-home || exit 3;"
                               "test -n \"$PATH\" || exit 4;"
                               "test ! -e /proc/self/fd/3 || exit 5;"  // no descriptor beyond 0, 1, 2 leaked
                               "exit 0";
    platform::Process process;
    ASSERT_EQ(process.Start({"/bin/sh", "-c", script, "sh", folder.Path()}, options),
              static_cast<DWORD>(ERROR_SUCCESS));
    ASSERT_TRUE(process.WaitForExit(kBoundMs));
    EXPECT_EQ(process.ExitCode(), 0u);

    // The same Process object is started again after its first child ended. A missing working
    // directory has its own error, distinct from a missing program.
    options.workingDirectory = folder / "missing";
    EXPECT_EQ(process.Start({"/bin/true"}, options), static_cast<DWORD>(ERROR_DIRECTORY));
}

TEST(StartProcess, ExeNameIsMappedToTheLinuxProgram)
{
    // No folder is given, so the name has to lose its .exe and then be found on PATH.
    const auto process = Own(platform::StartProcess({"sh.exe", "-c", "exit 5"}));
    ASSERT_NE(process.get(), nullptr) << platform::ErrorText(GetLastError());
    ASSERT_EQ(WaitForSingleObject(process.get(), kBoundMs), WAIT_OBJECT_0);
    EXPECT_EQ(ExitCodeOf(process.get()), 5u);
}

// A child whose handle was closed while it ran is still reaped: no zombie is left.
TEST(StartProcess, ChildIsReapedAfterItsHandleWasClosed)
{
    DWORD pid = 0;
    // A plain handle, because it is closed by hand while the child still sleeps.
    HANDLE process = platform::StartProcess({"/bin/sh", "-c", "sleep 0.1"}, {}, &pid);
    ASSERT_NE(process, nullptr);
    ASSERT_TRUE(CloseHandle(process));
    const auto start = std::chrono::steady_clock::now();
    // An ended child keeps its /proc entry until it is reaped, so the entry's disappearance shows
    // the reaping.
    while (PidExists(pid) && MsSince(start) < kBoundMs)
        Sleep(10);
    EXPECT_FALSE(PidExists(pid));
}

TEST(StartProcess, SignalDeathGives128PlusTheSignal)
{
    const auto process = Own(platform::StartProcess({"/bin/sh", "-c", "kill -KILL $$"}));
    ASSERT_EQ(WaitForSingleObject(process.get(), kBoundMs), WAIT_OBJECT_0);
    EXPECT_EQ(ExitCodeOf(process.get()), 128u + 9u);
}

TEST(CreateProcess, StartsACommandLine)
{
    kvtest::TempDir folder;
    // The outer quotes make the script a single argument, and \" inside them is a literal quote.
    // The words after the script become $0 and $1: "first arg" fills $0 and nothing is left for
    // $1, hence the output "first arg|". It is an array because CreateProcess takes a writable
    // command line.
    char commandLine[] = R"(/bin/sh -c "echo \"$0|$1\" > out.txt; exit 3" "first arg")";
    STARTUPINFO startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info = {};
    ASSERT_TRUE(CreateProcess(nullptr, commandLine, nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                              folder.Path().c_str(), &startup, &info))
        << platform::ErrorText(GetLastError());
    EXPECT_NE(info.dwProcessId, 0u);
    ASSERT_EQ(WaitForSingleObject(info.hProcess, kBoundMs), WAIT_OBJECT_0);
    // A timeout of 0 is enough: once the process has ended, its thread handle must be signalled
    // too.
    EXPECT_EQ(WaitForSingleObject(info.hThread, 0), WAIT_OBJECT_0);
    EXPECT_EQ(ExitCodeOf(info.hProcess), 3u);
    EXPECT_EQ(kvtest::ReadFile(folder / "out.txt"), "first arg|\n");
    EXPECT_TRUE(CloseHandle(info.hThread));
    EXPECT_TRUE(CloseHandle(info.hProcess));
}

TEST(CreateProcess, EnvironmentBlockReplacesTheCallersEnvironment)
{
    char commandLine[] = R"(/bin/sh -c "test \"$ONLY\" = yes && test -z \"$HOME\"")";
    // Each entry ends with a zero byte, and an empty entry ends the block. The literal's own
    // terminator supplies that last zero.
    const char block[] = "ONLY=yes\0PATH=/bin:/usr/bin\0";
    PROCESS_INFORMATION info = {};
    ASSERT_TRUE(CreateProcess(nullptr, commandLine, nullptr, nullptr, FALSE, 0, const_cast<char*>(block), nullptr,
                              nullptr, &info));
    ASSERT_EQ(WaitForSingleObject(info.hProcess, kBoundMs), WAIT_OBJECT_0);
    // Exit code 0 needs ONLY to be set and HOME to be empty, so the block stands in place of the
    // caller's environment and is not merged into it.
    EXPECT_EQ(ExitCodeOf(info.hProcess), 0u);
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);

    PROCESS_INFORMATION unused = {};
    char missing[] = "kv-no-such-program-on-path.exe /x";
    EXPECT_FALSE(CreateProcess(nullptr, missing, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &unused));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(ProcessHandles, InvalidHandlesFail)
{
    DWORD code = 0;
    EXPECT_FALSE(GetExitCodeProcess(nullptr, &code));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(TerminateProcess(reinterpret_cast<HANDLE>(static_cast<uintptr_t>(0x4444)), 1));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    // The current process has a handle that was not opened and needs no closing, yet the query
    // calls must accept it.
    EXPECT_TRUE(GetExitCodeProcess(GetCurrentProcess(), &code));
    EXPECT_EQ(code, STILL_ACTIVE);
    EXPECT_EQ(GetProcessId(GetCurrentProcess()), GetCurrentProcessId());
}

}  // namespace
