// Harrier::CModuleDiagnosisData: the diagnosis answer of a Harrier module (command 0x11, sub-code
// 9): temperatures, fan state, four device status fields, the PIC version, counters, three
// diagnosis words and a diagnosis text; 16 bytes and the text, only received.
// A plain value; used by one thread at a time; belongs to its caller.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

namespace Harrier {

class CModuleDiagnosisData {
public:
    static constexpr UINT kFixedSize = 16;

    explicit CModuleDiagnosisData(const char* logID = nullptr);

    // Reads 16 bytes and the text up to a zero byte or the end of the data; *consumed counts the
    // text without its zero. 0 (count 0) for fewer than 16 bytes.
    int Decode(const BYTE* data, UINT size, UINT* consumed);
    void Log() const;

    BYTE GetCurrentTemperature() const { return m_CurrentTemperature; }
    BYTE GetMaxTemperature() const { return m_MaxTemperature; }
    BOOL GetFanState() const { return m_FanState; }
    // Byte 2 bit 3, bits 4 and 5, bit 6 and bit 7, kept as numbers.
    BOOL GetDeviceStatus1() const { return m_DeviceStatus1; }
    BYTE GetDeviceStatus2() const { return m_DeviceStatus2; }
    BOOL GetDeviceStatus3() const { return m_DeviceStatus3; }
    BOOL GetDeviceStatus4() const { return m_DeviceStatus4; }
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
    BOOL m_FanState = FALSE;
    BOOL m_DeviceStatus1 = FALSE;
    BYTE m_DeviceStatus2 = 0;
    BOOL m_DeviceStatus3 = FALSE;
    BOOL m_DeviceStatus4 = FALSE;
    BYTE m_DiagByte4 = 0;
    WORD m_PICVersion = 0;
    WORD m_SignalCount = 0;
    WORD m_CurrentProfibusCommunicationClock = 0;
    WORD m_DiagWord4 = 0;
    WORD m_DiagWord5 = 0;
    WORD m_DiagWord6 = 0;
    CString m_DiagText;
};

}  // namespace Harrier
