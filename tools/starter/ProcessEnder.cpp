#include "tools/starter/ProcessEnder.h"

#include <QObject>
#include <QTimer>

#include <signal.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// The start time of a running process (field 22 of /proc/<pid>/stat, in clock ticks since
// boot); empty when the process is gone or is a zombie.
std::string StartTimeOf(pid_t pid)
{
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(file, text);
    // The command name in parentheses may hold blanks; the fields after it are counted.
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return {};
    std::istringstream fields(text.substr(close + 1));
    std::string field;
    fields >> field;  // field 3: the state
    if (field.empty() || field == "Z" || field == "X")
        return {};
    for (int number = 4; number <= 22; ++number)
        fields >> field;
    return field;
}

}  // namespace

CProcessEnder::CProcessEnder(int closeTimeoutMs)
    : m_closeTimeoutMs(closeTimeoutMs), m_timers(std::make_unique<QObject>())
{
}

CProcessEnder::~CProcessEnder() = default;

void CProcessEnder::End(DWORD processId)
{
    if (processId == 0)
        return;
    const pid_t pid = static_cast<pid_t>(processId);
    const std::string started = StartTimeOf(pid);
    if (started.empty() || ::kill(pid, SIGTERM) != 0)
        return;
    QTimer::singleShot(m_closeTimeoutMs, Qt::PreciseTimer, m_timers.get(), [pid, started] {
        if (StartTimeOf(pid) == started)
            ::kill(pid, SIGKILL);
    });
}
