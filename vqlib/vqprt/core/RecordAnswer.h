// RecordAnswer: how the request machines of the device families check an answer that carries a
// record behind a sub-code (the configuration answers of command 0x11) and log a decoded record
// before they report it: the received line at "Protocol", then for an answer the record's own
// lines and the "calling" line with the record's address, for an indication the "calling" line.
// Functions only; called on the owner's thread, as part of the family's protocol object.
#pragma once

#include "platform/core/Types.h"
#include "vqlib/vqprt/core/ProtocolLog.h"

#include <cstdint>

namespace RecordAnswer {

// The "%d" of the "calling" lines shows the record's address.
inline int AddressText(const void* record)
{
    return static_cast<int>(reinterpret_cast<uintptr_t>(record));
}

// Whether an answer may be decoded: d from the sub-code on, n bytes. Fewer than `minimum`
// bytes are the warning "not enough data", another sub-code than `subCode` the check
// "invalid request type".
inline bool Check(const char* logID, UINT minimum, BYTE subCode, const BYTE* d, UINT n)
{
    if (n < minimum) {
        PROTOCOL_LOG_ID(PROTOCOL_LEVEL_WARNING, logID, "not enough data");
        return false;
    }
    if (d[0] != subCode) {
        PROTOCOL_CHECK_LOG_ID(logID, "FALSE", "invalid request type");
        return false;
    }
    return true;
}

// The lines of a decoded answer: `receivedText`, the record, and `callingText` (a format with
// the record's address; no line when null).
template <class Record>
void LogAnswer(const char* logID, const char* receivedText, const Record& record, const char* callingText)
{
    PROTOCOL_LOG_ID(PROTOCOL_LEVEL_PROTOCOL, logID, "%s", receivedText);
    record.Log();
    if (callingText != nullptr)
        PROTOCOL_LOG_ID(PROTOCOL_LEVEL_DETAIL, logID, callingText, AddressText(&record));
}

// The lines of a decoded indication: `receivedText` and `callingText`.
inline void LogIndication(const char* logID, const char* receivedText, const char* callingText)
{
    PROTOCOL_LOG_ID(PROTOCOL_LEVEL_PROTOCOL, logID, "%s", receivedText);
    PROTOCOL_LOG_ID(PROTOCOL_LEVEL_DETAIL, logID, "%s", callingText);
}

// Calls the callback of a record that comes in four kinds, by sub-code from `firstSubCode` on:
// the value, its minimum, its default and (for every later sub-code) its maximum.
template <class Machine, class Record>
void DeliverKind(Machine& machine, BYTE subCode, BYTE firstSubCode, int reason, const Record* record,
                 void (Machine::*const (&callbacks)[4])(int, const Record*))
{
    const unsigned kind = static_cast<unsigned>(subCode - firstSubCode);
    (machine.*callbacks[kind < 3 ? kind : 3])(reason, record);
}

}  // namespace RecordAnswer
