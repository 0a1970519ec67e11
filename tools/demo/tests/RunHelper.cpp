/*
 * Starts a child process with posix_spawn and talks to it through a pipe to its input and a file
 * holding its output. Readiness and answers are found by reading that whole file again on each
 * poll, so no read can block. The process id goes back to -1 once the child is reaped, which tells
 * the destructor to skip waiting and killing.
 */
#include "RunHelper.h"

#include "platform/testing/Bounds.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/TestTree.h"
#include "platform/testing/Wait.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace demotest {

namespace {

// The pointers lead into the strings' own buffers, so the vector must stay alive and unchanged
// until the spawn returns. The closing null marks the end of the list for exec.
std::vector<char*> HelperPointers(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (std::string& text : strings)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

RunHelper::RunHelper(const std::string& program, const std::vector<std::string>& arguments,
                     const std::vector<std::string>& environment, std::string output)
    : m_output(std::move(output))
{
    std::vector<std::string> variables = environment;
    std::vector<std::string> argv = {program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());

    int input[2] = {-1, -1};
    // Close-on-exec keeps the write end out of the child; with its own copy it would never see its
    // input end. The dup2 onto standard input clears the flag for that one descriptor.
    if (::pipe2(input, O_CLOEXEC) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, m_output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    std::vector<char*> args = HelperPointers(argv);
    std::vector<char*> envp = HelperPointers(variables);
    if (::posix_spawn(&m_pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(input[0]);
    m_input = input[1];
}

RunHelper::~RunHelper()
{
    if (m_input >= 0)
        ::close(m_input);
    if (m_pid <= 0)
        return;
    const bool ended = kvtest::WaitUntil([&] { return ::waitpid(m_pid, nullptr, WNOHANG) == m_pid; });
    if (!ended) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}

std::optional<std::string> RunHelper::Ready()
{
    std::optional<std::string> ready;
    bool gone = m_pid <= 0;
    kvtest::WaitUntil([&] {
        const std::string text = Output();
        // READY counts only at the start of a line. For "READY 4711\n" the space is at 5, so the
        // result is the text from 6 up to the newline at 10.
        const size_t at = text.rfind("READY ", 0) == 0 ? 0 : text.find("\nREADY ");
        if (at != std::string::npos) {
            const size_t begin = text.find(' ', at + 1) + 1;
            const size_t end = text.find('\n', begin);
            if (end != std::string::npos) {
                ready = text.substr(begin, end - begin);
                return true;
            }
        }
        if (!gone && ::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
            m_pid = -1;  // reaped: nothing to end any more
            gone = true;
        }
        return gone;
    });
    return ready;
}

std::string RunHelper::Command(const std::string& line)
{
    // Taken before the write, so that an OK from an earlier command is not read as this answer.
    const size_t before = Output().size();
    const std::string text = line + "\n";
    if (m_input < 0 || ::write(m_input, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        return {};
    std::string answer;
    kvtest::WaitUntil([&] {
        const std::string now = Output();
        for (size_t begin = before; begin < now.size();) {
            const size_t end = now.find('\n', begin);
            // A line without its newline may be half written; the next poll scans again from the
            // start of the answer.
            if (end == std::string::npos)
                return false;
            const std::string_view printed = std::string_view(now).substr(begin, end - begin);
            if (printed == "OK" || printed == "ERR") {
                answer = now.substr(before, end - before);
                return true;
            }
            begin = end + 1;
        }
        return false;
    });
    return answer;
}

std::string RunHelper::Output() const
{
    return kvtest::ReadFile(m_output);
}

}  // namespace demotest
