/*
 * Starts child processes with posix_spawn and exposes them through Win32-style calls and an owning
 * wrapper class. CreateProcessA and StartProcess both fill a request that Spawn turns into a
 * shared object plus a detached reaper thread; handles refer to that object. The reaper collects
 * the child's status, stores the exit code under the dispatcher lock and wakes waiters. A
 * termination request signals the child at once and may leave a deadline for the reaper to
 * enforce. Command lines are split by Windows quoting rules.
 */
#include "platform/core/Process.h"

#include "platform/core/Environment.h"
#include "platform/core/FileNames.h"
#include "platform/core/internal/KernelObject.h"
#include "platform/core/internal/KernelObjectPosix.h"
#include "platform/core/Library.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using platform::kernel::DispatcherLock;
using platform::kernel::FailHandle;
using platform::kernel::RetryOnEintr;
using platform::kernel::UniqueFd;
using platform::kernel::WaitableObject;

namespace {

using Clock = std::chrono::steady_clock;

// Exit code reported when the child was reaped by someone else and its status is lost.
constexpr DWORD kLostExitCode = 0xFFFFFFFFu;

// A child process. Its reaper thread holds it until the child has ended and been reaped;
// handles hold it for as long as they are open.
class ProcessObject final : public WaitableObject {
public:
    ProcessObject(pid_t pid, UniqueFd pidfd, UniqueFd wakeFd)
        : m_pid(pid), m_pidfd(std::move(pidfd)), m_wakeFd(std::move(wakeFd))
    {
    }

    // Nothing clears m_exited, so the object stays signalled once the child has been reaped.
    bool IsSignalledFor(DWORD) const override { return m_exited; }
    bool AcquireFor(DWORD) override { return false; }

    pid_t Pid() const { return m_pid; }
    // With the dispatcher lock held.
    DWORD ExitCode() const { return m_exited ? m_exitCode : STILL_ACTIVE; }

    // Any thread: SIGTERM now, SIGKILL from the reaper after graceMs. False when the child
    // has already ended.
    bool RequestTerminate(DWORD exitCode, DWORD graceMs)
    {
        // Held for the whole request. The reaper reads the requested code under the same lock, so
        // a child that dies from the signal at once still reports it.
        std::lock_guard control(m_controlLock);
        {
            std::lock_guard lock(DispatcherLock());
            if (m_exited)
                return false;
        }
        // The first request decides the code: 5 followed by 9 reports 5. It is used only when a
        // signal ends the child; one that handles SIGTERM and exits by itself keeps its own
        // status.
        if (!m_terminateCode)
            m_terminateCode = exitCode;
        if (graceMs == 0) {
            Signal(SIGKILL);
            return true;
        }
        Signal(SIGTERM);
        const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(graceMs);
        // A later request can shorten the grace but not extend it: with 5000 ms just set, 1000 ms
        // brings the deadline closer and 10000 ms leaves it.
        if (!m_killDeadline || deadline < *m_killDeadline)
            m_killDeadline = deadline;
        // The reaper may sit in poll without a timeout; making the eventfd readable lets it loop
        // and compute one from the new deadline.
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = RetryOnEintr([&] { return write(m_wakeFd.Get(), &one, sizeof one); });
        return true;
    }

    // On the reaper thread: waits for the child to end (killing it when a termination's
    // grace has run out), reaps it and signals the object.
    void Reap()
    {
        platform::SetCurrentThreadName("kv-reaper");
        WaitUntilEnded();
        siginfo_t info{};
        const int reaped =
            RetryOnEintr([&] { return waitid(P_PIDFD, static_cast<id_t>(m_pidfd.Get()), &info, WEXITED); });
        DWORD exitCode = kLostExitCode;
        if (reaped == 0) {
            // si_status is the exit status for CLD_EXITED and the signal number otherwise. An
            // unrequested end by signal 11 gives 128 + 11 = 139; after a termination request the
            // requested code is reported.
            if (info.si_code == CLD_EXITED) {
                exitCode = static_cast<DWORD>(info.si_status);
            } else {
                std::lock_guard control(m_controlLock);
                exitCode = m_terminateCode ? *m_terminateCode : 128u + static_cast<DWORD>(info.si_status);
            }
        }
        // Code, flag and wake-up share one hold of the lock, so a woken waiter finds the final
        // exit code.
        std::lock_guard lock(DispatcherLock());
        m_exitCode = exitCode;
        m_exited = true;
        WakeWaiters();
    }

private:
    // Going through the pidfd, a signal sent after the child was reaped fails instead of reaching
    // a new process with the same pid.
    void Signal(int signal) { syscall(SYS_pidfd_send_signal, m_pidfd.Get(), signal, nullptr, 0); }

