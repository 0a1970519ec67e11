/*
 * Turns a message id and its inserts into one tab-separated line at the end of the source's file,
 * and into a journal entry as well when the environment shows a systemd unit. Report drives the
 * work: it finds the text in the table, fills and flattens it, derives the type from the id and
 * opens the file for that one line. The source and the table stay as the constructor set them, so
 * concurrent reports meet only in the file.
 */
#include "platform/service/EventLog.h"

#include <systemd/sd-journal.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace {

const char* TypeName(WORD type)
{
    switch (type) {
    case EVENTLOG_ERROR_TYPE:
        return "Error";
    case EVENTLOG_WARNING_TYPE:
        return "Warning";
    default:
        return "Information";
    }
}

int JournalPriority(WORD type)
{
    switch (type) {
    case EVENTLOG_ERROR_TYPE:
        return 3;  // LOG_ERR
    case EVENTLOG_WARNING_TYPE:
        return 4;  // LOG_WARNING
    default:
        return 6;  // LOG_INFO
    }
}

bool UnderSystemd()
{
    return std::getenv("INVOCATION_ID") != nullptr;
}

bool AppendLine(const std::string& path, const std::string& line)
{
    // O_APPEND puts the data at the current end even when other writers are active; O_NOFOLLOW
    // makes the open fail when the path itself is a symbolic link.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    return done == line.size();
}

}  // namespace

namespace platform {

CEventLog::CEventLog(std::string source, std::vector<EventMessage> table)
    : m_source(std::move(source)), m_table(std::move(table))
{
}

std::string CEventLog::GetFolder()
{
    const char* folder = std::getenv("KV_EVENTLOG_DIR");
    return (folder != nullptr && *folder != '\0') ? folder : "/var/log/korvel";
}

std::string CEventLog::GetFilePath() const
{
    return GetFolder() + "/" + m_source + ".evt";
}

WORD CEventLog::TypeOfId(DWORD id)
{
    // The top two bits decide: 0xC0000005 >> 30 is 3, an error; 0x80000005 gives 2, a warning; 1
    // and 0 both count as information.
    switch (id >> 30) {
    case 3:
        return EVENTLOG_ERROR_TYPE;
    case 2:
        return EVENTLOG_WARNING_TYPE;
    default:
        return EVENTLOG_INFORMATION_TYPE;
    }
}

std::string CEventLog::FormatText(const char* text, const std::vector<std::string>& inserts)
{
    std::string out;
    for (const char* p = text; *p != '\0'; ++p) {
        // Only one digit is read, so "%12" is insert 1 followed by a 2. Inserted text is not
        // scanned again.
        if (p[0] == '%' && p[1] >= '1' && p[1] <= '9') {
            const size_t index = static_cast<size_t>(p[1] - '1');
            if (index < inserts.size()) {
                out += inserts[index];
                ++p;
                continue;
            }
        }
        out += *p;
    }
    return out;
}

bool CEventLog::Report(DWORD id, const std::vector<std::string>& inserts)
{
    const EventMessage* message = nullptr;
    // The loop runs to the end, so the last of several entries with one id wins.
    for (const EventMessage& entry : m_table) {
        if (entry.id == id)
            message = &entry;
    }
    if (message == nullptr)
        return false;
    std::string text = FormatText(message->text, inserts);
    // Trailing line ends go first, or the next loop would leave them as blanks. That loop also
    // replaces tabs, because they separate the fields.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    for (char& c : text) {
        if (c == '\n' || c == '\r' || c == '\t')
            c = ' ';
    }
    const WORD type = TypeOfId(id);
    // The journal's result is not looked at; the return value speaks for the file alone.
    if (UnderSystemd())
        sd_journal_send("MESSAGE=%s", text.c_str(), "PRIORITY=%d", JournalPriority(type), "EVENT_ID=0x%08X",
                        static_cast<unsigned>(id), "EVENT_SOURCE=%s", m_source.c_str(), nullptr);

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char stamp[32] = {};
    std::strftime(stamp, sizeof(stamp), "%Y-%m-%d %H:%M:%S", &local);
    char idText[16] = {};
    std::snprintf(idText, sizeof(idText), "0x%08X", static_cast<unsigned>(id));
    const std::string line = std::string(stamp) + "\t" + TypeName(type) + "\t" + idText + "\t" + text + "\n";
    std::error_code ignored;
    std::filesystem::create_directories(GetFolder(), ignored);
    return AppendLine(GetFilePath(), line);
}

}  // namespace platform
