/*
 * Decodes a module's diagnosis answer and writes it to the detail log. The shared fields are read
 * and logged by the base class; the class itself adds the length check and the four device status
 * lines.
 */
#include "vqlib/vqprt/harrier/ModuleDiagnosisData.h"

#include "vqlib/vqprt/harrier/HarrierLog.h"

namespace Harrier {

CModuleDiagnosisData::CModuleDiagnosisData(const char* logID) : m_LogID(LogIDOrDefault(logID)) {}

int CModuleDiagnosisData::Decode(const BYTE* data, UINT size, UINT* consumed)
{
    *consumed = 0;
    // The count is already 0 here, so a refused message never reports consumed bytes.
    if (data == nullptr || size < kFixedSize) {
        HARRIER_LOG(PROTOCOL_LEVEL_WARNING, m_LogID, "invalid message length");
        return 0;
    }
    *consumed = DecodeFields(data, size);
    return 1;
}

void CModuleDiagnosisData::Log() const
{
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "CModuleDiagnosisData");
    CLogBlockScope block(Base::g_pLogProtocols);
    // The lambda hands LogFields the lines only this device has. A status byte of 0xB8 gives 1, 3,
    // 0 and 1.
    LogFields(m_LogID, [this] {
        HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "DeviceStatus1= %d", GetDeviceStatus1());
        HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "DeviceStatus2= %d", GetDeviceStatus2());
        HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "DeviceStatus3= %d", GetDeviceStatus3());
        HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "DeviceStatus4= %d", GetDeviceStatus4());
    });
}

}  // namespace Harrier
