/*
 * Decodes the fixed-size identification record, the shared fields through the base class and the
 * device bytes here, and logs the shared fields.
 */
#include "vqlib/vqprt/harrier/ModuleIdentification.h"

#include "vqlib/vqprt/harrier/HarrierLog.h"

#include <algorithm>

namespace Harrier {

CModuleIdentification::CModuleIdentification(const char* logID) : m_LogID(LogIDOrDefault(logID)) {}

int CModuleIdentification::Decode(const BYTE* data, UINT size, UINT* consumed)
{
    *consumed = 0;
    if (data == nullptr || size < kSize)
        return 0;
    DecodeFields(data);
    // The device bytes start right behind the shared fields; the size test above covers both
    // parts, so neither read needs its own.
    std::copy_n(data + kFieldsSize, kDeviceDataSize, m_DeviceData.begin());
    *consumed = kSize;
    return 1;
}

void CModuleIdentification::Log() const
{
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "CModuleIdentification");
    CLogBlockScope block(Base::g_pLogProtocols);
    LogFields(m_LogID, Counts::Unsigned);
}

}  // namespace Harrier
