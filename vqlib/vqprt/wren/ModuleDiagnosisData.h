// Wren::CModuleDiagnosisData: the diagnosis data of the Wren pre-balancer (command 17, sub-code
// 9), at least 16 bytes: 0 CurrentTemperature, 1 MaxTemperature, 2 status byte (device status
// bits, not interpreted here), 3 DiagByte4, 4-15 six 16-bit words (PICVersion, SignalCount,
// CurrentProfibusCommunicationClock, DiagWord4..6, little-endian), then DiagText up to the first
// zero byte or the end of the record (the protocol core's CDiagnosisFields).
// A value class; any thread; owns its fields.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"
#include "vqlib/vqprt/core/DiagnosisFields.h"

namespace Wren {

class CModuleDiagnosisData : public CDiagnosisFields {
public:
    static constexpr UINT kMinimumSize = 16;  // bytes before the text

    explicit CModuleDiagnosisData(const char* logID = nullptr);

    // 1 with *consumed 16 plus the text's characters; 0 for fewer than 16 bytes.
    int Decode(const BYTE* data, UINT length, UINT* consumed);
    void Log() const;

    const char* GetLogID() const { return m_LogID; }

private:
    CString m_LogID;
};

}  // namespace Wren
