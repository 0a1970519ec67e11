// The event log of the platform: a file-backed log per event source with a message table. An
// entry names a message id; its type comes from the id's severity bits (0xC... error, 0x8...
// warning, 0x4... information, as Windows numbers them), its text from the table with %1, %2 ...
// replaced by the inserts. Each entry is one line appended to "<folder>/<source>.evt":
//   "<yyyy-mm-dd hh:mm:ss>\t<Error|Warning|Information>\t0x<id>\t<text>"
// (line breaks of the text become blanks). The folder is KV_EVENTLOG_DIR, else
// /var/log/korvel. Under systemd each entry also goes to the journal with the id as a field
// (EVENT_ID).
//
// Threads: Report may be called from any thread (one append per entry). Owned by the program
// (the service kit holds one). In namespace platform: the name CEventLog alone belongs to the
// configurator's reader of these files.
#pragma once

#include "platform/core/Export.h"
#include "platform/core/Types.h"

#include <string>
#include <vector>

#define EVENTLOG_ERROR_TYPE 0x0001
#define EVENTLOG_WARNING_TYPE 0x0002
#define EVENTLOG_INFORMATION_TYPE 0x0004

struct EventMessage {
    DWORD id;
    const char* text;  // with %1, %2 ...
};

namespace platform {

class PLATFORM_API CEventLog {
public:
    CEventLog(std::string source, std::vector<EventMessage> table);

    // Appends the entry; false when the message id is unknown or the file cannot be written.
    bool Report(DWORD id, const std::vector<std::string>& inserts = {});

    const std::string& GetSource() const { return m_source; }
    std::string GetFilePath() const;
    // The type an id stands for (EVENTLOG_*_TYPE).
    static WORD TypeOfId(DWORD id);
    // The text with %1 ... %9 replaced (a missing insert stays as it is).
    static std::string FormatText(const char* text, const std::vector<std::string>& inserts);
    // The folder of the event logs.
    static std::string GetFolder();

private:
    std::string m_source;
    std::vector<EventMessage> m_table;
};

}  // namespace platform
