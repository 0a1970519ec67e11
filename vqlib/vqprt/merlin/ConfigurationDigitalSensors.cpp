/*
 * Decodes the eight sensor entries and the life list behind them. CConfigurationDigitalSensors
 * checks the total size, then hands each CDigitalSensorConfiguration its own slice; the entry
 * decoder gets no length and relies on that check. One invalid entry makes the whole result FALSE
 * and keeps the life list empty, yet the entries' fields are still updated.
 */
#include "ConfigurationDigitalSensors.h"

#include "MerlinLog.h"
#include "vqlib/vqprt/merlin/internal/RecordBytes.h"

namespace Merlin {

// --- CDigitalSensorConfiguration -----------------------------------------------------------------

BOOL CDigitalSensorConfiguration::Decode(const BYTE* pData)
{
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Decode SensorConfig:");
    // Only null is caught here. The caller must guarantee 13 readable bytes: 4 of text, three
    // single bytes and 6 of text.
    if (pData == nullptr)
        return FALSE;
    m_Kurzbezeichnung = detail::ReadTerminatedText(pData, 4);
    m_Identifikation = pData[4];
    // One byte carries both colours. 0x42 gives identification colour 2 (eGruen) and
    // measured-value colour 0x40 (eMesswertRot), whose enumerators are defined unshifted to match
    // this mask.
    m_Identifikationsfarbe = pData[5] & 0x0F;
    m_Messwertfarbe = pData[5] & 0xF0;
    m_Freigabe = pData[6] != 0 ? 1 : 0;
    m_Messkopftyp = detail::ReadTerminatedText(pData + 7, 6);
    Log();
    // Validity is judged last, so an entry with identification 128 returns FALSE but has already
    // been stored and logged.
    return m_Identifikation < 128 ? TRUE : FALSE;
}

void CDigitalSensorConfiguration::Log() const
{
    // Colour bits without an enumerator, such as 3, are reported by the lookups below, and so only
    // when the detail level is on.
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    PROTOCOL_LOG_BLOCK(PROTOCOL_LEVEL_DETAIL);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Kurzbezeichnung: %s", m_Kurzbezeichnung.GetString());
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Identifikation: %d", m_Identifikation);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Identifikationsfarbe: %s",
                 GetIdentifikationsfarbeAsString(m_Identifikationsfarbe));
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Messwertfarbe: %s", GetMesswertfarbeAsString(m_Messwertfarbe));
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Freigabe: %d", m_Freigabe);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Messkopftyp: %s", m_Messkopftyp.GetString());
}

const char* CDigitalSensorConfiguration::GetIdentifikationsfarbeAsString(int value)
{
    switch (value) {
    case eWeiss:
        return "weiss";
    case eGrau:
        return "grau";
    case eGruen:
        return "gruen";
    case eRot:
        return "rot";
    default:
        MERLIN_ASSERT("FALSE", false, "Invalid enum value");
        return "invalid colour";
    }
}

const char* CDigitalSensorConfiguration::GetMesswertfarbeAsString(int value)
{
    switch (value) {
    case eMesswertKein:
        return "kein";
    case eMesswertGrau:
        return "grau";
    case eMesswertGruen:
        return "gruen";
    case eMesswertRot:
        return "rot";
    default:
        MERLIN_ASSERT("FALSE", false, "Invalid enum value");
        return "invalid color";
    }
}

// --- CConfigurationDigitalSensors ----------------------------------------------------------------

BOOL CConfigurationDigitalSensors::Decode(const BYTE* pData, UINT nSize)
{
    const bool enough = pData != nullptr && nSize >= kEntriesSize;
    if (!enough)
        MERLIN_ASSERT("nSize >= 104", false, "ConfigurationDigitalSensors: not enough bytes received!");
    else
        PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Decode ConfigurationDigitalSensors:");
    PROTOCOL_LOG_BLOCK(PROTOCOL_LEVEL_DETAIL);
    // Emptied before the size check can return, so a failed decode never leaves the life list of
    // an earlier record. The sensor entries, in contrast, keep their former values when the record
    // is too short.
    m_LifeList.RemoveAll();
    if (!enough) {
        PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "CConfigurationDigitalSensors::Decode() failed");
        return FALSE;
    }
    BOOL result = TRUE;
    // The loop goes on after an invalid entry, so all eight are stored and logged. Channel 7
    // starts at 7 * 13 = 91 and ends just before byte 104, where the life list begins.
    for (int i = 0; i < NUMBER_CHANNELS; ++i) {
        if (!m_Sensors[i].Decode(pData + i * CDigitalSensorConfiguration::kRecordSize))
            result = FALSE;
    }
    if (result && nSize > kEntriesSize) {
        PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "LifeList");
        PROTOCOL_LOG_BLOCK(PROTOCOL_LEVEL_DETAIL);
        // Every byte to the end is one entry. A record of 114 bytes gives ten entries, with a
        // warning at offsets 112 and 113, and these two are added like the others; exactly 104
        // bytes leave the list empty.
        for (UINT offset = kEntriesSize; offset < nSize; ++offset) {
            PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "%d", pData[offset]);
            if (offset >= kEntriesSize + kLifeListCapacity)
                PROTOCOL_LOG_FUNC(
                    PROTOCOL_LEVEL_WARNING,
                    "CConfigurationDigitalSensors::Decode: LifelistCount exceeds the eight entries (ignoring)");
            m_LifeList.Add(pData[offset]);
        }
    }
    if (!result)
        PROTOCOL_LOG_FUNC(PROTOCOL_LEVEL_WARNING, "CConfigurationDigitalSensors::Decode() failed");
    return result;
}

const CDigitalSensorConfiguration& CConfigurationDigitalSensors::GetDigitalSensorConfiguration(int Channel) const
{
    // Both -1 and 8 end here. The result refers to a member, so it lives as long as this object
    // and shows new values after the next Decode.
    if (Channel < 0 || Channel >= NUMBER_CHANNELS) {
        MERLIN_ASSERT("Channel < NUMBER_CHANNELS", false,
                      "GetDigitalSensorConfiguration Invalid channel --> returning Channel 0");
        return m_Sensors[0];
    }
    return m_Sensors[Channel];
}

}  // namespace Merlin
