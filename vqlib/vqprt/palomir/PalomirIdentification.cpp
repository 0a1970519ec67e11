#include "vqlib/vqprt/palomir/PalomirIdentification.h"

#include "vqlib/vqprt/palomir/PalomirLog.h"

namespace Palomir {

namespace {

int ReadInt32(const BYTE* data)
{
    const DWORD value = static_cast<DWORD>(data[0]) | (static_cast<DWORD>(data[1]) << 8) |
                        (static_cast<DWORD>(data[2]) << 16) | (static_cast<DWORD>(data[3]) << 24);
    return static_cast<int>(value);
}

}  // namespace

CPalomirIdentification::CPalomirIdentification(const char* name) : m_Name(name != nullptr ? name : "notSet")
{
}

int CPalomirIdentification::Decode(const BYTE* data, UINT length, UINT* consumed)
{
    if (consumed != nullptr)
        *consumed = 0;
    if (data == nullptr || length < kRecordSize)
        return 0;
    m_ModuleType = data[0];
    m_YearOfProduction = data[1];
    m_CalendarWeekOfProduction = data[2];
    m_SoftwareVersion = data[3];
    m_TNumber = data[4];
    m_ArticleNumber.Format("%02X%02X%02X", data[5], data[6], data[7]);
    m_SerialNumber = ReadInt32(data + 8);
    m_WorkingHours = ReadInt32(data + 12);
    if (consumed != nullptr)
        *consumed = kRecordSize;
    return 1;
}

CString CPalomirIdentification::GetSoftwareVersionText() const
{
    CString text;
    text.Format("%.1f", m_SoftwareVersion / 10.0);
    return text;
}

CString CPalomirIdentification::GetTNumberText() const
{
    CString text;
    text.Format("T%.2f", m_TNumber / 100.0);
    return text;
}

CString CPalomirIdentification::GetSerialNumberText() const
{
    CString text;
    text.Format("%d", m_SerialNumber);
    return text;
}

void CPalomirIdentification::Log() const
{
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    const char* id = m_Name.GetString();
    PALOMIR_LOG_ID(PROTOCOL_LEVEL_DETAIL, id, "CPalomirIdentification");
    CLevelBlock block(PROTOCOL_LEVEL_DETAIL);
    PALOMIR_LOG_ID(PROTOCOL_LEVEL_DETAIL, id, "ModuleTyp= %d", m_ModuleType);
    PALOMIR_LOG_ID(PROTOCOL_LEVEL_DETAIL, id, "YearOfProduction = %d", m_YearOfProduction);
    PALOMIR_LOG_ID(PROTOCOL_LEVEL_DETAIL, id, "CalendarWeekOfProduction = %d", m_CalendarWeekOfProduction);
    PALOMIR_LOG_ID(PROTOCOL_LEVEL_DETAIL, id, "SoftwareVersion = %d", m_SoftwareVersion);
    PALOMIR_LOG_ID(PROTOCOL_LEVEL_DETAIL, id, "TNumber = %d", m_TNumber);
    PALOMIR_LOG_ID(PROTOCOL_LEVEL_DETAIL, id, "ArticleNumber = %s", m_ArticleNumber.GetString());
    PALOMIR_LOG_ID(PROTOCOL_LEVEL_DETAIL, id, "SerialNumber = %d", m_SerialNumber);
    PALOMIR_LOG_ID(PROTOCOL_LEVEL_DETAIL, id, "WorkingHours = %d", m_WorkingHours);
}

}  // namespace Palomir
