// Harrier::CModuleIdentification: the identification answer of a Harrier module (command 0x11,
// sub-code 8, 45 bytes): module type, production date, software version, T number, article and
// serial number, working hours and 28 further bytes kept as they come; only received.
// A plain value; used by one thread at a time; belongs to its caller.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

#include <array>

namespace Harrier {

class CModuleIdentification {
public:
    static constexpr UINT kSize = 45;
    static constexpr UINT kDeviceDataSize = 28;

    explicit CModuleIdentification(const char* logID = nullptr);

    // Reads the 45-byte record; 1 with *consumed 45, else 0 (count 0, record unchanged).
    int Decode(const BYTE* data, UINT size, UINT* consumed);
    void Log() const;

    BYTE GetModuleType() const { return m_ModuleType; }
    BYTE GetYearOfProduction() const { return m_YearOfProduction; }
    BYTE GetCalendarWeekOfProduction() const { return m_CalendarWeekOfProduction; }
    BYTE GetSoftwareVersion() const { return m_SoftwareVersion; }
    BYTE GetTNumber() const { return m_TNumber; }
    const CString& GetArticleNumber() const { return m_ArticleNumber; }
    DWORD GetSerialNumber() const { return m_SerialNumber; }
    DWORD GetWorkingHours() const { return m_WorkingHours; }
    const std::array<BYTE, kDeviceDataSize>& GetDeviceData() const { return m_DeviceData; }

private:
    CString m_LogID;
    BYTE m_ModuleType = 0;
    BYTE m_YearOfProduction = 0;
    BYTE m_CalendarWeekOfProduction = 0;
    BYTE m_SoftwareVersion = 0;
    BYTE m_TNumber = 0;
    CString m_ArticleNumber;
    DWORD m_SerialNumber = 0;
    DWORD m_WorkingHours = 0;
    std::array<BYTE, kDeviceDataSize> m_DeviceData{};
};

}  // namespace Harrier
