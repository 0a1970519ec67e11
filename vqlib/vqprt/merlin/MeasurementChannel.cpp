/*
 * Maps a measuring channel to and from its 23-byte record, with the same offsets both ways: number
 * 0, short text 1 to 4, long text 5 to 16, probe factor 17 to 20, secto rate 21 and 22. Decode and
 * Encode check just the buffer, not the values, and pass the members to Log.
 */
#include "MeasurementChannel.h"

#include "MerlinLog.h"
#include "vqlib/vqprt/merlin/internal/RecordBytes.h"

namespace Merlin {

BOOL CMeasurementChannel::Decode(const BYTE* pData, UINT nSize)
{
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Decode MeasurementChannel:");
    BOOL result = FALSE;
    if (nSize != kRecordSize || pData == nullptr) {
        MERLIN_ASSERT("nSize == 23", false, "MeasurementChannel wrong size");
    } else {
        m_Number = pData[0];
        m_ShortText = detail::ReadFixedText(pData + 1, kShortTextWidth);
        m_LongText = detail::ReadFixedText(pData + 5, kLongTextWidth);
        m_Tasterfaktor = detail::ReadInt32(pData + 17);
        m_SectoRate = detail::ReadWord(pData + 21);
        result = TRUE;
    }
    // Runs after a rejected record too; the log then shows the values kept from before.
    Log();
    if (!result)
        PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "CMeasurementChannel::Decode: failed");
    return result;
}

UINT CMeasurementChannel::Encode(BYTE* pBuffer, UINT nSize) const
{
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Encode MeasurementChannel:");
    if (nSize < kRecordSize || pBuffer == nullptr) {
        MERLIN_ASSERT("nSize >= 23", false, "Buffer to small");
        PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "MeasurementChannel::Encode: failed");
        return 0;
    }
    pBuffer[0] = m_Number;
    detail::WriteFixedText(pBuffer + 1, m_ShortText, kShortTextWidth);
    detail::WriteFixedText(pBuffer + 5, m_LongText, kLongTextWidth);
    detail::WriteInt32(pBuffer + 17, m_Tasterfaktor);
    // Low byte first, and higher bits are dropped: 1000 (0x03E8) is sent as E8 03, while 70000
    // (0x11170) is sent as 70 11, which is 4464.
    pBuffer[21] = static_cast<BYTE>(m_SectoRate & 0xFF);
    pBuffer[22] = static_cast<BYTE>((m_SectoRate >> 8) & 0xFF);
    Log();
    return kRecordSize;
}

void CMeasurementChannel::Log() const
{
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    PROTOCOL_LOG_BLOCK(PROTOCOL_LEVEL_DETAIL);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Number: %d", m_Number);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "ShortText: %s", m_ShortText.GetString());
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "LongText: %s", m_LongText.GetString());
    // Logged as the raw integer, so a factor of 1.5 appears as 98304.
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Tasterfaktor: %d", m_Tasterfaktor);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "SectoRate: %d", m_SectoRate);
}

}  // namespace Merlin
