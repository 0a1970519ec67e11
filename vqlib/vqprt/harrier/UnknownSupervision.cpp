/*
 * Copies a raw entry in by its length byte and out again unchanged; m_Used says how many bytes of
 * the buffer count.
 */
#include "vqlib/vqprt/harrier/UnknownSupervision.h"

#include "vqlib/vqprt/harrier/HarrierLog.h"

#include <algorithm>

namespace Harrier {

int CUnknownSupervision::Encode(BYTE* buffer, UINT bufferSize, UINT* written) const
{
    *written = 0;
    // With nothing kept, m_Used is 0 and any non-null buffer succeeds with 0 bytes written.
    if (buffer == nullptr || bufferSize < m_Used)
        return 0;
    std::copy_n(m_Buffer.data(), m_Used, buffer);
    *written = m_Used;
    return 1;
}

int CUnknownSupervision::Decode(const BYTE* data, UINT size, UINT* consumed)
{
    *consumed = 0;
    if (data == nullptr || size < 4 || data[1] > size)
        return 0;
    const UINT length = data[1];
    if (length > m_BufferSize || length == 0) {
        HARRIER_CHECK_BOX("notSet", "FALSE", "Buffer too small");
        return 0;
    }
    std::copy_n(data, length, m_Buffer.data());
    m_Used = length;
    *consumed = length;
    return 1;
}

void CUnknownSupervision::Log() const
{
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "CUnknownSupervision");
    CLogBlockScope block(Base::g_pLogProtocols);
    // Decode accepts length bytes 1 and 2, so the ID byte may be left over from an earlier entry
    // or never set.
    if (m_Used > 2) {
        PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Typ\t\t= %d", m_Buffer[0]);
        PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Length\t= %d", m_Buffer[1]);
        PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "ID\t\t= %d", m_Buffer[2]);
    }
}

}  // namespace Harrier
