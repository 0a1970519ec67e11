/*
 * Holds a sensor action and encodes it into its four command bytes. The setters report a channel
 * or identification out of range but keep it, and Encode doesn't check again, so such a value is
 * written as it stands.
 */
#include "DigitalSensorAction.h"

#include "MerlinLog.h"

namespace Merlin {

void CDigitalSensorAction::SetMesskanalnummer(BYTE n)
{
    if (n > 7)
        MERLIN_ASSERT("Messkanal <= 7", false, "Invalid Messkanal");
    m_Messkanalnummer = n;
}

void CDigitalSensorAction::SetIdentifikation(BYTE id)
{
    if (id > 127)
        MERLIN_ASSERT("Identifikation <= 127", false, "Invalid ID");
    m_Identifikation = id;
}

UINT CDigitalSensorAction::Encode(BYTE* pBuffer, UINT nSize) const
{
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Encode DigitalSensorAction:");
    // Rejected before anything is written, so a small buffer stays untouched. In a larger one, the
    // bytes from index 4 on are left as they were.
    if (pBuffer == nullptr || nSize < kRecordSize)
        return 0;
    pBuffer[0] = m_Messkanalnummer;
    pBuffer[1] = m_Identifikation;
    pBuffer[2] = m_Aktionsnummer;
    // The enumerators are character codes that fit one byte, so the mask loses nothing: eStart is
    // written as 'S', 0x53.
    pBuffer[3] = static_cast<BYTE>(m_Aktion & 0xFF);
    Log();
    return kRecordSize;
}

void CDigitalSensorAction::Log() const
{
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    PROTOCOL_LOG_BLOCK(PROTOCOL_LEVEL_DETAIL);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Messkanalnummer: %d", m_Messkanalnummer);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Identifikation: %d", m_Identifikation);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Aktionsnummer: %d", m_Aktionsnummer);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Aktion: %s", GetAktionAsString(m_Aktion));
}

const char* CDigitalSensorAction::GetAktionAsString(int aktion)
{
    switch (aktion) {
    case eReset:
        return "Reset";
    case eStart:
        return "Start";
    default:
        MERLIN_ASSERT("FALSE", false, "Invalid enum value");
        return "invalid";
    }
}

}  // namespace Merlin
