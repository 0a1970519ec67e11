// A forked helper process for tests that need a second process (locks, concurrent writers),
// with bounded waits everywhere: a test fails instead of hanging. The child runs a function
// and leaves with its return value through _exit (no test-framework teardown in the child).
// Owned by the test on its own thread; a child still running when the object dies is killed.
#pragma once

#include "platform/testing/Wait.h"

#include <chrono>
#include <functional>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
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
    pid_t m_pid = -1;
};

}  // namespace kvtest
