/*
 * Converts one limit entry between its members and its five-byte form. Encode and Decode both zero
 * the caller's count first and set it to 5 only on success, so a failed call never reports
 * progress. Decode finishes its checks before it assigns a member, so a rejected entry leaves the
 * old values in place.
 */
#include "vqlib/vqprt/harrier/Limit.h"

#include "vqlib/vqprt/harrier/HarrierLog.h"

#include <cstdint>

namespace Harrier {

CLimit::CLimit(const char* logID) : m_LogID(LogIDOrDefault(logID)) {}

int CLimit::Encode(BYTE* buffer, UINT bufferSize, UINT* written) const
{
    *written = 0;
    if (buffer == nullptr) {
        HARRIER_CHECK_LOG(m_LogID, "pData", "CLimit::Encode: Null pointer!");
        return 0;
    }
    if (bufferSize < kSize) {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "CLimit::Encode: buffer too small (pData=0x%X)!",
                          static_cast<unsigned>(reinterpret_cast<uintptr_t>(buffer)));
        return 0;
    }
    // ID 3 with limit 80 becomes 20 05 03 50 00 in hex.
    buffer[0] = kType;
    buffer[1] = kSize;
    buffer[2] = m_ID;
    buffer[3] = m_Limit;
    buffer[4] = 0;
    *written = kSize;
    return 1;
}

int CLimit::Decode(const BYTE* data, UINT size, UINT* consumed)
{
    *consumed = 0;
    if (data == nullptr) {
        HARRIER_CHECK_LOG(m_LogID, "pData", "CLimit::Decode: Null pointer!");
        return 0;
    }
    // More than five bytes are accepted, since the entry may be followed by other data; the count
    // tells how far to advance.
    if (size < kSize) {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "CLimit::Decode: not enough data (pData=0x%X)!",
                          static_cast<unsigned>(reinterpret_cast<uintptr_t>(data)));
        return 0;
    }
    if (data[0] != kType) {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "CLimit::Decode: unknown type!");
        return 0;
    }
    if (data[1] != kSize) {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "CLimit::Decode: invalid message length!");
        return 0;
    }
    // The reserved fifth byte is required by the size check but its value is ignored.
    m_ID = data[2];
    m_Limit = data[3];
    *consumed = kSize;
    return 1;
}

void CLimit::Log() const
{
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "CLimit");
    CLogBlockScope block(Base::g_pLogProtocols);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "ID = %d", m_ID);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Limit = %d", m_Limit);
}

}  // namespace Harrier
