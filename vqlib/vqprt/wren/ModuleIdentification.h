// Wren::CModuleIdentification: the identification of the Wren pre-balancer (command 17,
// sub-code 8), 45 bytes: 0 ModuleTyp, 1 YearOfProduction, 2 CalendarWeekOfProduction,
// 3 SoftwareVersion, 4 TNumber, 5-7 ArticleNumber (six upper-case hex digits, byte 5 first),
// 8-11 SerialNumber, 12-15 WorkingHours (little-endian; the protocol core's
// CIdentificationFields), 16-44 not decoded.
// A value class; any thread; owns its fields.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"
#include "vqlib/vqprt/core/IdentificationFields.h"

namespace Wren {

class CModuleIdentification : public CIdentificationFields {
public:
    static constexpr UINT kSize = 45;  // bytes of the wire form

    explicit CModuleIdentification(const char* logID = nullptr);

    // Reads the 45 bytes; 1 with *consumed 45, else 0 (no log line).
    int Decode(const BYTE* data, UINT length, UINT* consumed);
    void Log() const;

    const char* GetLogID() const { return m_LogID; }
    BYTE GetModuleTyp() const { return ModuleTyp; }

private:
    CString m_LogID;
};

}  // namespace Wren
