// platform::CEventLogFollower: follows the event log of one source (the file CEventLog writes,
// "<folder>/<source>.evt") from its first line: ReadNewLines hands over every complete line
// appended since the last call, Wait blocks until the folder reports a change (inotify) or Wake
// is called (an eventfd). A file that shrank is read again from its start.
//
// Threads: Open, ReadNewLines and Wait on the reading thread; Wake from any thread. Owned by the
// reader; the descriptors close with it.
#pragma once

#include "platform/core/Export.h"

#include <string>
#include <vector>

namespace platform {

class PLATFORM_API CEventLogFollower {
public:
    CEventLogFollower();
    ~CEventLogFollower();
    CEventLogFollower(const CEventLogFollower&) = delete;
    CEventLogFollower& operator=(const CEventLogFollower&) = delete;

    // Watches the source's file in the event-log folder (which must exist); false when the
    // folder cannot be watched.
    bool Open(const std::string& source);
    void Close();
    bool IsOpen() const { return m_inotify >= 0; }
    const std::string& GetFilePath() const { return m_path; }

    // The complete lines (without their line ends) appended since the last call.
    std::vector<std::string> ReadNewLines();
    // Waits until the folder changed or Wake was called; false when woken by Wake (the wake is
    // used up) or the wait failed.
    bool Wait();
    // Wakes a Wait (also one that starts later). Any thread.
    void Wake();

private:
    std::string m_path;
    int m_inotify = -1;
    int m_wake = -1;                  // eventfd
    unsigned long long m_offset = 0;  // bytes of whole lines already handed over
};

}  // namespace platform
