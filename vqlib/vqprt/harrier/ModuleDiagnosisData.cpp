#include "vqlib/vqprt/harrier/ModuleDiagnosisData.h"

#include "vqlib/vqprt/harrier/HarrierLog.h"

#include <algorithm>

namespace Harrier {

namespace {

WORD ReadWord(const BYTE* data)
{
    return static_cast<WORD>(data[0] | (data[1] << 8));
}

}  // namespace

CModuleDiagnosisData::CModuleDiagnosisData(const char* logID) : m_LogID(LogIDOrDefault(logID)) {}

int CModuleDiagnosisData::Decode(const BYTE* data, UINT size, UINT* consumed)
{
    *consumed = 0;
    if (data == nullptr || size < kFixedSize) {
        HARRIER_LOG(PROTOCOL_LEVEL_WARNING, m_LogID, "invalid message length");
        return 0;
    }
    m_CurrentTemperature = data[0];
    m_MaxTemperature = data[1];
    m_FanState = (data[2] & 0x01) != 0 ? TRUE : FALSE;
    m_DeviceStatus1 = (data[2] & 0x08) != 0 ? TRUE : FALSE;
    m_DeviceStatus2 = static_cast<BYTE>((data[2] >> 4) & 0x03);
    m_DeviceStatus3 = (data[2] & 0x40) != 0 ? TRUE : FALSE;
    m_DeviceStatus4 = (data[2] & 0x80) != 0 ? TRUE : FALSE;
    m_DiagByte4 = data[3];
    m_PICVersion = ReadWord(data + 4);
    m_SignalCount = ReadWord(data + 6);
    m_CurrentProfibusCommunicationClock = ReadWord(data + 8);
    m_DiagWord4 = ReadWord(data + 10);
    m_DiagWord5 = ReadWord(data + 12);
    m_DiagWord6 = ReadWord(data + 14);
    const BYTE* text = data + kFixedSize;
    const BYTE* textEnd = std::find(text, data + size, BYTE{0});
    m_DiagText = CString(reinterpret_cast<const char*>(text), static_cast<int>(textEnd - text));
    *consumed = kFixedSize + static_cast<UINT>(textEnd - text);
    return 1;
}

void CModuleDiagnosisData::Log() const
{
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "CModuleDiagnosisData");
    CLogBlockScope block(Base::g_pLogProtocols);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "CurrentTemperature %d", m_CurrentTemperature);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "MaxTemperature= %d", m_MaxTemperature);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "DeviceStatus1= %d", m_DeviceStatus1);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "DeviceStatus2= %d", m_DeviceStatus2);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "DeviceStatus3= %d", m_DeviceStatus3);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "DeviceStatus4= %d", m_DeviceStatus4);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "DiagByte4= %d", m_DiagByte4);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "PICVersion= %d", m_PICVersion);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "SignalCount= %d", m_SignalCount);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "CurrentProfibusCommunicationClock= %d",
                m_CurrentProfibusCommunicationClock);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "DiagWord4= %d", m_DiagWord4);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "DiagWord5= %d", m_DiagWord5);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "DiagWord6= %d", m_DiagWord6);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "DiagText= %s", m_DiagText.GetString());
}

}  // namespace Harrier
