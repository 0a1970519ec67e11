// The simnc program run by a test: its arguments, standard input and output on pipes; signals
// for a test that kills or stops it; killed when still running at the end.
#pragma once

#include "platform/testing/TestTree.h"
#include "platform/testing/Wait.h"

#include <chrono>
#include <csignal>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace simnctest {

// The program run with arguments, its standard input and output on pipes; killed when still
// running at the end.
class CSimNcProgram {
public:
    explicit CSimNcProgram(const std::vector<std::string>& arguments)
    {
        int input[2];
        int output[2];
        if (::pipe(input) != 0 || ::pipe(output) != 0)
            return;
        const std::string program = kvtest::BuildPath(KV_SIMNC_PROGRAM);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(input[0], 0);
            ::dup2(output[1], 1);
            std::vector<char*> argv{const_cast<char*>("simnc")};
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            ::_exit(127);
        }
        ::close(input[0]);
        ::close(output[1]);
        m_input = input[1];
        m_output = output[0];
    }
    ~CSimNcProgram()
    {
        if (m_pid > 0 && ::waitpid(m_pid, nullptr, WNOHANG) == 0) {
            ::kill(m_pid, SIGCONT);
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_input >= 0)
            ::close(m_input);
        if (m_output >= 0)
            ::close(m_output);
    }
    CSimNcProgram(const CSimNcProgram&) = delete;
    CSimNcProgram& operator=(const CSimNcProgram&) = delete;

    // The first line of output without its end; empty when none came within the bound.
    std::string FirstLine()
    {
        std::string text;
        kvtest::WaitUntil([&] { return text.find('\n') != std::string::npos; }, kvtest::kBoundMs,
                          [&](std::chrono::milliseconds left) {
                              pollfd fd{m_output, POLLIN, 0};
                              if (::poll(&fd, 1, static_cast<int>(left.count())) != 1)
                                  return;
                              char c[64];
                              const ssize_t n = ::read(m_output, c, sizeof(c));
                              if (n > 0)
                                  text.append(c, static_cast<size_t>(n));
                          });
        const size_t end = text.find('\n');
        return end == std::string::npos ? std::string() : text.substr(0, end);
    }
    // One command line (with its end) to the program's standard input.
    bool Send(const std::string& line)
    {
        return ::write(m_input, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    }
    pid_t Pid() const { return m_pid; }
    // Sends `signal` to the program; a killing one is waited for.
    bool Signal(int signal)
    {
        if (m_pid <= 0 || ::kill(m_pid, signal) != 0)
            return false;
        if (signal == SIGKILL) {
            ::waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }
        return true;
    }
    // Sends "quit"; the exit code, or -1 when the program did not end within the bound.
    int Quit()
    {
        if (::write(m_input, "quit\n", 5) != 5)
            return -1;
        int status = 0;
        if (!kvtest::WaitUntil([&] { return ::waitpid(m_pid, &status, WNOHANG) == m_pid; }))
            return -1;
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
};

}  // namespace simnctest
