/*
 * Starts the simmodule program with pipes on its standard input and output, reads its READY line
 * to learn the port, and ends it by closing its input and reaping it. The constructor blocks until
 * that line or the end of the child's output; a failure on the way leaves the port at 0.
 */
#include "SimModuleProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace simmodule {

namespace {

std::string ProgramBesideThisOne(const char* name)
{
    char self[4096] = {};
    // If readlink fails, the path is empty, rfind gives npos and npos + 1 wraps to 0, so the bare
    // name is returned.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path(self, length > 0 ? static_cast<size_t>(length) : 0);
    return path.substr(0, path.rfind('/') + 1) + name;
}

}  // namespace

CSimModuleProcess::CSimModuleProcess(const std::vector<std::string>& extraArguments)
{
    int toChild[2];
    int fromChild[2];
    // Close-on-exec keeps the parent's pipe ends out of the child. If the child held the write end
    // of its own input, it would never see that input end and the destructor's waitpid would hang.
    if (pipe2(toChild, O_CLOEXEC) != 0)
        return;
    if (pipe2(fromChild, O_CLOEXEC) != 0) {
        close(toChild[0]);
        close(toChild[1]);
        return;
    }
    std::vector<std::string> arguments = {ProgramBesideThisOne("simmodule"), "--tcp", "0"};
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
    if (posix_spawn(&m_pid, arguments[0].c_str(), &actions, nullptr, argv.data(), environ) != 0)
        m_pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's copy of the write end closed, fgets sees the end of the stream when the
    // child exits without a READY line.
    close(toChild[0]);
    close(fromChild[1]);
    m_stdin = toChild[1];
    m_stdout = fdopen(fromChild[0], "r");
    char line[128] = {};
    if (m_pid > 0 && m_stdout != nullptr && std::fgets(line, sizeof line, m_stdout) != nullptr)
        std::sscanf(line, "READY %d", &m_port);
}

CSimModuleProcess::~CSimModuleProcess()
{
    if (m_stdin >= 0)
        close(m_stdin);  // the end of its input ends the program
    if (m_pid > 0)
        waitpid(m_pid, nullptr, 0);
    if (m_stdout != nullptr)
        std::fclose(m_stdout);
}

}  // namespace simmodule
