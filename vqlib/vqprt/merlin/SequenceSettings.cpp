/*
 * Converts a sequence record between its 24 wire bytes and the members, with the name at bytes 2
 * to 21 between two leading and two trailing single bytes. Both directions check size and pointer
 * before touching anything, and log the members after success.
 */
#include "SequenceSettings.h"

#include "MerlinLog.h"
#include "vqlib/vqprt/merlin/internal/RecordBytes.h"

namespace Merlin {

BOOL CSequenceSettings::Decode(const BYTE* pData, UINT nSize)
{
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Decode SequenceSettings:");
    if (nSize != kRecordSize || pData == nullptr) {
        MERLIN_ASSERT("nSize == 24", false, "SequenceSettings wrong size");
        // No member has been assigned yet, so this prints the values held before the call.
        Log();
        PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "CSequenceSettings::Decode: failed");
        return FALSE;
    }
    m_Number = pData[0];
    m_ConfigurationType = pData[1];
    m_SequenceName = detail::ReadFixedText(pData + 2, kNameWidth);
    m_Paaren = pData[22];
    m_BitmapNumber = pData[23];
    Log();
    return TRUE;
}

UINT CSequenceSettings::Encode(BYTE* pBuffer, UINT nSize) const
{
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Encode SequenceSettings:");
    // Unlike Decode, a larger buffer is accepted; only its first 24 bytes are written.
    if (nSize < kRecordSize || pBuffer == nullptr) {
        MERLIN_ASSERT("nSize >= 24", false, "Buffer to small");
        PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "CSequenceSettings::Encode: failed");
        return 0;
    }
    pBuffer[0] = m_Number;
    pBuffer[1] = m_ConfigurationType;
    // Fills bytes 2 to 21 completely, so no old buffer content is sent.
    detail::WriteFixedText(pBuffer + 2, m_SequenceName, kNameWidth);
    pBuffer[22] = m_Paaren != 0 ? 1 : 0;
    pBuffer[23] = m_BitmapNumber;
    Log();
    return kRecordSize;
}

void CSequenceSettings::Log() const
{
    // Leaves before the block is opened when detail logging is off.
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    PROTOCOL_LOG_BLOCK(PROTOCOL_LEVEL_DETAIL);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Number: %d", m_Number);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "ConfigurationType: %d", m_ConfigurationType);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "SequenceName: %s", m_SequenceName.GetString());
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Paaren: %d", m_Paaren);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "BitmapNumber: %d", m_BitmapNumber);
}

}  // namespace Merlin