    void WaitUntilEnded()
    {
        for (;;) {
            int timeoutMs = -1;
            {
                // Scoped so that the lock is free during poll; otherwise RequestTerminate could
                // block until the child ended.
                std::lock_guard control(m_controlLock);
                if (m_killDeadline) {
                    // Rounded up: 0.4 ms left becomes 1, where 0 would make the loop spin until
                    // the deadline. A deadline already past is clamped to 0, since a negative
                    // timeout would wait without limit.
                    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*m_killDeadline - Clock::now());
                    timeoutMs = static_cast<int>(std::clamp<long long>(left.count(), 0, INT_MAX));
                }
            }
            pollfd fds[2] = {{m_pidfd.Get(), POLLIN, 0}, {m_wakeFd.Get(), POLLIN, 0}};
            if (RetryOnEintr([&] { return poll(fds, 2, timeoutMs); }) < 0)
                return;  // cannot happen with valid descriptors; waitid then blocks instead
            if (fds[0].revents != 0)
                return;
            if (fds[1].revents & POLLIN) {
                // Reading resets the eventfd's counter; otherwise each following poll would return
                // at once.
                uint64_t count = 0;
                [[maybe_unused]] const ssize_t got = read(m_wakeFd.Get(), &count, sizeof count);
            }
            std::lock_guard control(m_controlLock);
            // The clock decides, not poll's result, because a wake-up by a new request may also
            // come after the deadline. Once the kill is sent the deadline is cleared, and the next
            // poll waits for the end itself.
            if (m_killDeadline && Clock::now() >= *m_killDeadline) {
                Signal(SIGKILL);
                m_killDeadline.reset();
            }
        }
    }

    const pid_t m_pid;
    const UniqueFd m_pidfd;   // refers to this child only, never to a later process with its pid
    const UniqueFd m_wakeFd;  // eventfd: tells the reaper that a kill deadline was set

    std::mutex m_controlLock;  // guards the termination request; taken before DispatcherLock()
    std::optional<DWORD> m_terminateCode;
    std::optional<Clock::time_point> m_killDeadline;

    DWORD m_exitCode = STILL_ACTIVE;  // guarded by DispatcherLock()
    bool m_exited = false;            // guarded by DispatcherLock()
};

struct SpawnRequest {
    std::string program;                   // a path (with '/'), or a bare name looked up along PATH
    std::vector<std::string> argv;         // as the child sees them
    std::string workingDirectory;          // empty: the caller's
    std::vector<std::string> environment;  // the child's whole environment, "NAME=value"
};

