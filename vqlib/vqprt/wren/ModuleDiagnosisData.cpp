#include "vqlib/vqprt/wren/ModuleDiagnosisData.h"

#include "vqlib/vqprt/wren/WrenLog.h"
#include "vqlib/vqprt/wren/internal/RecordBytes.h"

namespace Wren {

namespace {

using detail::ReadWord;

}  // namespace

CModuleDiagnosisData::CModuleDiagnosisData(const char* logID) : m_LogID(LogIDOrDefault(logID)) {}

int CModuleDiagnosisData::Decode(const BYTE* data, UINT length, UINT* consumed)
{
    if (consumed != nullptr)
        *consumed = 0;
    if (data == nullptr || length < kMinimumSize) {
        WREN_LOG(PROTOCOL_LEVEL_WARNING, m_LogID, "invalid message length");
        return 0;
    }
    m_CurrentTemperature = data[0];
    m_MaxTemperature = data[1];
    m_Status = data[2];
    m_DiagByte4 = data[3];
    m_PICVersion = ReadWord(data + 4);
    m_SignalCount = ReadWord(data + 6);
    m_CurrentProfibusCommunicationClock = ReadWord(data + 8);
    m_DiagWord4 = ReadWord(data + 10);
    m_DiagWord5 = ReadWord(data + 12);
    m_DiagWord6 = ReadWord(data + 14);
    UINT textLength = 0;
    while (kMinimumSize + textLength < length && data[kMinimumSize + textLength] != 0)
        ++textLength;
    m_DiagText = CString(reinterpret_cast<const char*>(data + kMinimumSize), static_cast<int>(textLength));
    if (consumed != nullptr)
        *consumed = kMinimumSize + textLength;
    return 1;
}

void CModuleDiagnosisData::Log() const
{
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    WREN_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "CModuleDiagnosisData");
    CLogBlockScope block(Base::g_pLogProtocols);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "CurrentTemperature %d", m_CurrentTemperature);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "MaxTemperature= %d", m_MaxTemperature);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "DiagByte4= %d", m_DiagByte4);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "PICVersion= %d", m_PICVersion);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "SignalCount= %d", m_SignalCount);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "CurrentProfibusCommunicationClock= %d", m_CurrentProfibusCommunicationClock);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "DiagWord4= %d", m_DiagWord4);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "DiagWord5= %d", m_DiagWord5);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "DiagWord6= %d", m_DiagWord6);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "DiagText= %s", m_DiagText.GetString());
}

}  // namespace Wren
