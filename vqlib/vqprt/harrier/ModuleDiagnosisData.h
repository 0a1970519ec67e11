// Harrier::CModuleDiagnosisData: the diagnosis answer of a Harrier module (command 0x11, sub-code
// 9): temperatures, fan state, four device status fields, the PIC version, counters, three
// diagnosis words and a diagnosis text; 16 bytes and the text (the protocol core's
// CDiagnosisFields; the status byte is read as fan state and four device status fields), only
// received.
// A plain value; used by one thread at a time; belongs to its caller.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"
#include "vqlib/vqprt/core/DiagnosisFields.h"

namespace Harrier {

class CModuleDiagnosisData : public CDiagnosisFields {
public:
    static constexpr UINT kFixedSize = 16;

    explicit CModuleDiagnosisData(const char* logID = nullptr);

    // Reads 16 bytes and the text up to a zero byte or the end of the data; *consumed counts the
    // text without its zero. 0 (count 0) for fewer than 16 bytes.
    int Decode(const BYTE* data, UINT size, UINT* consumed);
    void Log() const;

    // Status byte bit 0.
    BOOL GetFanState() const { return (Status & 0x01) != 0 ? TRUE : FALSE; }
    // Status byte bit 3, bits 4 and 5, bit 6 and bit 7, kept as numbers.
    BOOL GetDeviceStatus1() const { return (Status & 0x08) != 0 ? TRUE : FALSE; }
    BYTE GetDeviceStatus2() const { return static_cast<BYTE>((Status >> 4) & 0x03); }
    BOOL GetDeviceStatus3() const { return (Status & 0x40) != 0 ? TRUE : FALSE; }
    BOOL GetDeviceStatus4() const { return (Status & 0x80) != 0 ? TRUE : FALSE; }

private:
    CString m_LogID;
};

}  // namespace Harrier