// The file to start for a program name: mapped from its Windows name, made absolute when
// relative with a folder, taken from the executable's folder (in any letter case) when it is there.
std::string ResolveProgram(const std::string& name)
{
    const std::string mapped = platform::MapSystemFileName(name);
    if (mapped.find('/') != std::string::npos) {
        if (mapped[0] == '/')
            return mapped;
        // Made absolute because the child changes to its working directory before the program is
        // started, where a relative path could name another file. "tools/run" under /srv/app
        // becomes "/srv/app/tools/run"; if getcwd fails, the relative path is kept.
        char cwd[PATH_MAX];
        return getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/" + mapped : mapped;
    }
    const std::string besideExecutable = platform::MapSystemFileName(platform::ExecutableFolder() + "/" + name);
    struct stat status {};
    // A folder can also grant X_OK, hence the test for a regular file. When nothing suitable is
    // found, a name without '/' is returned and Spawn searches PATH.
    if (stat(besideExecutable.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        access(besideExecutable.c_str(), X_OK) == 0)
        return besideExecutable;
    return mapped;
}

// Builds the null-terminated array that posix_spawn expects. The pointers refer into strings, so
// the vector and its texts must stay alive and unchanged while the array is in use.
std::vector<char*> PointerArray(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (std::string& text : strings)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// posix_spawn's attribute and file-action objects, destroyed with the owner.
class SpawnSetup {
public:
    SpawnSetup()
    {
        posix_spawnattr_init(&attributes);
        posix_spawn_file_actions_init(&actions);
    }
    ~SpawnSetup()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    // A copy would let two destructors destroy the same spawn objects.
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;

    posix_spawnattr_t attributes;
    posix_spawn_file_actions_t actions;
};

// Starts the child and its reaper; on failure returns nullptr with the last error set. The request
// is owned here because argv and envp point into its strings.
std::shared_ptr<ProcessObject> Spawn(SpawnRequest request)
{
    if (request.argv.empty() || request.program.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Tested in advance so that a bad folder gives ERROR_DIRECTORY; an errno from the spawn could
    // just as well concern the program.
    if (!request.workingDirectory.empty()) {
        struct stat status {};
        if (stat(request.workingDirectory.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
            SetLastError(ERROR_DIRECTORY);
            return nullptr;
        }
    }

    SpawnSetup setup;
    // The child starts with no blocked signals and default dispositions, whatever the caller
    // blocks or ignores, and with no descriptor but 0, 1 and 2.
    sigset_t noSignals;
    sigemptyset(&noSignals);
    sigset_t allSignals;
    sigfillset(&allSignals);
    sigdelset(&allSignals, SIGKILL);
    sigdelset(&allSignals, SIGSTOP);
    posix_spawnattr_setsigmask(&setup.attributes, &noSignals);
    posix_spawnattr_setsigdefault(&setup.attributes, &allSignals);
    // The two signal sets take effect only with these flags.
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    if (!request.workingDirectory.empty())
        posix_spawn_file_actions_addchdir_np(&setup.actions, request.workingDirectory.c_str());
    posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3);

    std::vector<char*> argv = PointerArray(request.argv);
    std::vector<char*> envp = PointerArray(request.environment);
    pid_t pid = 0;
    const bool searchPath = request.program.find('/') == std::string::npos;
    const int error =
        searchPath
            ? posix_spawnp(&pid, request.program.c_str(), &setup.actions, &setup.attributes, argv.data(), envp.data())
            : posix_spawn(&pid, request.program.c_str(), &setup.actions, &setup.attributes, argv.data(), envp.data());
    // posix_spawn returns the error number itself instead of setting errno.
    if (error != 0) {
        platform::SetLastErrorFromErrno(error);
        return nullptr;
    }

    // Until the child is reaped its pid cannot be reused, so this opens the right process even if
    // it has already ended.
    UniqueFd pidfd(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));  // close-on-exec by definition
    UniqueFd wakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    int setupError = errno;
    std::shared_ptr<ProcessObject> process;
    if (pidfd.IsValid() && wakeFd.IsValid()) {
        process = std::make_shared<ProcessObject>(pid, std::move(pidfd), std::move(wakeFd));
        try {
            // The lambda holds its own reference, so the object lives until Reap returns even when
            // the handles are closed before that.
            std::thread([process] { process->Reap(); }).detach();
            return process;
        } catch (const std::system_error&) {
            process.reset();  // closes the descriptors
            setupError = EAGAIN;
        }
    }
    // Without a way to watch the child it is not handed out: it is stopped and reaped here.
    kill(pid, SIGKILL);
    RetryOnEintr([&] { return waitpid(pid, nullptr, 0); });
    platform::SetLastErrorFromErrno(setupError == 0 ? EAGAIN : setupError);
    return nullptr;
}

std::shared_ptr<ProcessObject> ResolveProcess(HANDLE handle)
{
    return platform::kernel::ResolveHandleOrFail<ProcessObject>(handle);
}

// "A=1\0B=2\0\0" -> {"A=1", "B=2"}
std::vector<std::string> ParseEnvironmentBlock(const char* block)
{
    std::vector<std::string> entries;
    // Each step skips one text and its NUL: for "A=1\0B=2\0\0" entry moves from offset 0 to 4 and
    // then 8, where the empty text stops the loop. A block that starts with NUL gives an empty
    // environment.
    for (const char* entry = block; *entry; entry += std::strlen(entry) + 1)
        entries.emplace_back(entry);
    return entries;
}

std::vector<std::string> MergedEnvironment(const std::vector<std::pair<std::string, std::string>>& extra)
{
    std::vector<std::string> entries = platform::EnvironmentSnapshot();
    for (const auto& [name, value] : extra) {
        // With the '=' in the prefix, replacing PATH leaves PATHEXT alone. Old entries go before
        // the new one is added, so for a name given twice the last value stays.
        const std::string prefix = name + "=";
        std::erase_if(entries, [&](const std::string& entry) { return entry.compare(0, prefix.size(), prefix) == 0; });
        entries.push_back(prefix + value);
    }
    return entries;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

}  // namespace

BOOL CreateProcessA(LPCSTR applicationName, LPSTR commandLine, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL,
                    DWORD creationFlags, LPVOID environment, LPCSTR currentDirectory, LPSTARTUPINFOA,
                    LPPROCESS_INFORMATION processInformation)
{
    if (!processInformation) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // posix_spawn lets the program run at once, with no later step that could resume it.
    if (creationFlags & CREATE_SUSPENDED) {
        SetLastError(ERROR_NOT_SUPPORTED);
        return FALSE;
    }
    SpawnRequest request;
    request.argv = commandLine ? platform::SplitCommandLine(commandLine) : std::vector<std::string>{};
    const std::string program =
        applicationName ? std::string(applicationName) : (request.argv.empty() ? std::string() : request.argv.front());
    if (program.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (request.argv.empty())
        request.argv.push_back(program);
    // Here argv[0] named the program, so the child sees the mapped name; with an applicationName
    // the caller's argv[0] is kept.
    if (!applicationName)
        request.argv.front() = platform::MapSystemFileName(program);
    request.program = ResolveProgram(program);
    request.workingDirectory = currentDirectory ? currentDirectory : "";
    request.environment =
        environment ? ParseEnvironmentBlock(static_cast<const char*>(environment)) : platform::EnvironmentSnapshot();

    const auto process = Spawn(std::move(request));
    if (!process)
        return FALSE;
    // Both handles refer to the same object, so waiting on the thread handle waits for the
    // process. Each must be closed; doing so does not end the child.
    processInformation->hProcess = platform::kernel::InsertHandle(process);
    processInformation->hThread = platform::kernel::InsertHandle(process);
    processInformation->dwProcessId = static_cast<DWORD>(process->Pid());
    processInformation->dwThreadId = static_cast<DWORD>(process->Pid());
    SetLastError(ERROR_SUCCESS);
    return TRUE;
}

BOOL GetExitCodeProcess(HANDLE handle, LPDWORD exitCode)
{
    if (!exitCode) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (handle == platform::kernel::CurrentProcessPseudoHandle()) {
        *exitCode = STILL_ACTIVE;
        return TRUE;
    }
    const auto process = ResolveProcess(handle);
    if (!process)
        return FALSE;
    // Pairs with the lock in Reap, which writes the code and the flag.
    std::lock_guard lock(DispatcherLock());
    *exitCode = process->ExitCode();
    return TRUE;
}

BOOL TerminateProcess(HANDLE handle, UINT exitCode)
{
    // _exit skips atexit handlers, static destructors and the flushing of stdio buffers, which
    // ExitProcess runs.
    if (handle == platform::kernel::CurrentProcessPseudoHandle())
        _exit(static_cast<int>(exitCode));
    const auto process = ResolveProcess(handle);
    if (!process)
        return FALSE;
    // TRUE means the request was made, not that the child has ended; wait on the handle for that.
    if (!process->RequestTerminate(exitCode, platform::kTerminateGraceMs)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return TRUE;
}

DWORD GetProcessId(HANDLE handle)
{
    if (handle == platform::kernel::CurrentProcessPseudoHandle())
        return static_cast<DWORD>(getpid());
    const auto process = ResolveProcess(handle);
    return process ? static_cast<DWORD>(process->Pid()) : 0;
}

HANDLE GetCurrentProcess()
{
    return platform::kernel::CurrentProcessPseudoHandle();
}

void ExitProcess(UINT exitCode)
{
    std::exit(static_cast<int>(exitCode));
}

namespace platform {

// options.environment adds to the caller's environment or replaces entries in it, whereas a block
// given to CreateProcessA stands alone. The caller owns the returned handle; processId may be
// null.
HANDLE StartProcess(const std::vector<std::string>& argv, const ProcessOptions& options, DWORD* processId)
{
    if (argv.empty() || argv.front().empty())
        return FailHandle(ERROR_INVALID_PARAMETER);
    SpawnRequest request;
    request.program = ResolveProgram(argv.front());
    request.argv = argv;
    request.argv.front() = MapSystemFileName(argv.front());
    request.workingDirectory = options.workingDirectory;
    request.environment = MergedEnvironment(options.environment);
    const auto process = Spawn(std::move(request));
    if (!process)
        return nullptr;
    if (processId)
        *processId = static_cast<DWORD>(process->Pid());
    SetLastError(ERROR_SUCCESS);
    return kernel::InsertHandle(process);
}

// The first word is the program and keeps backslashes as plain text; in later words they can
// escape quotes. An empty or blank line gives an empty vector.
std::vector<std::string> SplitCommandLine(std::string_view line)
{
    std::vector<std::string> arguments;
    size_t i = 0;
    const size_t n = line.size();
    while (i < n && IsBlank(line[i]))
        ++i;
    if (i == n)
        return arguments;

    // The program name: quotes group, nothing escapes.
    std::string program;
    bool inQuotes = false;
    for (; i < n; ++i) {
        // Quotes are dropped but keep blanks together: "C:\my tools\run" -x gives C:\my tools\run.
        // An unclosed quote runs to the end of the line.
        if (line[i] == '"')
            inQuotes = !inQuotes;
        else if (!inQuotes && IsBlank(line[i]))
            break;
        else
            program += line[i];
    }
    arguments.push_back(std::move(program));

    for (;;) {
        while (i < n && IsBlank(line[i]))
            ++i;
        if (i == n)
            break;
        // Reached only at a non-blank character, so a lone "" still yields an empty argument.
        std::string argument;
        inQuotes = false;
        while (i < n) {
            const char c = line[i];
            if (!inQuotes && IsBlank(c))
                break;
            if (c == '\\') {
                size_t backslashes = 0;
                while (i < n && line[i] == '\\') {
                    ++backslashes;
                    ++i;
                }
                // Backslashes are special only before a quote, where each pair stands for one.
                // Three and a quote give one backslash and a literal quote; two and a quote give
                // one backslash, and the quote then opens or closes a group. Those in C:\dir\x
                // stay as they are.
                if (i < n && line[i] == '"') {
                    argument.append(backslashes / 2, '\\');
                    if (backslashes % 2 == 1) {
                        argument += '"';  // escaped quote
                        ++i;
                    }
                    // else the quote delimits: handled as the next character
                } else {
                    argument.append(backslashes, '\\');
                }
                continue;
            }
            if (c == '"') {
                // The group stays open after a doubled quote: "a""b" gives a"b as one argument.
                if (inQuotes && i + 1 < n && line[i + 1] == '"') {
                    argument += '"';  // "" inside quotes
                    i += 2;
                } else {
                    inQuotes = !inQuotes;
                    ++i;
                }
                continue;
            }
            argument += c;
            ++i;
        }
        arguments.push_back(std::move(argument));
    }
    return arguments;
}

Process::~Process()
{
    // Only the handle is dropped; a running child goes on and its reaper still collects it.
    Close();
}

Process::Process(Process&& other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr)), m_pid(std::exchange(other.m_pid, 0))
{
}

Process& Process::operator=(Process&& other) noexcept
{
    // Without this test a self-assignment would close the handle it is about to keep.
    if (this != &other) {
        Close();
        m_handle = std::exchange(other.m_handle, nullptr);
        m_pid = std::exchange(other.m_pid, 0);
    }
    return *this;
}

DWORD Process::Start(const std::vector<std::string>& argv, const ProcessOptions& options)
{
    Close();
    DWORD pid = 0;
    m_handle = StartProcess(argv, options, &pid);
    if (!m_handle)
        return GetLastError();
    m_pid = pid;
    return ERROR_SUCCESS;
}

bool Process::WaitForExit(DWORD timeoutMs)
{
    // False covers a missing handle, a timeout and a failed wait alike.
    return m_handle && WaitForSingleObject(m_handle, timeoutMs) == WAIT_OBJECT_0;
}

bool Process::IsRunning() const
{
    // ExitCode also returns STILL_ACTIVE without a handle, so the handle test tells an empty
    // object from a running child.
    return ExitCode() == STILL_ACTIVE && m_handle;
}

DWORD Process::ExitCode() const
{
    DWORD code = STILL_ACTIVE;
    if (m_handle)
        GetExitCodeProcess(m_handle, &code);
    return code;
}

bool Process::Terminate(DWORD exitCode, DWORD graceMs)
{
    // The local reference keeps the object alive during the request, which returns without waiting
    // for the child to end.
    const auto process = ResolveProcess(m_handle);
    return process && process->RequestTerminate(exitCode, graceMs);
}

void Process::Close()
{
    if (m_handle)
        CloseHandle(m_handle);
    m_handle = nullptr;
    m_pid = 0;
}

}  // namespace platform
