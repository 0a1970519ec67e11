/*
 * Reads one fixed 5-byte trend entry, changing the fields only after its checks have passed, and
 * logs the error time.
 */
#include "vqlib/vqprt/harrier/TrendData.h"

#include "vqlib/vqprt/harrier/HarrierLog.h"

#include <cstdint>

namespace Harrier {

CTrendData::CTrendData(const char* logID) : m_LogID(LogIDOrDefault(logID)) {}

int CTrendData::Decode(const BYTE* data, UINT size, UINT* consumed)
{
    *consumed = 0;
    if (data == nullptr || size < kSize) {
        HARRIER_LOG(PROTOCOL_LEVEL_WARNING, m_LogID, "CTrendData::Decode: not enough data (pData=0x%X)!",
                    static_cast<unsigned>(reinterpret_cast<uintptr_t>(data)));
        return 0;
    }
    if (data[0] != kType) {
        HARRIER_LOG(PROTOCOL_LEVEL_WARNING, m_LogID, "CTrendData::Decode: unknown type!");
        return 0;
    }
    // Together with the size check above, this demands exactly 5 bytes: a size of 6 fails even
    // when the length byte is 5.
    if (data[1] != kSize || size > data[1]) {
        HARRIER_LOG(PROTOCOL_LEVEL_WARNING, m_LogID, "CTrendData::Decode: invalid message length!");
        return 0;
    }
    m_ID = data[2];
    // Low byte first: 0x2C then 0x01 gives 0x2C | 0x0100 = 300.
    m_ErrorTime = static_cast<WORD>(data[3] | (data[4] << 8));
    *consumed = kSize;
    return 1;
}

void CTrendData::Log() const
{
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "CTrendData");
    CLogBlockScope block(Base::g_pLogProtocols);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "ErrorTime = %d", m_ErrorTime);
}

}  // namespace Harrier
