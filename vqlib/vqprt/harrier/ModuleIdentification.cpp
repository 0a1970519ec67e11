#include "vqlib/vqprt/harrier/ModuleIdentification.h"

#include "vqlib/vqprt/harrier/HarrierLog.h"

#include <algorithm>

namespace Harrier {

namespace {

DWORD Dword(const BYTE* data)
{
    return static_cast<DWORD>(data[0]) | (static_cast<DWORD>(data[1]) << 8) | (static_cast<DWORD>(data[2]) << 16) |
           (static_cast<DWORD>(data[3]) << 24);
}

}  // namespace

CModuleIdentification::CModuleIdentification(const char* logID) : m_LogID(LogIDOrDefault(logID)) {}

int CModuleIdentification::Decode(const BYTE* data, UINT size, UINT* consumed)
{
    *consumed = 0;
    if (data == nullptr || size < kSize)
        return 0;
    m_ModuleType = data[0];
    m_YearOfProduction = data[1];
    m_CalendarWeekOfProduction = data[2];
    m_SoftwareVersion = data[3];
    m_TNumber = data[4];
    m_ArticleNumber.Format("%02X%02X%02X", data[5], data[6], data[7]);
    m_SerialNumber = Dword(data + 8);
    m_WorkingHours = Dword(data + 12);
    std::copy_n(data + 16, kDeviceDataSize, m_DeviceData.begin());
    *consumed = kSize;
    return 1;
}

void CModuleIdentification::Log() const
{
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "CModuleIdentification");
    CLogBlockScope block(Base::g_pLogProtocols);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "ModuleTyp= %d", m_ModuleType);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "YearOfProduction = %d", m_YearOfProduction);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "CalendarWeekOfProduction = %d", m_CalendarWeekOfProduction);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "SoftwareVersion = %d", m_SoftwareVersion);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "TNumber = %d", m_TNumber);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "ArticleNumber = %s", m_ArticleNumber.GetString());
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "SerialNumber = %u", m_SerialNumber);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "WorkingHours = %u", m_WorkingHours);
}

}  // namespace Harrier
