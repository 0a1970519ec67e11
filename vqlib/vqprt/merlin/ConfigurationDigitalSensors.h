// Merlin::CDigitalSensorConfiguration and Merlin::CConfigurationDigitalSensors: the configuration
// of the eight digital sensors of the Merlin gauging module (command 0x11 / 2, read only): eight
// 13-byte entries (short name, identification, the colours of identification and measured
// value, enable flag, gauge-head type), sensor 0 first, then the life list of the sensor bus,
// one byte per entry (the device holds at most eight; more are kept with a warning).
// Plain values: any thread, owned by whoever holds them.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Collections.h"
#include "platform/core/Types.h"

namespace Merlin {

class CDigitalSensorConfiguration {
public:
    enum EIdentifikationsfarbe : int { eWeiss = 0, eGrau = 1, eGruen = 2, eRot = 4 };
    // The colour of the measured value, kept unshifted (high four bits of its byte).
    enum EMesswertfarbe : int { eMesswertKein = 0, eMesswertGrau = 0x10, eMesswertGruen = 0x20, eMesswertRot = 0x40 };
    static constexpr UINT kRecordSize = 13;

    CDigitalSensorConfiguration() = default;

    // Reads 13 bytes; TRUE when the identification is below 128 (the fields are taken anyway).
    BOOL Decode(const BYTE* pData);
    void Log() const;
    // The colours' texts; any other value is reported and gives "invalid colour" / "invalid color".
    static const char* GetIdentifikationsfarbeAsString(int value);
    static const char* GetMesswertfarbeAsString(int value);

    const CString& GetKurzbezeichnung() const { return m_Kurzbezeichnung; }
    BYTE GetIdentifikation() const { return m_Identifikation; }
    int GetIdentifikationsfarbe() const { return m_Identifikationsfarbe; }
    int GetMesswertfarbe() const { return m_Messwertfarbe; }
    int GetFreigabe() const { return m_Freigabe; }
    const CString& GetMesskopftyp() const { return m_Messkopftyp; }

private:
    CString m_Kurzbezeichnung;
    BYTE m_Identifikation = 0;
    int m_Identifikationsfarbe = eWeiss;  // low four bits of byte 5
    int m_Messwertfarbe = eMesswertKein;  // high four bits of byte 5, unshifted
    int m_Freigabe = 0;                   // 1 for any non-zero byte
    CString m_Messkopftyp;
};

class CConfigurationDigitalSensors {
public:
    static constexpr int NUMBER_CHANNELS = 8;
    // Bytes of the eight entries; the life list follows.
    static constexpr UINT kEntriesSize = NUMBER_CHANNELS * CDigitalSensorConfiguration::kRecordSize;
    // Life-list entries the device's record holds at most.
    static constexpr UINT kLifeListCapacity = 8;

    CConfigurationDigitalSensors() = default;

    // At least 104 bytes (else reported, FALSE). The life list is emptied first in every case
    // and filled from byte 104 on only when all eight entries are valid.
    BOOL Decode(const BYTE* pData, UINT nSize);
    // The entry of channel 0 to 7; another channel is reported and gives channel 0's.
    const CDigitalSensorConfiguration& GetDigitalSensorConfiguration(int Channel) const;
    const CByteArray& GetLifeList() const { return m_LifeList; }

private:
    CDigitalSensorConfiguration m_Sensors[NUMBER_CHANNELS];
    CByteArray m_LifeList;
};

}  // namespace Merlin
