#include "vqlib/vqprt/wren/ModuleIdentification.h"

#include "vqlib/vqprt/wren/WrenLog.h"

namespace Wren {

namespace {

DWORD ReadDword(const BYTE* data)
{
    return static_cast<DWORD>(data[0]) | (static_cast<DWORD>(data[1]) << 8) | (static_cast<DWORD>(data[2]) << 16) |
           (static_cast<DWORD>(data[3]) << 24);
}

}  // namespace

CModuleIdentification::CModuleIdentification(const char* logID) : m_LogID(LogIDOrDefault(logID)) {}

int CModuleIdentification::Decode(const BYTE* data, UINT length, UINT* consumed)
{
    if (consumed != nullptr)
        *consumed = 0;
    if (data == nullptr || length < kSize)
        return 0;
    m_ModuleTyp = data[0];
    m_YearOfProduction = data[1];
    m_CalendarWeekOfProduction = data[2];
    m_SoftwareVersion = data[3];
    m_TNumber = data[4];
    m_ArticleNumber.Format("%02X%02X%02X", data[5], data[6], data[7]);
    m_SerialNumber = ReadDword(data + 8);
    m_WorkingHours = ReadDword(data + 12);
    if (consumed != nullptr)
        *consumed = kSize;
    return 1;
}

void CModuleIdentification::Log() const
{
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    WREN_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "CModuleIdentification");
    CLogBlockScope block(Base::g_pLogProtocols);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "ModuleTyp= %d", m_ModuleTyp);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "YearOfProduction = %d", m_YearOfProduction);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "CalendarWeekOfProduction = %d", m_CalendarWeekOfProduction);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "SoftwareVersion = %d", m_SoftwareVersion);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "TNumber = %d", m_TNumber);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "ArticleNumber = %s", m_ArticleNumber.GetString());
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "SerialNumber = %d", static_cast<int>(m_SerialNumber));
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "WorkingHours = %d", static_cast<int>(m_WorkingHours));
}

}  // namespace Wren
