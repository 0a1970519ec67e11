/*
 * Turns log entries into tab-separated list rows and queues them between two threads. Add formats
 * outside the lock and holds it only to append; TakeAll swaps the whole queue out, leaving it
 * empty.
 */
#include "proxy/relaysetup/eventlog/EventEntries.h"

const char* CEventEntries::TypeText(int typeCode)
{
    switch (typeCode) {
    case 0:
        return "Error";
    case 1:
        return "Warning";
    case 2:
        return "Infomation";  // the list's own spelling
    default:
        return "Unknown";
    }
}

size_t CEventEntries::Add(int typeCode, const CString& date, const CString& time, const CString& message)
{
    CString line;
    line.Format("%s\t%s\t%s\t%s", TypeText(typeCode), date.GetString(), time.GetString(), message.GetString());
    // Line ends at the message's tail would otherwise end up in the last column.
    line.Trim("\r\n");
    const int icon = typeCode == 0 ? 2 : (typeCode == 2 ? 0 : 1);
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Pending.push_back(CEventRow{icon, line});
    return m_Pending.size();
}

std::vector<CEventRow> CEventEntries::TakeAll()
{
    std::lock_guard<std::mutex> guard(m_Lock);
    std::vector<CEventRow> rows;
    rows.swap(m_Pending);
    return rows;
}
