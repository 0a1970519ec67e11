// The simadapter program as a child process of a test or benchmark, in the caller's network
// namespace: started with its table of adapters, waited for until "READY", its event lines
// collected without blocking, commands written to its input. The child ends when the object
// dies (its input is closed, then it is killed). Used on one thread; owns the child and pipes.
#pragma once

#include "platform/testing/TestTree.h"
#include "platform/testing/Wait.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace kvtest {

class SimAdapterProcess {
public:
    explicit SimAdapterProcess(const std::vector<std::string>& arguments)
    {
        int input[2];
        int output[2];
        if (::pipe2(input, O_CLOEXEC) != 0)
            return;
        if (::pipe2(output, O_CLOEXEC) != 0) {
            ::close(input[0]);
            ::close(input[1]);
            return;
        }
        std::vector<std::string> all{kvtest::BuildPath(KV_SIMADAPTER_PATH)};
        all.insert(all.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& argument : all)
            argv.push_back(argument.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
        if (::posix_spawn(&m_Pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_Pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(input[0]);
        ::close(output[1]);
        m_Input = input[1];
        m_Output = output[0];
        ::fcntl(m_Output, F_SETFL, O_NONBLOCK);
    }
    ~SimAdapterProcess()
    {
        if (m_Input >= 0)
            ::close(m_Input);
        if (m_Pid > 0) {
            int status = 0;
            if (!WaitUntil([&] { return ::waitpid(m_Pid, &status, WNOHANG) == m_Pid; },
                           std::chrono::milliseconds(2000))) {
                ::kill(m_Pid, SIGKILL);
                ::waitpid(m_Pid, &status, 0);
            }
        }
        if (m_Output >= 0)
            ::close(m_Output);
    }
    SimAdapterProcess(const SimAdapterProcess&) = delete;
    SimAdapterProcess& operator=(const SimAdapterProcess&) = delete;

    pid_t Pid() const { return m_Pid; }

    // Reads what has arrived; true when new lines came.
    bool Drain()
    {
        bool added = false;
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(m_Output, buffer, sizeof(buffer));
            if (n <= 0)
                break;
            m_Pending.append(buffer, static_cast<size_t>(n));
        }
        size_t end;
        while ((end = m_Pending.find('\n')) != std::string::npos) {
            m_Lines.push_back(m_Pending.substr(0, end));
            m_Pending.erase(0, end + 1);
            added = true;
        }
        return added;
    }
    // The first line from `from` on that begins with `prefix`, waited for up to `bound`; empty
    // when none came. `from` is moved past it.
    std::string WaitForLine(const std::string& prefix, size_t& from, std::chrono::milliseconds bound = kBoundMs)
    {
        std::string found;
        WaitUntil(
            [&] {
                Drain();
                for (; from < m_Lines.size(); ++from) {
                    if (m_Lines[from].rfind(prefix, 0) == 0) {
                        found = m_Lines[from++];
                        return true;
                    }
                }
                return false;
            },
            bound,
            [&](std::chrono::milliseconds left) {
                pollfd ready{m_Output, POLLIN, 0};
                ::poll(&ready, 1, static_cast<int>(left.count()));
            });
        return found;
    }
    bool WaitReady(std::chrono::milliseconds bound = kBoundMs)
    {
        size_t from = 0;
        return !WaitForLine("READY", from, bound).empty();
    }
    // Writes a command line and waits for its answer.
    bool Command(const std::string& line)
    {
        const std::string text = line + "\n";
        if (::write(m_Input, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
            return false;
        size_t from = m_Lines.size();
        return WaitForLine("OK", from).size() == 2;
    }
    // Lines so far that begin with `prefix`.
    std::vector<std::string> LinesWith(const std::string& prefix)
    {
        Drain();
        std::vector<std::string> lines;
        for (const auto& line : m_Lines) {
            if (line.rfind(prefix, 0) == 0)
                lines.push_back(line);
        }
        return lines;
    }

private:
    pid_t m_Pid = -1;
    int m_Input = -1;
    int m_Output = -1;
    std::string m_Pending;
    std::vector<std::string> m_Lines;
};

}  // namespace kvtest
