// Harrier::CAEConfiguration: the AE configuration of a Harrier module (command 0x11): active
// sensors, the hold function of the AE signal, the free envelope memory and the maximum data
// rates of the module's signals; 27 bytes when written, at least 26 when read.
// A plain value; used by one thread at a time; belongs to its caller.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

#include <array>

namespace Harrier {

class CAEConfiguration {
public:
    static constexpr UINT kEncodedSize = 27;
    static constexpr UINT kMinDecodedSize = 26;
    static constexpr UINT kByteFields = 22;

    explicit CAEConfiguration(const char* logID = nullptr);

    // Writes the 27 bytes; 0 (length 0) when the room is smaller or the hold time is above 2559.
    int Encode(BYTE* buffer, UINT bufferSize, UINT* length) const;
    // Reads at least 26 bytes (the Sinumerik tact only from 27); 1 with *length 26, else 0 and
    // the record unchanged.
    int Decode(const BYTE* data, UINT size, UINT* length);
    void Log() const;

    // Every field but the log ID.
    bool operator==(const CAEConfiguration& other) const;
    bool operator!=(const CAEConfiguration& other) const { return !(*this == other); }

    int GetSensor1Active() const { return m_Sensor1Active; }
    void SetSensor1Active(int on) { m_Sensor1Active = on; }
    int GetSensor2Active() const { return m_Sensor2Active; }
    void SetSensor2Active(int on) { m_Sensor2Active = on; }
    int GetSensor3Active() const { return m_Sensor3Active; }
    void SetSensor3Active(int on) { m_Sensor3Active = on; }
    int GetSensor4Active() const { return m_Sensor4Active; }
    void SetSensor4Active(int on) { m_Sensor4Active = on; }
    int GetEnablePositiveHold() const { return m_EnablePositiveHold; }
    void SetEnablePositiveHold(int on) { m_EnablePositiveHold = on; }
    int GetEnableNegativeHold() const { return m_EnableNegativeHold; }
    void SetEnableNegativeHold(int on) { m_EnableNegativeHold = on; }
    WORD GetHoldTime() const { return m_HoldTime; }
    void SetHoldTime(WORD time) { m_HoldTime = time; }
    WORD GetFreeEnvelopePages() const { return m_FreeEnvelopePages; }
    void SetFreeEnvelopePages(WORD pages) { m_FreeEnvelopePages = pages; }
    BYTE GetMaxAEDatarate() const { return m_Bytes[0]; }
    void SetMaxAEDatarate(BYTE value) { m_Bytes[0] = value; }
    BYTE GetMaxAEDatarateEx() const { return m_Bytes[1]; }
    void SetMaxAEDatarateEx(BYTE value) { m_Bytes[1] = value; }
    BYTE GetAEDatarateExType() const { return m_Bytes[2]; }
    void SetAEDatarateExType(BYTE value) { m_Bytes[2] = value; }
    BYTE GetMaxCrashDatarate() const { return m_Bytes[3]; }
    void SetMaxCrashDatarate(BYTE value) { m_Bytes[3] = value; }
    BYTE GetMaxProfibus1Datarate() const { return m_Bytes[4]; }
    void SetMaxProfibus1Datarate(BYTE value) { m_Bytes[4] = value; }
    BYTE GetMaxProfibus1DatarateEx() const { return m_Bytes[5]; }
    void SetMaxProfibus1DatarateEx(BYTE value) { m_Bytes[5] = value; }
    BYTE GetProfibus1DatarateExType() const { return m_Bytes[6]; }
    void SetProfibus1DatarateExType(BYTE value) { m_Bytes[6] = value; }
    BYTE GetMaxProfibus2Datarate() const { return m_Bytes[7]; }
    void SetMaxProfibus2Datarate(BYTE value) { m_Bytes[7] = value; }
    BYTE GetMaxProfibus2DatarateEx() const { return m_Bytes[8]; }
    void SetMaxProfibus2DatarateEx(BYTE value) { m_Bytes[8] = value; }
    BYTE GetProfibus2DatarateExType() const { return m_Bytes[9]; }
    void SetProfibus2DatarateExType(BYTE value) { m_Bytes[9] = value; }
    BYTE GetMaxProfibus3Datarate() const { return m_Bytes[10]; }
    void SetMaxProfibus3Datarate(BYTE value) { m_Bytes[10] = value; }
    BYTE GetMaxProfibus3DatarateEx() const { return m_Bytes[11]; }
    void SetMaxProfibus3DatarateEx(BYTE value) { m_Bytes[11] = value; }
    BYTE GetProfibus3DatarateExType() const { return m_Bytes[12]; }
    void SetProfibus3DatarateExType(BYTE value) { m_Bytes[12] = value; }
    BYTE GetMaxProfibus4Datarate() const { return m_Bytes[13]; }
    void SetMaxProfibus4Datarate(BYTE value) { m_Bytes[13] = value; }
    BYTE GetMaxProfibus4DatarateEx() const { return m_Bytes[14]; }
    void SetMaxProfibus4DatarateEx(BYTE value) { m_Bytes[14] = value; }
    BYTE GetProfibus4DatarateExType() const { return m_Bytes[15]; }
    void SetProfibus4DatarateExType(BYTE value) { m_Bytes[15] = value; }
    BYTE GetMaxVoltageDatarate() const { return m_Bytes[16]; }
    void SetMaxVoltageDatarate(BYTE value) { m_Bytes[16] = value; }
    BYTE GetMaxVoltageDatarateEx() const { return m_Bytes[17]; }
    void SetMaxVoltageDatarateEx(BYTE value) { m_Bytes[17] = value; }
    BYTE GetVoltageDatarateExType() const { return m_Bytes[18]; }
    void SetVoltageDatarateExType(BYTE value) { m_Bytes[18] = value; }
    BYTE GetMaxDiagnosisDatarate() const { return m_Bytes[19]; }
    void SetMaxDiagnosisDatarate(BYTE value) { m_Bytes[19] = value; }
    BYTE GetDiagnosisDatarateExType() const { return m_Bytes[20]; }
    void SetDiagnosisDatarateExType(BYTE value) { m_Bytes[20] = value; }
    // The data-rate bytes by their index 0..20 (maximum AE rate to diagnosis extended type, in
    // wire order); 0 for another index, which the setter ignores.
    BYTE GetDataRateByte(int index) const { return index >= 0 && index < 21 ? m_Bytes[static_cast<size_t>(index)] : 0; }
    void SetDataRateByte(int index, BYTE value)
    {
        if (index >= 0 && index < 21)
            m_Bytes[static_cast<size_t>(index)] = value;
    }
    BYTE GetSinumerikCommunicationTact() const { return m_Bytes[21]; }
    void SetSinumerikCommunicationTact(BYTE value) { m_Bytes[21] = value; }

private:
    CString m_LogID;
    int m_Sensor1Active = 0;
    int m_Sensor2Active = 0;
    int m_Sensor3Active = 0;
    int m_Sensor4Active = 0;
    int m_EnablePositiveHold = 0;
    int m_EnableNegativeHold = 0;
    WORD m_HoldTime = 0;
    WORD m_FreeEnvelopePages = 0;
    // The data-rate bytes from maxAEDatarate to the Sinumerik communication tact, in wire order.
    std::array<BYTE, kByteFields> m_Bytes{};
};

}  // namespace Harrier
