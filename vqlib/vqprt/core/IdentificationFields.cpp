/*
 * Unpacks the identification bytes into members, turning the article number into text at once, and
 * writes the decoded members to the log on request.
 */
#include "vqlib/vqprt/core/IdentificationFields.h"

#include "vqlib/vqprt/core/FieldLog.h"

namespace {

DWORD IdentificationDword(const BYTE* data)
{
    // Each byte is widened to DWORD before its shift; as a promoted int, a top byte of 0x80 or
    // more would be shifted into the sign bit.
    return static_cast<DWORD>(data[0]) | (static_cast<DWORD>(data[1]) << 8) | (static_cast<DWORD>(data[2]) << 16) |
           (static_cast<DWORD>(data[3]) << 24);
}

}  // namespace

void CIdentificationFields::DecodeFields(const BYTE* data)
{
    ModuleTyp = data[0];
    YearOfProduction = data[1];
    CalendarWeekOfProduction = data[2];
    SoftwareVersion = data[3];
    TNumber = data[4];
    // Two digits per byte keep leading zeros: 0x01, 0x2A, 0xB3 becomes "012AB3".
    ArticleNumber.Format("%02X%02X%02X", data[5], data[6], data[7]);
    SerialNumber = IdentificationDword(data + 8);
    WorkingHours = IdentificationDword(data + 12);
}

void CIdentificationFields::LogFields(const char* logID, Counts counts) const
{
    PROTOCOL_FIELD_LINE(logID, "ModuleTyp= %d", ModuleTyp);
    PROTOCOL_FIELD_LINE(logID, "YearOfProduction = %d", YearOfProduction);
    PROTOCOL_FIELD_LINE(logID, "CalendarWeekOfProduction = %d", CalendarWeekOfProduction);
    PROTOCOL_FIELD_LINE(logID, "SoftwareVersion = %d", SoftwareVersion);
    PROTOCOL_FIELD_LINE(logID, "TNumber = %d", TNumber);
    PROTOCOL_FIELD_LINE(logID, "ArticleNumber = %s", ArticleNumber.GetString());
    if (counts == Counts::Unsigned) {
        PROTOCOL_FIELD_LINE(logID, "SerialNumber = %u", SerialNumber);
        PROTOCOL_FIELD_LINE(logID, "WorkingHours = %u", WorkingHours);
    } else {
        // The same 32 bits read as signed, so values from 0x80000000 on print as negative:
        // 0xFFFFFFFF gives -1.
        PROTOCOL_FIELD_LINE(logID, "SerialNumber = %d", static_cast<int>(SerialNumber));
        PROTOCOL_FIELD_LINE(logID, "WorkingHours = %d", static_cast<int>(WorkingHours));
    }
}
