// CEventLog: the reader of the proxy service's event-log entries. A worker thread reads the
// platform event log of one source (the file "<folder>/<source>.evt", one formatted line per
// entry, see platform/service/EventLog.h) from its start, then waits on inotify for appended
// lines and on an eventfd, its "changed" event, for Stop. Every entry of the source goes to
// OnEvent with its type code (0 error and anything unknown, 1 warning, 2 information), the
// date and time of the local clock in the locale's short forms ("%x", "%X") and its text.
//
// Threads: Start and Stop on the owner's (user-interface) thread; Run, Open, ReadNewRecords and
// OnEvent on the reader thread. Owned by the view that derives from it; the view stops it before
// its window goes.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"
#include "platform/service/EventLogFollower.h"
#include "vqlib/vqbas/BaseThread.h"

#include <atomic>
#include <string>

class CEventLog : public Base::CThread {
public:
    static constexpr DWORD kStartWaitMs = 5000;  // bound of the reader's open at start
    static constexpr DWORD kStopWaitMs = 3000;   // bound of the reader's end at stop
    static constexpr int kTypeError = 0;
    static constexpr int kTypeWarning = 1;
    static constexpr int kTypeInformation = 2;

    CEventLog();
    ~CEventLog() override;

    void SetSourceName(const char* source) { m_SourceName = source; }
    const CString& GetSourceName() const { return m_SourceName; }
    // Stops a running reader, then starts it ("lpfnEventLog Observer") and waits for its open;
    // TRUE when the log was opened. A reader that did not report within 5000 ms is stopped.
    BOOL Start();
    // Sets the stop flag, signals the "changed" event and waits up to 3000 ms for the reader.
    void Stop();
    BOOL IsOpened() const { return m_Opened.load() ? TRUE : FALSE; }

protected:
    // One entry of the source; called on the reader thread.
    virtual void OnEvent(int typeCode, const CString& date, const CString& time, const CString& message) = 0;
    DWORD Run() override;
    BOOL Open();
    void ReadNewRecords();

private:
    void Close();
    // One line of the file; false when it is not an entry (then nothing is reported).
    bool ReportLine(const std::string& line);

    CString m_SourceName;
    platform::CEventLogFollower m_Log;  // the source's file; its wake is the "changed" event
    HANDLE m_Started = nullptr;         // auto-reset event: the reader has tried to open
    std::atomic<bool> m_Stop{false};
    std::atomic<bool> m_Opened{false};
    unsigned long m_NextRecord = 0;  // entries read since the open
};
