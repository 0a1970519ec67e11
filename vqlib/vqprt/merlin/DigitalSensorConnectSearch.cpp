/*
 * Turns a sensor command into the three payload bytes that CMerlinProtocol places behind the four
 * leading bytes of its telegram. Range checks sit in the setters alone; Encode neither repeats
 * them nor fails over a value, only over the buffer. Encode ends in Log, which gets the action's
 * name from GetAktionAsString, as the protocol does when it logs a send.
 */
#include "DigitalSensorConnectSearch.h"

#include "MerlinLog.h"

namespace Merlin {

void CDigitalSensorConnectSearch::SetMesskanalnummer(BYTE n)
{
    if (n > 7)
        MERLIN_ASSERT("Messkanalnummer <= 7", false, "Invalid Messkanal");
    m_Messkanalnummer = n;
}

void CDigitalSensorConnectSearch::SetIdentifikation(BYTE id)
{
    if (id > 127)
        MERLIN_ASSERT("Identifikation <= 127", false, "Invalid ID");
    m_Identifikation = id;
}

UINT CDigitalSensorConnectSearch::Encode(BYTE* pBuffer, UINT nSize) const
{
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Encode DigitalSensorConnectSearch:");
    if (pBuffer == nullptr || nSize < kRecordSize)
        return 0;
    pBuffer[0] = m_Messkanalnummer;
    pBuffer[1] = m_Identifikation;
    // The enumerators are character codes, so one byte holds the whole action: eSearch goes out as
    // 0x53.
    pBuffer[2] = static_cast<BYTE>(m_Aktion & 0xFF);
    Log();
    return kRecordSize;
}

void CDigitalSensorConnectSearch::Log() const
{
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    PROTOCOL_LOG_BLOCK(PROTOCOL_LEVEL_DETAIL);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Messkanalnummer: %d", m_Messkanalnummer);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Identifikation: %d", m_Identifikation);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Aktion: %s", GetAktionAsString(m_Aktion));
}

const char* CDigitalSensorConnectSearch::GetAktionAsString(int aktion)
{
    switch (aktion) {
    case eConnect:
        return "Connect";
    case eReset:
        return "Reset";
    case eSearch:
        return "Search";
    default:
        MERLIN_ASSERT("FALSE", false, "Invalid enum value");
        return "invalid";
    }
}

}  // namespace Merlin
