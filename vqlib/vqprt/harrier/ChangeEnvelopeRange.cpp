/*
 * Encodes an envelope correction by letting the base class write the module state first and
 * appending its own block at the length the base reports; logging follows the same order.
 */
#include "vqlib/vqprt/harrier/ChangeEnvelopeRange.h"

#include "vqlib/vqprt/harrier/HarrierLog.h"

namespace Harrier {

namespace {

void PutDoubleWord(BYTE* buffer, DWORD value)
{
    // Shifting puts the low byte first whatever the host's byte order: 0x0102 becomes 02 01 00 00.
    for (int i = 0; i < 4; ++i)
        buffer[i] = static_cast<BYTE>((value >> (8 * i)) & 0xFF);
}

}  // namespace

CChangeEnvelopeRange::CChangeEnvelopeRange(const char* logID)
    : CModuleStateRequest(logID), m_LogName(LogIDOrDefault(logID))
{
}

int CChangeEnvelopeRange::Encode(BYTE* buffer, UINT* length) const
{
    *length = 0;
    if (m_LogName.IsEmpty())
        HARRIER_CHECK_LOG(m_LogName, "FALSE", "invalid ID");
    if (buffer == nullptr || m_ID == 255) {
        HARRIER_CHECK_LOG(m_LogName, "FALSE", "CChangeEnvelopeRange::Encode Buffer to small");
        return 0;
    }
    // The base reports into a local, so *length stays 0 when it refuses the module state.
    UINT stateLength = 0;
    if (CModuleStateRequest::Encode(buffer, &stateLength) == 0)
        return 0;
    BYTE* block = buffer + stateLength;
    block[0] = kBlockType;
    block[1] = kBlockLength;
    block[2] = m_ID;
    // The wire counts in 10 ms steps and the division drops the rest: 1234 ms goes out as 123.
    const DWORD start = m_StartTime / 10;
    PutDoubleWord(block + 3, start);
    // -1 must be caught before the cast, which would turn it into a huge time.
    PutDoubleWord(block + 7, m_EndTime == -1 ? start : static_cast<DWORD>(m_EndTime) / 10);
    *length = stateLength + kBlockLength;
    return 1;
}

void CChangeEnvelopeRange::Log() const
{
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogName, "CChangeEnvelopeRange");
    CLogBlockScope block(Base::g_pLogProtocols);
    CModuleStateRequest::Log();
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogName, "ID= %d", m_ID);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogName, "StartTime = %d ms", static_cast<int>(m_StartTime));
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogName, "EndTime = %d ms", m_EndTime);
}

}  // namespace Harrier
