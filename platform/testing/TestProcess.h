// A helper process for tests that need a second process (locks, concurrent writers, tools), with
// bounded waits everywhere: a test fails instead of hanging. A forked child runs a function and
// leaves with its return value through _exit (no test-framework teardown in the child); a spawned
// one runs a program. Owned by the test on its own thread; a child still running when the object
// dies is killed.
#pragma once

#include "platform/testing/Wait.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kvtest {

// One byte messages between the test and its child ("ready", "go on").
class SignalPipe {
public:
    SignalPipe()
    {
        if (::pipe2(m_fds, O_CLOEXEC) != 0)
            m_fds[0] = m_fds[1] = -1;
    }
    ~SignalPipe()
    {
        for (int fd : m_fds) {
            if (fd >= 0)
                ::close(fd);
        }
    }
    SignalPipe(const SignalPipe&) = delete;
    SignalPipe& operator=(const SignalPipe&) = delete;

    bool Send(char byte = 1) { return ::write(m_fds[1], &byte, 1) == 1; }
    // False when nothing came within the timeout.
    bool Receive(std::chrono::milliseconds timeout)
    {
        pollfd fd{m_fds[0], POLLIN, 0};
        if (::poll(&fd, 1, static_cast<int>(timeout.count())) != 1)
            return false;
        char byte = 0;
        return ::read(m_fds[0], &byte, 1) == 1;
    }

private:
    int m_fds[2];
};

// A program a test runs as a child: arguments[0] is looked up in PATH; `environment` holds
// NAME=value entries set on top of the test's own; its stdout goes to `outputFile` (nowhere when
// empty), its stderr nowhere.
struct ProgramRun {
    std::vector<std::string> arguments;
    std::vector<std::string> environment;
    std::string outputFile;
};

class ChildProcess {
public:
    explicit ChildProcess(const std::function<int()>& body)
    {
        m_pid = ::fork();
        if (m_pid == 0) {
            int code = 99;
            try {
                code = body();
            } catch (...) {
            }
            ::_exit(code);
        }
    }
    // Started with posix_spawn, which does not copy the test's address space as fork does: a
    // sanitizer-built test with a large heap starts many tools at little cost.
    explicit ChildProcess(const ProgramRun& run)
    {
        std::vector<std::string> environment;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            const std::string_view variable(*entry);
            const auto overridden = [&](const std::string& set) {
                const std::string_view name = std::string_view(set).substr(0, set.find('=') + 1);
                return variable.substr(0, name.size()) == name;
            };
            if (std::none_of(run.environment.begin(), run.environment.end(), overridden))
                environment.emplace_back(variable);
        }
        environment.insert(environment.end(), run.environment.begin(), run.environment.end());
        std::vector<char*> argv = Pointers(run.arguments);
        std::vector<char*> envp = Pointers(environment);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        if (run.outputFile.empty())
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        else
            posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, run.outputFile.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        if (argv.size() < 2 || ::posix_spawnp(&m_pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~ChildProcess()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool Started() const { return m_pid > 0; }
    // The child's process id while it has not been waited for; -1 after.
    pid_t Pid() const { return m_pid; }

    // The child's exit code, or -1 when it did not end in time (it is killed then).
    int Wait(std::chrono::milliseconds timeout)
    {
        int status = 0;
        const bool ended = WaitUntil([&] { return ::waitpid(m_pid, &status, WNOHANG) == m_pid; }, timeout);
        if (!ended)
            return -1;
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

private:
    // The null-terminated array of C strings of `strings`, valid while they are.
    static std::vector<char*> Pointers(const std::vector<std::string>& strings)
    {
        std::vector<char*> pointers;
        for (const std::string& text : strings)
            pointers.push_back(const_cast<char*>(text.c_str()));
        pointers.push_back(nullptr);
        return pointers;
    }

    pid_t m_pid = -1;
};

}  // namespace kvtest
