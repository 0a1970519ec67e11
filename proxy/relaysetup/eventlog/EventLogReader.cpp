/*
 * Follows one source's log on a worker thread and passes each well-formed line to OnEvent. Start
 * launches the thread and waits on m_Started, which Run sets after its attempt to open; m_Opened
 * then tells the result. Run alternates between reading new lines and waiting until m_Stop is set,
 * and closes the log on its own thread.
 */
#include "proxy/relaysetup/eventlog/EventLogReader.h"

#include "platform/core/Sync.h"

#include <ctime>
#include <cstring>

CEventLog::CEventLog()
{
    m_Started = ::CreateEvent(nullptr, FALSE, FALSE, nullptr);
}

CEventLog::~CEventLog()
{
    // OnEvent is pure virtual here, so a derived class has to stop the reader in its own
    // destructor, before its override is gone.
    Stop();
    if (m_Started != nullptr)
        ::CloseHandle(m_Started);
}

BOOL CEventLog::Start()
{
    if (IsActive())
        Stop();
    m_Stop.store(false);
    if (!Base::CThread::Start("lpfnEventLog Observer"))
        return FALSE;
    if (::WaitForSingleObject(m_Started, kStartWaitMs) != WAIT_OBJECT_0) {
        Stop();
        return FALSE;
    }
    return IsOpened();
}

void CEventLog::Stop()
{
    // The flag goes first, so that the woken thread finds it set.
    m_Stop.store(true);
    m_Log.Wake();
    if (IsActive())
        Base::CThread::Stop(kStopWaitMs);
}

BOOL CEventLog::Open()
{
    if (!m_Log.Open(m_SourceName.GetString()))
        return FALSE;
    m_NextRecord = 0;
    m_Opened.store(true);
    return TRUE;
}

void CEventLog::Close()
{
    m_Log.Close();
    m_NextRecord = 0;
    m_Opened.store(false);
}

DWORD CEventLog::Run()
{
    // The event is set after a failed open too; otherwise Start would wait out its full time
    // limit.
    const BOOL opened = Open();
    ::SetEvent(m_Started);
    if (!opened)
        return 0;
    for (;;) {
        ReadNewRecords();
        if (m_Stop.load())
            break;
        if (!m_Log.Wait() && m_Stop.load())
            break;
    }
    Close();
    return 0;
}

void CEventLog::ReadNewRecords()
{
    for (const std::string& line : m_Log.ReadNewLines()) {
        ++m_NextRecord;
        ReportLine(line);
    }
}

bool CEventLog::ReportLine(const std::string& line)
{
    // "<yyyy-mm-dd hh:mm:ss>\t<type>\t0x<id>\t<text>"
    const size_t first = line.find('\t');
    // A missing tab passes npos along, so one check of the third covers all.
    const size_t second = first == std::string::npos ? first : line.find('\t', first + 1);
    const size_t third = second == std::string::npos ? second : line.find('\t', second + 1);
    if (third == std::string::npos)
        return false;
    std::tm stamp{};
    const std::string stampText = line.substr(0, first);
    const char* parsed = ::strptime(stampText.c_str(), "%Y-%m-%d %H:%M:%S", &stamp);
    if (parsed == nullptr || *parsed != '\0')
        return false;
    const std::string type = line.substr(first + 1, second - first - 1);
    int typeCode = kTypeError;
    if (type == "Warning")
        typeCode = kTypeWarning;
    else if (type == "Information")
        typeCode = kTypeInformation;
    char date[64] = {};
    char time[64] = {};
    std::strftime(date, sizeof(date), "%x", &stamp);
    std::strftime(time, sizeof(time), "%X", &stamp);
    // Further tabs stay in the message.
    OnEvent(typeCode, date, time, CString(line.substr(third + 1).c_str()));
    return true;
}
