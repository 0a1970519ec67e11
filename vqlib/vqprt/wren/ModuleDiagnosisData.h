// Wren::CModuleDiagnosisData: the diagnosis data of the Wren pre-balancer (command 17, sub-code
// 9), at least 16 bytes: 0 CurrentTemperature, 1 MaxTemperature, 2 status byte (device status
// bits, not interpreted here), 3 DiagByte4, 4-15 six 16-bit words (PICVersion, SignalCount,
// CurrentProfibusCommunicationClock, DiagWord4..6, little-endian), then DiagText up to the first
// zero byte or the end of the record.
// A value class; any thread; owns its fields.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

namespace Wren {

class CModuleDiagnosisData {
public:
    static constexpr UINT kMinimumSize = 16;  // bytes before the text

    explicit CModuleDiagnosisData(const char* logID = nullptr);

    // 1 with *consumed 16 plus the text's characters; 0 for fewer than 16 bytes.
    int Decode(const BYTE* data, UINT length, UINT* consumed);
    void Log() const;

    const char* GetLogID() const { return m_LogID; }
    BYTE GetCurrentTemperature() const { return m_CurrentTemperature; }
    BYTE GetMaxTemperature() const { return m_MaxTemperature; }
    BYTE GetStatus() const { return m_Status; }
    BYTE GetDiagByte4() const { return m_DiagByte4; }
    WORD GetPICVersion() const { return m_PICVersion; }
    WORD GetSignalCount() const { return m_SignalCount; }
    WORD GetCurrentProfibusCommunicationClock() const { return m_CurrentProfibusCommunicationClock; }
    WORD GetDiagWord4() const { return m_DiagWord4; }
    WORD GetDiagWord5() const { return m_DiagWord5; }
    WORD GetDiagWord6() const { return m_DiagWord6; }
    const CString& GetDiagText() const { return m_DiagText; }

private:
    CString m_LogID;
    BYTE m_CurrentTemperature = 0;
    BYTE m_MaxTemperature = 0;
    BYTE m_Status = 0;
    BYTE m_DiagByte4 = 0;
    WORD m_PICVersion = 0;
    WORD m_SignalCount = 0;
    WORD m_CurrentProfibusCommunicationClock = 0;
    WORD m_DiagWord4 = 0;
    WORD m_DiagWord5 = 0;
    WORD m_DiagWord6 = 0;
    CString m_DiagText;
};

}  // namespace Wren
