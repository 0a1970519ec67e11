// The starter's way of ending a program: one that ends on SIGTERM is not killed, one that
// ignores SIGTERM is killed after the close time-out; id 0 and a process that is gone are left
// alone.
#include "tools/starter/ProcessEnder.h"

#include "platform/testing/Wait.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <string>

extern char** environ;

namespace {

// A shell child: `script` runs under /bin/sh -c.
pid_t SpawnShell(const std::string& script)
{
    std::string shell = "/bin/sh";
    std::string option = "-c";
    std::string text = script;
    char* argv[] = {shell.data(), option.data(), text.data(), nullptr};
    pid_t pid = -1;
    EXPECT_EQ(::posix_spawn(&pid, shell.c_str(), nullptr, nullptr, argv, environ), 0);
    return pid;
}

// Whether the process ignores SIGTERM (SigIgn of /proc/<pid>/status).
bool IgnoresSigterm(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigIgn:", 0) == 0)
            return (std::stoull(line.substr(7), nullptr, 16) & (1ull << (SIGTERM - 1))) != 0;
    }
    return false;
}

// The signal that ended the child while the event loop ran; nothing when it did not end.
std::optional<int> EndingSignal(pid_t pid)
{
    int status = 0;
    const bool ended = kvtest::WaitUntil(
        [&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, kvtest::kBoundMs,
        [](std::chrono::milliseconds) { QCoreApplication::processEvents(QEventLoop::AllEvents, 20); });
    if (!ended)
        return std::nullopt;
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

class ProcessEnder : public ::testing::Test {
protected:
    int m_argc = 1;
    char m_name[24] = "cockpitstarter_tests";
    char* m_argv[2] = {m_name, nullptr};
    // The starter's window has made the application already when the window tests ran first.
    std::optional<QCoreApplication> m_application;
    void SetUp() override
    {
        if (QCoreApplication::instance() == nullptr)
            m_application.emplace(m_argc, m_argv);
    }
};

TEST_F(ProcessEnder, SigtermFirstThenSigkillAfterTheCloseTimeout)
{
    const struct {
        const char* what;
        const char* script;
        bool ignoresSigterm;
        int endingSignal;
    } cases[] = {
        {"ends on SIGTERM", "exec sleep 30", false, SIGTERM},
        {"ignores SIGTERM", "trap '' TERM; exec sleep 30", true, SIGKILL},
    };
    CProcessEnder ender(200);
    for (const auto& c : cases) {
        const pid_t pid = SpawnShell(c.script);
        ASSERT_GT(pid, 0) << c.what;
        // The child is ready once its own program runs with its signal dispositions.
        ASSERT_TRUE(kvtest::WaitUntil([&] {
            std::ifstream command("/proc/" + std::to_string(pid) + "/cmdline");
            std::string first;
            std::getline(command, first, '\0');
            return first == "sleep" && IgnoresSigterm(pid) == c.ignoresSigterm;
        })) << c.what;
        ender.End(static_cast<DWORD>(pid));
        EXPECT_EQ(EndingSignal(pid), std::optional<int>(c.endingSignal)) << c.what;
    }
}

TEST_F(ProcessEnder, NothingForIdZeroOrAProcessThatIsGone)
{
    CProcessEnder ender(0);
    ender.End(0);
    const pid_t pid = SpawnShell("exit 0");
    ASSERT_EQ(EndingSignal(pid), std::optional<int>(0));
    ender.End(static_cast<DWORD>(pid));  // gone: no signal reaches anybody
    QCoreApplication::processEvents();
}

}  // namespace
