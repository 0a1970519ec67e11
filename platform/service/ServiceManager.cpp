/*
 * Manages one systemd unit from outside the service: it writes and edits the unit file and leaves
 * the rest to systemctl. Create and Reconfigure change the file through WriteUnitFile, reload
 * systemd and then set the start type. The state queries judge the first word systemctl prints,
 * since it exits non-zero for many ordinary answers. m_lastError holds 0, an errno value, a
 * systemctl exit status, or -1 when there was no exit status; later calls overwrite it.
 */
#include "platform/service/ServiceManager.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

extern char** environ;

namespace platform {

namespace {

std::string ServiceManagerEnv(const char* name, const char* fallback)
{
    const char* value = std::getenv(name);
    return (value != nullptr && *value != '\0') ? value : fallback;
}

// Text made of blanks and line ends alone gives an empty string, which HasAccess takes as no
// answer.
std::string ServiceManagerFirstWord(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const size_t end = text.find_first_of(" \t\r\n", first);
    return text.substr(first, end == std::string::npos ? std::string::npos : end - first);
}

// The program path quoted for systemd; a quote or backslash in it is escaped.
std::string ServiceUnitQuoted(const std::string& path)
{
    std::string quoted = "\"";
    for (char c : path) {
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

}  // namespace

// serviceLines goes in unchanged before TimeoutStopSec, so a non-empty value must end with a
// newline or the two lines would merge. Type=notify means the program has to send READY=1 before
// systemd counts it as started.
std::string MakeServiceUnitText(const std::string& description, const std::string& programPath,
                                const std::string& serviceLines)
{
    return "[Unit]\nDescription=" + description +
           "\n\n[Service]\nType=notify\nExecStart=" + ServiceUnitQuoted(programPath) + "\n" + serviceLines +
           "TimeoutStopSec=35\n\n[Install]\nWantedBy=multi-user.target\n";
}

CServiceManager::CServiceManager(std::string serviceName) : m_serviceName(std::move(serviceName)) {}

std::string CServiceManager::GetUnitFolder()
{
    return ServiceManagerEnv("KV_SYSTEMD_UNIT_DIR", "/etc/systemd/system");
}

std::string CServiceManager::GetUnitFilePath() const
{
    return GetUnitFolder() + "/" + GetUnitName();
}

// Runs systemctl without a shell and collects its standard output. m_lastError becomes 0 on
// success, the exit status when the command fails, and -1 when systemctl could not be run or was
// killed by a signal. output is filled even when the command fails, which the queries rely on.
bool CServiceManager::RunSystemctl(std::initializer_list<std::string> arguments, std::string* output)
{
    const std::string systemctl = ServiceManagerEnv("KV_SYSTEMCTL", "systemctl");
    std::vector<std::string> all = {systemctl};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    int pipeFds[2] = {-1, -1};
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        m_lastError = -1;
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copy on standard output lacks the close-on-exec flag, while the two original pipe ends
    // close themselves in the child.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Its complaints are not ours to print: the exit status tells the failure.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, systemctl.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    std::string text;
    if (spawned == 0) {
        char buffer[512];
        // Reads to the end before waitpid, as a child blocked on a full pipe would not exit. End
        // of file can come because the parent has already closed its own write end.
        for (;;) {
            const ssize_t n = ::read(pipeFds[0], buffer, sizeof(buffer));
            if (n > 0)
                text.append(buffer, static_cast<size_t>(n));
            else if (n == 0 || errno != EINTR)
                break;
        }
    }
    ::close(pipeFds[0]);
    if (spawned != 0) {
        m_lastError = -1;
        return false;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            m_lastError = -1;
            return false;
        }
    }
    if (output != nullptr)
        *output = text;
    const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    m_lastError = ok ? 0 : (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    return ok;
}

// Asks first whether systemd answers, then whether the unit folder can be written. The printed
// word counts and not the exit status, because a degraded system also exits non-zero.
CServiceManager::EAccess CServiceManager::HasAccess()
{
    std::string state;
    RunSystemctl({"is-system-running"}, &state);
    // Without systemd as the init system systemctl answers "offline" (or cannot be run at all).
    const std::string word = ServiceManagerFirstWord(state);
    if (m_lastError == -1 || word.empty() || word == "offline")
        return NoServiceManager;
    std::string folder = GetUnitFolder();
    struct stat info {};
    if (::stat(folder.c_str(), &info) != 0) {
        if (errno != ENOENT)
            return errno == EACCES ? AccessDenied : AccessOtherError;
        // A folder still to be made: its parent decides.
        const size_t slash = folder.find_last_of('/');
        // For a missing /etc/systemd/system this checks /etc/systemd; for a folder directly under
        // the root, the root itself.
        folder = slash == std::string::npos || slash == 0 ? std::string("/") : folder.substr(0, slash);
    }
    // The effective ids decide (a program may have dropped its rights).
    if (::eaccess(folder.c_str(), W_OK | X_OK) == 0)
        return AccessGranted;
    m_lastError = errno;
    return (errno == EACCES || errno == EPERM || errno == EROFS) ? AccessDenied : AccessOtherError;
}

bool CServiceManager::IsInstalled() const
{
    // A directory or device of that name does not count as installed.
    struct stat info {};
    return ::stat(GetUnitFilePath().c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// No value means systemctl gave no exit status. Words outside the cases below, such as inactive or
// failed, count as stopped.
std::optional<DWORD> CServiceManager::QueryState()
{
    std::string answer;
    RunSystemctl({"is-active", GetUnitName()}, &answer);  // exits non-zero for every state but active
    if (m_lastError == -1)
        return std::nullopt;
    const std::string word = ServiceManagerFirstWord(answer);
    if (word == "active" || word == "reloading")
        return DWORD{SERVICE_RUNNING};
    if (word == "activating")
        return DWORD{SERVICE_START_PENDING};
    if (word == "deactivating")
        return DWORD{SERVICE_STOP_PENDING};
    return DWORD{SERVICE_STOPPED};
}

// Keeps the whole answer, not the first word, since a remark may contain spaces; the trailing line
// end is removed. Empty also when systemctl fails.
std::string CServiceManager::QueryStatusText()
{
    std::string answer;
    if (!RunSystemctl({"show", "--property=StatusText", "--value", GetUnitName()}, &answer))
        return {};
    while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r'))
        answer.pop_back();
    return answer;
}

// No value means not installed or no exit status from systemctl; 0 means a word that maps to no
// start type, such as static.
std::optional<DWORD> CServiceManager::QueryStartType()
{
    if (!IsInstalled())
        return std::nullopt;
    std::string answer;
    RunSystemctl({"is-enabled", GetUnitName()}, &answer);
    if (m_lastError == -1)
        return std::nullopt;
    const std::string word = ServiceManagerFirstWord(answer);
    if (word == "enabled" || word == "enabled-runtime")
        return DWORD{SERVICE_AUTO_START};
    if (word == "masked" || word == "masked-runtime")
        return DWORD{SERVICE_DISABLED};
    if (word == "disabled" || word == "indirect" || word == "linked" || word == "linked-runtime")
        return DWORD{SERVICE_DEMAND_START};
    return DWORD{0};
}

// Compares whole lines, so X-Interactive=0 or a missing entry gives false. When the unit cannot be
// opened, the result is false and interactive keeps its old value.
bool CServiceManager::QueryInteractive(bool& interactive) const
{
    std::ifstream unit(GetUnitFilePath());
    if (!unit)
        return false;
    interactive = false;
    for (std::string line; std::getline(unit, line);) {
        if (line == "X-Interactive=1")
            interactive = true;
    }
    return true;
}

// Writes beside the target and renames, which replaces the unit in one step; on failure the old
// unit stays and the temporary file is removed.
bool CServiceManager::WriteUnitFile(const std::string& text)
{
    const std::string path = GetUnitFilePath();
    const std::string temporary = path + ".tmp";
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        m_lastError = errno;
        return false;
    }
    // 0644 whatever the umask: readable for systemd and everyone, written by the owner alone.
    bool ok = ::fchmod(fd, 0644) == 0;
    // write may take fewer bytes than asked: with 100 bytes and a first result of 60, the next
    // round writes 40 from offset 60.
    for (size_t done = 0; ok && done < text.size();) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        done += ok ? static_cast<size_t>(n) : 0;
    }
    if (!ok)
        m_lastError = errno;
    // close can report a late write error; when ok is already false the earlier error is kept.
    if (::close(fd) != 0 && ok) {
        m_lastError = errno;
        ok = false;
    }
    if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) {
        m_lastError = errno;
        ok = false;
    }
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

// Sets key=value in one section and rewrites the file. Existing lines for the key in that section
// are replaced; a missing key goes right after the section header, and a missing section is
// appended at the end. The other lines keep their text and order.
bool CServiceManager::EditUnit(const std::string& section, const std::string& key, const std::string& value)
{
    std::ifstream unit(GetUnitFilePath());
    if (!unit) {
        m_lastError = errno != 0 ? errno : ENOENT;
        return false;
    }
    std::vector<std::string> lines;
    for (std::string line; std::getline(unit, line);)
        lines.push_back(line);
    unit.close();
    const std::string header = "[" + section + "]";
    const std::string entry = key + "=" + value;
    std::string current;
    size_t headerLine = lines.size();
    bool replaced = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i].empty() && lines[i][0] == '[') {
            current = lines[i];
            if (current == header)
                headerLine = i;
        } else if (current == header && lines[i].rfind(key + "=", 0) == 0) {
            lines[i] = entry;
            replaced = true;
        }
    }
    if (!replaced) {
        if (headerLine == lines.size()) {
            lines.push_back(header);
            lines.push_back(entry);
        } else {
            // With [Service] at index 3 the entry goes in at index 4, ahead of the section's other
            // keys.
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(headerLine) + 1, entry);
        }
    }
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return WriteUnitFile(text);
}

