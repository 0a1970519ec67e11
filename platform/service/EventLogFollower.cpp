/*
 * Delivers the whole lines of a growing file and sleeps in poll between reads. Open watches the
 * folder, not the file, so a log that is created or moved in later is noticed too; ReadNewLines
 * opens the file afresh each time and continues at m_offset. A reader calls Open, reads, and then
 * alternates Wait and ReadNewLines, since Wait does not report lines that were there before Open.
 * The eventfd lives from constructor to destructor, so a Wake between Close and Open is kept.
 */
#include "platform/service/EventLogFollower.h"

#include "platform/service/EventLog.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace platform {

CEventLogFollower::CEventLogFollower()
{
    m_wake = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

CEventLogFollower::~CEventLogFollower()
{
    Close();
    if (m_wake >= 0)
        ::close(m_wake);
}

bool CEventLogFollower::Open(const std::string& source)
{
    Close();
    const std::string folder = CEventLog::GetFolder();
    m_path = folder + "/" + source + ".evt";
    m_offset = 0;
    m_inotify = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (m_inotify < 0)
        return false;
    if (::inotify_add_watch(m_inotify, folder.c_str(), IN_MODIFY | IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE) < 0) {
        Close();
        return false;
    }
    return true;
}

void CEventLogFollower::Close()
{
    if (m_inotify >= 0)
        ::close(m_inotify);
    m_inotify = -1;
}

std::vector<std::string> CEventLogFollower::ReadNewLines()
{
    std::vector<std::string> lines;
    const int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return lines;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && static_cast<unsigned long long>(info.st_size) < m_offset)
        m_offset = 0;  // the file was replaced by a shorter one
    std::string pending;
    char buffer[65536];
    off_t position = static_cast<off_t>(m_offset);
    for (;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof(buffer), position);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        position += n;
        pending.append(buffer, static_cast<size_t>(n));
        size_t start = 0;
        for (size_t end; (end = pending.find('\n', start)) != std::string::npos; start = end + 1) {
            std::string line = pending.substr(start, end - start);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(std::move(line));
            // Counts raw bytes with the line end: "ab\r\n" hands over "ab" and adds 4. After
            // "one\ntw" the offset is 4, so the next call reads "tw" again.
            m_offset += end + 1 - start;
        }
        pending.erase(0, start);
    }
    ::close(fd);
    return lines;
}

bool CEventLogFollower::Wait()
{
    if (m_inotify < 0 || m_wake < 0)
        return false;
    pollfd fds[2] = {{m_inotify, POLLIN, 0}, {m_wake, POLLIN, 0}};
    for (;;) {
        const int ready = ::poll(fds, 2, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return false;
        // Wake is tested first and wins over a change that came at the same time, which stays
        // queued for the next Wait.
        if ((fds[1].revents & POLLIN) != 0) {
            uint64_t count = 0;
            // The read sets the counter back to 0, so several wakes before it end just one Wait.
            [[maybe_unused]] const ssize_t n = ::read(m_wake, &count, sizeof(count));
            return false;
        }
        if ((fds[0].revents & POLLIN) != 0) {
            char events[4096];
            // Empties the queue until the non-blocking read fails; events left over would end the
            // next Wait at once.
            while (::read(m_inotify, events, sizeof(events)) > 0) {
            }
            return true;
        }
    }
}

void CEventLogFollower::Wake()
{
    if (m_wake < 0)
        return;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(m_wake, &one, sizeof(one));
}

}  // namespace platform
