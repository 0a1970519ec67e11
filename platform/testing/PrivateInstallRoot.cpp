#include "platform/testing/PrivateInstallRoot.h"

#include "platform/core/Environment.h"
#include "platform/core/FileNames.h"
#include "platform/testing/TempDir.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <system_error>

extern char** environ;

namespace kvtest {

namespace {

// The descriptor the remover reads the pipe on; above those any program starts with.
constexpr int kRemoverPipe = 3;

// Starts the remover of `folder`: it waits until no process holds the write end of a pipe any more,
// then deletes the folder. This process keeps its write end open until it ends (never closed;
// close-on-exec, so the programs it starts do not hold it, while the children it forks do). The
// shell runs the remover in the background and ends at once: the test program gets no lasting
// child, and a time-out that kills the program's process group leaves the remover alone.
void StartRemover(const std::string& folder)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0)
        throw std::runtime_error("no pipe for the remover of " + folder);
    // Away from the descriptor the remover is given, so that the copy below really is one (and
    // loses close-on-exec).
    const int readEnd = ::fcntl(ends[0], F_DUPFD_CLOEXEC, kRemoverPipe + 1);
    ::close(ends[0]);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, readEnd, kRemoverPipe);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    // A test may leave folders without write permission behind: those are opened up first.
    const char* script = "(cat <&3; chmod -R u+rwx -- \"$1\"; rm -rf -- \"$1\") &";
    char* argv[] = {const_cast<char*>("sh"),           const_cast<char*>("-c"),
                    const_cast<char*>(script),         const_cast<char*>("kvtest-root-remover"),
                    const_cast<char*>(folder.c_str()), nullptr};
    pid_t shell = 0;
    const int spawned = readEnd < 0 ? EBADF : ::posix_spawn(&shell, "/bin/sh", &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (readEnd >= 0)
        ::close(readEnd);
    int status = 0;
    if (spawned != 0 || ::waitpid(shell, &status, 0) != shell || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ::close(ends[1]);
        throw std::runtime_error("the remover of " + folder + " did not start");
    }
}

}  // namespace

std::string MakePrivateInstallRoot()
{
    if (!platform::GetEnv("KORVEL_ROOT_DIR").value_or(std::string()).empty())
        return std::string();
    std::string folder = "/tmp/kvtest-root-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr || ::chmod(folder.c_str(), 0755) != 0)
        throw std::runtime_error("no folder for an installation root below /tmp");
    StartRemover(folder);
    // The control-center program in ctrl/ is what marks a folder as an installation root.
    const std::string ctrl = folder + "/ctrl";
    std::error_code ec;
    std::filesystem::create_directory(ctrl, ec);
    if (ec || !WriteFile(ctrl + "/" + platform::MapSystemFileName("cockpit.exe"), "#!/bin/sh\n"))
        throw std::runtime_error("making the installation root " + folder + " failed");
    platform::SetEnv("KORVEL_ROOT_DIR", folder);
    // With automatic detection on, the program's folder or the registered control would win.
    platform::SetEnv("KORVEL_ROOT_DIR_AUTO_DETECT", "0");
    return folder;
}

}  // namespace kvtest
