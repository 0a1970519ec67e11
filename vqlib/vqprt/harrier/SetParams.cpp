#include "vqlib/vqprt/harrier/SetParams.h"

#include "vqlib/vqprt/harrier/HarrierLog.h"

#include <algorithm>
#include <cstdint>

namespace Harrier {

CSetParams::CSetParams(const char* logID) : m_LogID(LogIDOrDefault(logID)) {}

int CSetParams::Encode(BYTE* buffer, UINT bufferSize, UINT* written) const
{
    *written = 0;
    if (m_ID == 255) {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "CSetParams::Encode: ID not set!");
        return 0;
    }
    int nameLength = m_SetName.GetLength();
    if (nameLength > kMaxNameLength) {
        HARRIER_LOG(PROTOCOL_LEVEL_WARNING, m_LogID, "Cutting set name (too long)!");
        nameLength = kMaxNameLength;
    }
    const UINT size = kHeaderSize + static_cast<UINT>(nameLength);
    if (buffer == nullptr || bufferSize < size) {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "CSetParams::Encode: buffer too small (pData=0x%X)!",
                          static_cast<unsigned>(reinterpret_cast<uintptr_t>(buffer)));
        return 0;
    }
    buffer[0] = kType;
    buffer[2] = m_ID;
    buffer[3] = m_ContinuousMeasurement ? 1 : 0;
    buffer[4] = m_MeasurementTime;
    buffer[5] = static_cast<BYTE>(nameLength);
    std::copy_n(m_SetName.GetString(), nameLength, buffer + kHeaderSize);
    buffer[1] = static_cast<BYTE>(size);
    *written = size;
    return 1;
}

int CSetParams::Decode(const BYTE* data, UINT size, UINT* consumed)
{
    *consumed = 0;
    if (data == nullptr) {
        HARRIER_CHECK_LOG(m_LogID, "pData", "CSetParams::Decode: Null pointer!");
        return 0;
    }
    if (size < 4) {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "CSetParams::Decode: not enough data (pData=0x%X)!",
                          static_cast<unsigned>(reinterpret_cast<uintptr_t>(data)));
        return 0;
    }
    if (data[0] != kType) {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "CSetParams::Decode: unknown type!");
        return 0;
    }
    const UINT length = data[1];
    // The header and the name must both lie within the record and the data given.
    if (length < kHeaderSize || length > size || kHeaderSize + data[5] > length) {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "CSetParams::Decode: invalid message length!");
        return 0;
    }
    m_ID = data[2];
    m_ContinuousMeasurement = (data[3] & 1) != 0 ? TRUE : FALSE;
    m_MeasurementTime = data[4];
    const BYTE* name = data + kHeaderSize;
    const BYTE* nameEnd = std::find(name, name + data[5], BYTE{0});
    m_SetName = CString(reinterpret_cast<const char*>(name), static_cast<int>(nameEnd - name));
    *consumed = length;
    return 1;
}

void CSetParams::Log() const
{
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "CSetParams");
    CLogBlockScope block(Base::g_pLogProtocols);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "ID = %d", m_ID);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Continuous measurement = %s", m_ContinuousMeasurement ? "TRUE" : "FALSE");
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Measurement time = %d", m_MeasurementTime);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Set name = '%s'", m_SetName.GetString());
}

}  // namespace Harrier
