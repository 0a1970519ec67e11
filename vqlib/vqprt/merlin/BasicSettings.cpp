/*
 * Turns the fixed-size settings record into fields and writes them as text to the detail log.
 * Decode checks the input, stores the bytes and then calls Log, which uses the static text
 * lookups. Operating mode and display unit are stored as received, even without a matching
 * enumerator; only the lookups report such a value.
 */
#include "BasicSettings.h"

#include "MerlinLog.h"
#include "vqlib/vqprt/merlin/internal/RecordBytes.h"

namespace Merlin {

BOOL CBasicSettings::Decode(const BYTE* pData, UINT nSize)
{
    // The size result is kept instead of returning at once, so the time-base check below still
    // runs on a record of the wrong size. Ten bytes with byte 4 = 3 give both reports, and then
    // FALSE.
    const bool sizeOk = nSize == kRecordSize && pData != nullptr;
    if (!sizeOk)
        MERLIN_ASSERT("nSize == 23", false, "CBasicSettings::Decode: invalid size");
    // The null and length tests guard the read of byte 4, because a short record also gets this
    // far.
    if (pData != nullptr && nSize > 4 && pData[4] > 1)
        MERLIN_ASSERT("pData[4] <= 1", false, "Invalid Zeitbasis");
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Decode BasicSettings:");
    if (!sizeOk)
        return FALSE;
    m_Geraeteadresse = pData[0];
    m_Profibusadresse = pData[1];
    m_CAN_Adresse = pData[2];
    m_Betriebsart = pData[3];
    // Any non-zero byte becomes ms_10, for instance 7, so the field can only hold one of the two
    // enumerators.
    m_Zeitbasis = pData[4] != 0 ? ms_10 : ms_100;
    m_Anzeigeeinheit = pData[5];
    m_BitMaskeMesskanaele = detail::ReadWord(pData + 6);
    m_BitMaskeGrenzwerte = detail::ReadWord(pData + 8);
    m_BitMaskeSequenzen = detail::ReadWord(pData + 10);
    Log();
    return TRUE;
}

void CBasicSettings::Log() const
{
    // Leaving here also skips the text lookups, so an unknown mode or unit from Decode is reported
    // only while the detail level is on.
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    PROTOCOL_LOG_BLOCK(PROTOCOL_LEVEL_DETAIL);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Geraeteadresse: %d", m_Geraeteadresse);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Profibusadresse: %d", m_Profibusadresse);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "CAN_Adresse: %d", m_CAN_Adresse);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Betriebsart: %s", GetBetriebsartAsString(m_Betriebsart));
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Zeitbasis: %s", GetZeitbasisAsString(m_Zeitbasis));
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Anzeigeeinheit: %s", GetAnzeigeeinheitAsString(m_Anzeigeeinheit));
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "BitMaskeMesskanaele: 0x%.4X", m_BitMaskeMesskanaele);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "BitMaskeGrenzwerte: 0x%.4X", m_BitMaskeGrenzwerte);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "BitMaskeSequenzen: 0x%.4X", m_BitMaskeSequenzen);
}

// Takes an int because the mode is a raw byte from the record: 3 is stored by Decode and ends in
// the default branch here.
const char* CBasicSettings::GetBetriebsartAsString(int value)
{
    switch (value) {
    case eStandby:
        return "Standby";
    case eHandbetrieb:
        return "Handbetrieb";
    case eAutomatikbetrieb:
        return "Automatikbetrieb";
    default:
        MERLIN_ASSERT("FALSE", false, "Invalid enum value");
        return "invalid";
    }
}

const char* CBasicSettings::GetZeitbasisAsString(int value)
{
    switch (value) {
    case ms_100:
        return "ms_100";
    case ms_10:
        return "ms_10";
    default:
        MERLIN_ASSERT("FALSE", false, "Invalid enum value");
        return "invalid";
    }
}

const char* CBasicSettings::GetAnzeigeeinheitAsString(int value)
{
    switch (value) {
    case mm_4:
        return "mm_4";
    case um_1:
        return "um_1";
    case um_2:
        return "um_2";
    case Inch_5:
        return "Inch_5";
    case Inch_6:
        return "Inch_6";
    case mInch_3:
        return "mInch_3";
    default:
        MERLIN_ASSERT("FALSE", false, "Invalid enum value");
        return "invalid";
    }
}

}  // namespace Merlin
