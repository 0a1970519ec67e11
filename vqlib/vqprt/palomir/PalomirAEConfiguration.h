// Palomir::CAEConfiguration: the acoustic-emission configuration of the Palomir sensor module
// (which sensors are active, the maximum data rates, the configuration bytes of both channels)
// and its 10-byte wire form, the payload behind the four header bytes of a command-17 telegram
// with sub-code 0 to 3.
//
//   offset  0, 1   sensor flags, little-endian: bit 0 sensor 1, bit 1 sensor 2, others carried
//           3, 4   MaxAEDatarate, MaxCrashDatarate
//           7, 8   ConfigurationAE, ConfigurationCrash
//           other  0 when encoded, ignored when decoded
//
// A plain value: any thread, owned by whoever holds it. Assignment copies every field but the
// name (the log ID).
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

namespace Palomir {

class CAEConfiguration {
public:
    // Bytes of the wire form.
    static constexpr UINT kRecordSize = 10;

    explicit CAEConfiguration(const char* name = "notSet");
    CAEConfiguration(const CAEConfiguration& other);
    CAEConfiguration& operator=(const CAEConfiguration& other);
    ~CAEConfiguration() = default;

    // Writes the wire form into `buffer` (bufferSize bytes, at least kRecordSize): 1 with
    // *length 10; 0 with *length 0 when the buffer is missing or too small.
    int Encode(BYTE* buffer, UINT bufferSize, UINT* length) const;
    // Reads the first 10 bytes: 1 with *consumed 10; 0 with *consumed 0 when fewer are given.
    int Decode(const BYTE* data, UINT length, UINT* consumed);
    // The configuration at level "ProtocolDetail" under its name.
    void Log() const;

    const char* GetName() const { return m_Name; }
    WORD GetSensorFlags() const { return m_SensorFlags; }
    BOOL GetSensor1Active() const { return (m_SensorFlags & kSensor1) != 0 ? TRUE : FALSE; }
    BOOL GetSensor2Active() const { return (m_SensorFlags & kSensor2) != 0 ? TRUE : FALSE; }
    BYTE GetMaxAEDatarate() const { return m_MaxAEDatarate; }
    BYTE GetMaxCrashDatarate() const { return m_MaxCrashDatarate; }
    BYTE GetConfigurationAE() const { return m_ConfigurationAE; }
    BYTE GetConfigurationCrash() const { return m_ConfigurationCrash; }

    // Each sets or clears its own bit; the other bits stay.
    void SetSensor1Active(BOOL active) { SetFlag(kSensor1, active); }
    void SetSensor2Active(BOOL active) { SetFlag(kSensor2, active); }
    void SetMaxAEDatarate(BYTE value) { m_MaxAEDatarate = value; }
    void SetMaxCrashDatarate(BYTE value) { m_MaxCrashDatarate = value; }

private:
    static constexpr WORD kSensor1 = 0x0001;
    static constexpr WORD kSensor2 = 0x0002;

    void SetFlag(WORD flag, BOOL on)
    {
        m_SensorFlags = static_cast<WORD>(on ? (m_SensorFlags | flag) : (m_SensorFlags & ~flag));
    }

    CString m_Name;
    WORD m_SensorFlags = 0;
    BYTE m_MaxAEDatarate = 255;     // data-rate code
    BYTE m_MaxCrashDatarate = 255;  // data-rate code
    BYTE m_ConfigurationAE = 255;
    BYTE m_ConfigurationCrash = 255;
};

}  // namespace Palomir