bool CServiceManager::ChangeStartType(DWORD startType)
{
    switch (startType) {
    case SERVICE_AUTO_START:
        // A masked unit cannot be enabled, so the mask is lifted first; enable is skipped if that
        // fails.
        return RunSystemctl({"unmask", GetUnitName()}) && RunSystemctl({"enable", GetUnitName()});
    case SERVICE_DEMAND_START:
        return RunSystemctl({"unmask", GetUnitName()}) && RunSystemctl({"disable", GetUnitName()});
    case SERVICE_DISABLED:
        return RunSystemctl({"mask", GetUnitName()});
    default:
        m_lastError = EINVAL;
        return false;
    }
}

bool CServiceManager::Create(const std::string& description, const std::string& programPath, bool interactive,
                             DWORD startType, const std::string& account)
{
    // systemd ignores keys that start with X-, so this mark can live in the unit for
    // QueryInteractive to read back.
    std::string serviceLines = interactive ? "X-Interactive=1\n" : "";
    if (!account.empty())
        serviceLines += "User=" + account + "\n";
    const std::string text = MakeServiceUnitText(description, programPath, serviceLines);
    if (!WriteUnitFile(text))
        return false;
    // systemd must read the new file before the start type is changed.
    RunSystemctl({"daemon-reload"});
    return ChangeStartType(startType);
}

// Edits the existing unit in place, so lines it does not name, such as User=, survive.
bool CServiceManager::Reconfigure(const std::string& programPath, bool interactive, DWORD startType)
{
    if (!IsInstalled()) {
        m_lastError = ENOENT;
        return false;
    }
    if (!EditUnit("Service", "ExecStart", ServiceUnitQuoted(programPath)) ||
        !EditUnit("Service", "X-Interactive", interactive ? "1" : "0"))
        return false;
    RunSystemctl({"daemon-reload"});
    return ChangeStartType(startType);
}

bool CServiceManager::SetDescription(const std::string& description)
{
    if (!EditUnit("Unit", "Description", description))
        return false;
    RunSystemctl({"daemon-reload"});
    return true;
}

// For a notify service systemctl start returns after READY=1 or a failure, so this call can block.
bool CServiceManager::Start()
{
    return RunSystemctl({"start", GetUnitName()});
}

// Waits for the stop job; a unit made by MakeServiceUnitText gives the service 35 seconds to end
// by itself.
bool CServiceManager::Stop()
{
    return RunSystemctl({"stop", GetUnitName()});
}

}  // namespace platform
