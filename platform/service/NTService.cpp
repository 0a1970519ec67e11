/*
 * Runs a program as a systemd notify service, or carries out an install, remove, start or stop
 * command for it. ProcessShellCommand picks one action from the arguments; without a command it
 * enters RunService. There ServiceMain gets a thread of its own while the calling thread polls
 * three sources: that thread's end, the stop signals and the system bus. Signal handlers reach the
 * loop through a pipe whose write end is in g_signalPipe. Both threads share m_status and the
 * remark guarded by m_statusTextLock, which feed the sd_notify messages.
 */
#include "platform/service/NTService.h"
#include "platform/service/ServiceManager.h"

#include <systemd/sd-bus.h>
#include <systemd/sd-daemon.h>

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

extern char** environ;

namespace {

std::string Lower(std::string text)
{
    // tolower is undefined for negative values, which a plain char above 127 can have; hence the
    // unsigned char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Read from the /proc link and not from argv[0], so the path is absolute whatever the working
// directory; empty when the link cannot be read.
std::string OwnProgramPath()
{
    std::error_code error;
    const auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

// The write end of the pipe that the stop signals are handed over through (-1: none).
std::atomic<int> g_signalPipe{-1};

// SIGTERM and SIGINT may arrive on any thread of the process (threads started before the
// service, e.g. by the logging library, do not block them): the handler only hands the
// signal to the main loop.
void OnStopSignal(int)
{
    // Signal context: an atomic load and write are allowed here. The pipe is non-blocking; when it
    // is full the byte is dropped, but the unread bytes already wake the loop.
    const int fd = g_signalPipe.load();
    if (fd >= 0) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(fd, &byte, 1);
    }
}

// logind's PrepareForSleep(bool start): true before the sleep, false after the resume.
int OnPrepareForSleep(sd_bus_message* message, void* user, sd_bus_error*)
{
    // sd-bus stores a "b" value into an int, so this must not be a bool.
    int start = 0;
    if (sd_bus_message_read(message, "b", &start) < 0)
        return 0;
    // user is the object RunService registered. The callback runs inside sd_bus_process, so
    // OnPowerEvent is called on the thread that runs the loop.
    static_cast<CNTService*>(user)->OnPowerEvent(start != 0 ? PBT_APMSUSPEND : PBT_APMRESUMESUSPEND);
    return 0;
}

}  // namespace

// Members are initialised in declaration order, so m_displayName must stay declared before
// m_eventLog. The log takes the member because the displayName parameter has already been moved
// from.
CNTService::CNTService(std::string serviceName, std::string displayName, std::string description,
                       std::vector<EventMessage> eventTable, std::vector<EventMessage> commandTexts)
    : m_serviceName(std::move(serviceName)), m_displayName(std::move(displayName)),
      m_description(std::move(description)),
      // The event source is the display name, the name under which the service is installed
      // and its entries are read back.
      m_eventLog(m_displayName, std::move(eventTable)), m_commandTexts(std::move(commandTexts))
{
}

CNTService::~CNTService() = default;

bool CNTService::ReportEvent(DWORD id, const std::vector<std::string>& inserts)
{
    return m_eventLog.Report(id, inserts);
}

// Stores the state, then builds the message from it. SERVICE_STOPPED and unknown states update
// m_status but send nothing. GetStatusText takes m_statusTextLock, so a caller must not hold it.
void CNTService::ReportStatus(DWORD state, DWORD checkPoint, DWORD waitHint)
{
    m_status.store(state);
    const std::string remark = GetStatusText();
    const std::string suffix = remark.empty() ? std::string() : " - " + remark;
    std::string message;
    switch (state) {
    case SERVICE_RUNNING:
        // Type=notify makes systemd hold the start job until READY=1 arrives, so ServiceMain has
        // to report SERVICE_RUNNING. With the remark "3 clients" the second line is
        // "STATUS=running - 3 clients".
        message = "READY=1\nSTATUS=running" + suffix;
        break;
    case SERVICE_STOP_PENDING:
        message = "STOPPING=1\nSTATUS=stopping" + suffix;
        break;
    case SERVICE_START_PENDING: {
        char status[96] = {};
        std::snprintf(status, sizeof(status), "STATUS=starting (check point %u, wait hint %u ms)",
                      static_cast<unsigned>(checkPoint), static_cast<unsigned>(waitHint));
        message = status + suffix;
        break;
    }
    default:
        break;
    }
    if (!message.empty())
        sd_notify(0, message.c_str());
}

// Sends a bare STATUS= line, so a new remark does not repeat READY or STOPPING. An unchanged text
// sends nothing. The lock is released before sd_notify is called.
void CNTService::SetStatusText(const std::string& text)
{
    {
        std::lock_guard<std::mutex> hold(m_statusTextLock);
        if (text == m_statusText)
            return;
        m_statusText = text;
    }
    const char* state = "stopped";
    switch (m_status.load()) {
    case SERVICE_RUNNING:
        state = "running";
        break;
    case SERVICE_START_PENDING:
        state = "starting";
        break;
    case SERVICE_STOP_PENDING:
        state = "stopping";
        break;
    default:
        break;
    }
    const std::string message = std::string("STATUS=") + state + (text.empty() ? "" : " - " + text);
    sd_notify(0, message.c_str());
}

std::string CNTService::GetStatusText() const
{
    std::lock_guard<std::mutex> hold(m_statusTextLock);
    return m_statusText;
}

std::string CNTService::GetUnitFilePath() const
{
    const char* folder = std::getenv("KV_SYSTEMD_UNIT_DIR");
    const std::string base = (folder != nullptr && *folder != '\0') ? folder : "/etc/systemd/system";
    return base + "/" + m_serviceName + ".service";
}

std::string CNTService::MakeUnitText(const std::string& programPath) const
{
    return platform::MakeServiceUnitText(m_displayName, programPath);
}

// Runs systemctl without a shell, so arguments need no quoting; its messages go to the inherited
// terminal. A failed spawn, a non-zero exit or death by a signal gives false.
bool CNTService::RunSystemctl(const std::vector<std::string>& arguments)
{
    const char* program = std::getenv("KV_SYSTEMCTL");
    const std::string systemctl = (program != nullptr && *program != '\0') ? program : "systemctl";
    std::vector<std::string> all = {systemctl};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers refer into the strings of all, which must therefore stay unchanged until the
    // spawn.
    for (std::string& argument : all)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (::posix_spawnp(&pid, systemctl.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Prints the text for textId with the error number as its insert; an id without an entry prints
// nothing. Callers pass 0 when systemctl failed, as there is no errno to show.
void CNTService::CommandFailed(UINT textId, int error)
{
    if (m_silent)
        return;
    for (const EventMessage& entry : m_commandTexts) {
        if (entry.id == textId) {
            std::fprintf(stderr, "%s\n", platform::CEventLog::FormatText(entry.text, {std::to_string(error)}).c_str());
            return;
        }
    }
}

// Writes a .tmp file beside the target and renames it, so a reader sees either the old or the new
// unit whole. A failed daemon-reload does not change the result.
bool CNTService::Install()
{
    const std::string path = GetUnitFilePath();
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
    const std::string temporary = path + ".tmp";
    {
        std::ofstream unit(temporary, std::ios::trunc);
        unit << MakeUnitText(OwnProgramPath());
        // The text reaches the disk only when the stream is closed: a full disk shows there.
        unit.close();
        if (!unit) {
            CommandFailed(Text_InstallCreateFailed, errno);
            ::unlink(temporary.c_str());
            return false;
        }
    }
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        CommandFailed(Text_InstallCreateFailed, errno);
        ::unlink(temporary.c_str());
        return false;
    }
    RunSystemctl({"daemon-reload"});
    ReportEvent(kEventInstalled, {m_displayName});
    return true;
}

// The stop comes before the deletion because systemctl needs the unit to be known. A failed stop
// is printed but does not end the removal; a missing unit file or a failed unlink does.
bool CNTService::Uninstall()
{
    const std::string path = GetUnitFilePath();
    if (!std::filesystem::exists(path)) {
        CommandFailed(Text_UninstallDeleteFailed, ENOENT);
        return false;
    }
    if (!RunSystemctl({"stop", m_serviceName + ".service"}))
        CommandFailed(Text_UninstallStopFailed, 0);
    // The automatic start's links go before the unit they point to (a unit never enabled has none).
    RunSystemctl({"disable", m_serviceName + ".service"});
    if (::unlink(path.c_str()) != 0) {
        CommandFailed(Text_UninstallDeleteFailed, errno);
        return false;
    }
    RunSystemctl({"daemon-reload"});
    ReportEvent(kEventUninstalled, {m_displayName});
    return true;
}

bool CNTService::StartService()
{
    if (RunSystemctl({"start", m_serviceName + ".service"}))
        return true;
    CommandFailed(Text_StartFailed, 0);
    return false;
}

bool CNTService::StopService()
{
    if (RunSystemctl({"stop", m_serviceName + ".service"}))
        return true;
    CommandFailed(Text_StopFailed, 0);
    return false;
}

// Reads all arguments before acting, so "silent" works on either side of the command. "/Install"
// and "-install" both become "install"; the first command wins, and arguments without a prefix are
// skipped. Returns the process exit code.
int CNTService::ProcessShellCommand(const std::vector<std::string>& arguments)
{
    std::string command;
    for (const std::string& argument : arguments) {
        if (argument.empty() || (argument[0] != '-' && argument[0] != '/'))
            continue;
        const std::string option = Lower(argument.substr(1));
        if (option == "silent") {
            m_silent = true;
        } else if (option.rfind("t:", 0) == 0) {
            m_msWait = static_cast<DWORD>(std::strtoul(option.c_str() + 2, nullptr, 10));
        } else if (command.empty()) {
            command = option;
        }
    }
    if (command.empty() || command == "debug")
        return RunService();
    if (command == "install")
        return Install() ? 0 : 1;
    if (command == "remove" || command == "uninstall")
        return Uninstall() ? 0 : 1;
    if (command == "start")
        return StartService() ? 0 : 1;
    if (command == "stop")
        return StopService() ? 0 : 1;
    if (command == "pause") {
        OnPause();
        return 0;
    }
    if (command == "continue") {
        OnContinue();
        return 0;
    }
    ShowHelp();
    return (command == "help" || command == "?") ? 0 : 1;
}

// Blocks until ServiceMain has returned. OnStop is just a request: the loop goes on until the
// service thread ends, so ServiceMain must return in answer to it.
int CNTService::RunService()
{
    int signalPipe[2] = {-1, -1};
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return 1;
    // Published before the handlers are installed, so the first signal already finds the pipe.
    g_signalPipe.store(signalPipe[1]);
    struct sigaction stop {};
    stop.sa_handler = OnStopSignal;
    sigemptyset(&stop.sa_mask);
    stop.sa_flags = SA_RESTART;
    struct sigaction previousTerm {};
    struct sigaction previousInt {};
    ::sigaction(SIGTERM, &stop, &previousTerm);
    ::sigaction(SIGINT, &stop, &previousInt);
    ::signal(SIGPIPE, SIG_IGN);
    const int signalFd = signalPipe[0];
    const int endedFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);

    sd_bus* bus = nullptr;
    // The bus is optional: without it the service still runs but gets no power events.
    if (sd_bus_open_system(&bus) >= 0) {
        if (sd_bus_match_signal(bus, nullptr, "org.freedesktop.login1", "/org/freedesktop/login1",
                                "org.freedesktop.login1.Manager", "PrepareForSleep", OnPrepareForSleep, this) < 0)
            bus = sd_bus_flush_close_unref(bus);
    } else {
        bus = nullptr;
    }

    // The stopped state is stored before the eventfd is written, so it is visible once the loop
    // wakes.
    std::thread serviceThread([this, endedFd] {
        ServiceMain();
        ReportStatus(SERVICE_STOPPED);
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(endedFd, &one, sizeof(one));
    });

    bool ended = false;
    while (!ended) {
        // Rebuilt each round because the events sd-bus wants can change. poll skips a descriptor
        // of -1, and revents start at 0, so after EINTR the checks below find nothing.
        pollfd fds[3] = {{endedFd, POLLIN, 0}, {signalFd, POLLIN, 0}, {bus ? sd_bus_get_fd(bus) : -1, 0, 0}};
        if (bus != nullptr)
            fds[2].events = static_cast<short>(sd_bus_get_events(bus));
        if (::poll(fds, 3, -1) < 0 && errno != EINTR)
            break;
        if ((fds[0].revents & POLLIN) != 0)
            ended = true;
        if ((fds[1].revents & POLLIN) != 0) {
            char bytes[16];
            // Drains the pipe, so signals that arrived together lead to one OnStop call.
            while (::read(signalFd, bytes, sizeof(bytes)) > 0) {
            }
            OnStop();
        }
        if (bus != nullptr && fds[2].revents != 0) {
            while (sd_bus_process(bus, nullptr) > 0) {
            }
        }
    }
    serviceThread.join();
    if (bus != nullptr)
        sd_bus_flush_close_unref(bus);
    ::sigaction(SIGTERM, &previousTerm, nullptr);
    ::sigaction(SIGINT, &previousInt, nullptr);
    // Cleared before the close, so a handler entered from now on does not write to a descriptor
    // number that may be reused.
    g_signalPipe.store(-1);
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    ::close(endedFd);
    return m_exitCode.load();
}
