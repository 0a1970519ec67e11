// CIdentificationFields: the 16 bytes every device family's identification record starts with
// (the answer to command 0x11, sub-code 8, from its record on):
//
//   offset  0..4   module type, year and calendar week of production, software version, T number
//           5..7   article number, printed as six upper-case hexadecimal digits in this order
//           8..11  serial number, little-endian
//           12..15 working hours, little-endian
//
// The family's record keeps its own size and log header and builds on these fields and their
// getters; the field lines of the log are the same for every family but for the ID they carry
// and how serial number and working hours are printed.
// A plain value; used by one thread at a time; belongs to the record that holds it.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

class CIdentificationFields {
public:
    static constexpr UINT kFieldsSize = 16;  // bytes

    BYTE GetModuleType() const { return ModuleTyp; }
    BYTE GetYearOfProduction() const { return YearOfProduction; }
    BYTE GetCalendarWeekOfProduction() const { return CalendarWeekOfProduction; }
    BYTE GetSoftwareVersion() const { return SoftwareVersion; }
    BYTE GetTNumber() const { return TNumber; }
    const CString& GetArticleNumber() const { return ArticleNumber; }
    DWORD GetSerialNumber() const { return SerialNumber; }
    DWORD GetWorkingHours() const { return WorkingHours; }

    // Reads the fields from the kFieldsSize bytes at `data` (the caller has checked the length).
    void DecodeFields(const BYTE* data);

    // How the counts (serial number, working hours) are printed in the log.
    enum class Counts { Unsigned, Signed };
    // The eight field lines at "ProtocolDetail": each under `logID`, or without an ID when it
    // is null.
    void LogFields(const char* logID, Counts counts) const;

protected:
    BYTE ModuleTyp = 0;
    BYTE YearOfProduction = 0;
    BYTE CalendarWeekOfProduction = 0;
    BYTE SoftwareVersion = 0;
    BYTE TNumber = 0;
    CString ArticleNumber;  // six upper-case hexadecimal digits
    DWORD SerialNumber = 0;
    DWORD WorkingHours = 0;  // hours
};
