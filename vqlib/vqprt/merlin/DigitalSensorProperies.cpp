/*
 * Converts the properties of a digital sensor between their members and a fixed 33-byte record, in
 * both directions with the same offsets. Decode fills the members from a received record; Encode
 * checks the members and writes them for CMerlinProtocol to send. The setters check no text length
 * or identification, so Encode is where an unfit value is caught. Both log the members through
 * Log.
 */
#include "DigitalSensorProperies.h"

#include "MerlinLog.h"
#include "vqlib/vqprt/merlin/internal/RecordBytes.h"

namespace Merlin {

BOOL CDigitalSensorProperies::Decode(const BYTE* pData, UINT nSize)
{
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Decode DigitalSensorProperies:");
    if (nSize != kRecordSize || pData == nullptr) {
        MERLIN_ASSERT("nSize == 33", false, "CDigitalSensorProperies wrong size");
        PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "CDigitalSensorProperies::Decode failed");
        return FALSE;
    }
    // Offsets of the record: short name 0 to 3, identification 4, a byte 5 that is not read,
    // enable flag 6, gauge-head type 7 to 12, software version 13 to 28, status 29 to 32.
    m_Kurzbezeichnung = detail::ReadTerminatedText(pData, kKurzbezeichnungWidth);
    if (pData[4] >= 128)
        MERLIN_ASSERT("pData[4] < 128", false, "Invalid Identifikation");
    m_Identifikation = pData[4];
    // Any nonzero byte counts as enabled, so the member holds just 0 or 1 after decoding.
    m_Freigabe = pData[6] != 0 ? 1 : 0;
    m_Messkopftyp = detail::ReadTerminatedText(pData + 7, kMesskopftypWidth);
    m_Softwareversion = detail::ReadTerminatedText(pData + 13, kSoftwareversionWidth);
    for (int i = 0; i < 4; ++i)
        m_Status[i] = pData[29 + i];
    Log();
    // Tested again only after all members are stored and logged, so the log shows the rejected
    // record in full.
    if (m_Identifikation >= 128) {
        PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "CDigitalSensorProperies::Decode failed");
        return FALSE;
    }
    return TRUE;
}

UINT CDigitalSensorProperies::Encode(BYTE* pBuffer, UINT nSize) const
{
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Encode DigitalSensorProperies:");
    if (nSize < kRecordSize || pBuffer == nullptr) {
        MERLIN_ASSERT("nSize >= 33", false, "CDigitalSensorProperies::Encode: Buffer to small");
        PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "CDigitalSensorProperies::Encode: failed");
        return 0;
    }
    // A failed check clears this flag instead of returning, so one call reports every unfit field.
    // The buffer is then partly filled, and the return value 0 tells the caller to discard it.
    bool ok = true;
    // A text may fill its field completely: 4 characters pass here, 5 fail.
    if (m_Kurzbezeichnung.GetLength() > kKurzbezeichnungWidth) {
        MERLIN_ASSERT("m_Kurzbezeichnung.GetLength() <= 4", false, "Kurzbezeichnung zu lang");
        ok = false;
    } else {
        detail::WriteTerminatedText(pBuffer, m_Kurzbezeichnung, kKurzbezeichnungWidth);
    }
    if (m_Identifikation >= 128) {
        MERLIN_ASSERT("m_Identifikation < 128", false, "Invalid Identifikation");
        ok = false;
    } else {
        pBuffer[4] = m_Identifikation;
    }
    pBuffer[5] = 0;
    // Only the value 1 is sent as enabled; a 2 set through SetFreigabe goes out as 0.
    pBuffer[6] = m_Freigabe == 1 ? 1 : 0;
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Freigabe: %d", m_Freigabe);
    if (m_Messkopftyp.GetLength() > kMesskopftypWidth) {
        MERLIN_ASSERT("m_Messkopftyp.GetLength() <= 6", false, "m_Messkopftyp to long");
        ok = false;
    } else {
        detail::WriteTerminatedText(pBuffer + 7, m_Messkopftyp, kMesskopftypWidth);
    }
    if (m_Softwareversion.GetLength() > kSoftwareversionWidth) {
        MERLIN_ASSERT("m_Softwareversion.GetLength() <= 16", false, "Softwareversion to long");
        ok = false;
    } else {
        detail::WriteTerminatedText(pBuffer + 13, m_Softwareversion, kSoftwareversionWidth);
    }
    for (int i = 0; i < 4; ++i)
        pBuffer[29 + i] = m_Status[i];
    Log();
    if (!ok) {
        PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "CDigitalSensorProperies::Encode: failed");
        return 0;
    }
    return kRecordSize;
}

void CDigitalSensorProperies::Log() const
{
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    PROTOCOL_LOG_BLOCK(PROTOCOL_LEVEL_DETAIL);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Kurzbezeichnung: %s", m_Kurzbezeichnung.GetString());
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Identifikation: %d", m_Identifikation);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Messkopftyp: %s", m_Messkopftyp.GetString());
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Softwareversion: %s", m_Softwareversion.GetString());
    for (int i = 0; i < 4; ++i)
        PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Status%d: %d", i + 1, m_Status[i]);
}

}  // namespace Merlin
