// CEventEntries: the entries the event-log reader has handed over and the view has not shown
// yet, as list rows (icon, "type\tdate\ttime\tmessage"), and the rule of the list's length.
// Add is called on the reader thread, TakeAll on the user-interface thread; a lock guards each
// append and the whole take-and-empty step. Owned by the view.
#pragma once

#include "platform/core/CString.h"

#include <mutex>
#include <vector>

struct CEventRow {
    int m_Icon;      // 2 error, 0 information, 1 anything else (image list of bitmap 131)
    CString m_Line;  // columns separated by '\t'
};

class CEventEntries {
public:
    static constexpr size_t kMaxRows = 100;     // rows the event list keeps
    static constexpr size_t kBurstLimit = 100;  // pending rows below which the timer is re-armed

    // Appends the row of one entry (type code of CEventLog); returns the number now pending.
    size_t Add(int typeCode, const CString& date, const CString& time, const CString& message);
    std::vector<CEventRow> TakeAll();
    // The type text of a code: "Error", "Warning", "Infomation" or "Unknown".
    static const char* TypeText(int typeCode);

private:
    std::mutex m_Lock;
    std::vector<CEventRow> m_Pending;
};
