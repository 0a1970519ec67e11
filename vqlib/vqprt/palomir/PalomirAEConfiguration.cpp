/*
 * Converts the configuration between its fields and the fixed-size wire record, and logs it.
 * Encode and Decode share one set of offsets, so a change to the layout reaches both directions,
 * and both check the size before they touch a byte or a field.
 */
#include "vqlib/vqprt/palomir/PalomirAEConfiguration.h"

#include "vqlib/vqprt/palomir/PalomirLog.h"

#include <cstring>

namespace Palomir {

namespace {

// Offsets count from the start of the record, behind the telegram's header bytes.
constexpr UINT kFlagsOffset = 0;
constexpr UINT kMaxAEDatarateOffset = 3;
constexpr UINT kMaxCrashDatarateOffset = 4;
constexpr UINT kConfigurationAEOffset = 7;
constexpr UINT kConfigurationCrashOffset = 8;

}  // namespace

CAEConfiguration::CAEConfiguration(const char* name) : m_Name(name != nullptr ? name : "notSet") {}

// Copies the name as well, which assignment leaves alone, and hands the remaining fields to the
// assignment operator.
CAEConfiguration::CAEConfiguration(const CAEConfiguration& other) : m_Name(other.m_Name)
{
    *this = other;
}

// The target keeps its own name, so a long-lived object still logs under its own ID after taking
// over a received record. A new field must be added here, or copies lose it.
CAEConfiguration& CAEConfiguration::operator=(const CAEConfiguration& other)
{
    m_SensorFlags = other.m_SensorFlags;
    m_MaxAEDatarate = other.m_MaxAEDatarate;
    m_MaxCrashDatarate = other.m_MaxCrashDatarate;
    m_ConfigurationAE = other.m_ConfigurationAE;
    m_ConfigurationCrash = other.m_ConfigurationCrash;
    return *this;
}

int CAEConfiguration::Encode(BYTE* buffer, UINT bufferSize, UINT* length) const
{
    if (length != nullptr)
        *length = 0;
    // Tested before any write, so a failed call leaves the buffer untouched; a larger buffer is
    // accepted and only its first kRecordSize bytes are written.
    if (buffer == nullptr || bufferSize < kRecordSize) {
        PALOMIR_LOG_ID(PROTOCOL_LEVEL_ERROR, m_Name.GetString(),
                       "Palomir::CAEConfiguration::Encode() failed due invalid size");
        return 0;
    }
    // Clears the bytes that no field covers, so no old buffer content goes out.
    std::memset(buffer, 0, kRecordSize);
    // Low byte first: flags 0x0103 become 03 01.
    buffer[kFlagsOffset] = static_cast<BYTE>(m_SensorFlags & 0xFF);
    buffer[kFlagsOffset + 1] = static_cast<BYTE>(m_SensorFlags >> 8);
    buffer[kMaxAEDatarateOffset] = m_MaxAEDatarate;
    buffer[kMaxCrashDatarateOffset] = m_MaxCrashDatarate;
    buffer[kConfigurationAEOffset] = m_ConfigurationAE;
    buffer[kConfigurationCrashOffset] = m_ConfigurationCrash;
    if (length != nullptr)
        *length = kRecordSize;
    return 1;
}

int CAEConfiguration::Decode(const BYTE* data, UINT length, UINT* consumed)
{
    if (consumed != nullptr)
        *consumed = 0;
    // A failure leaves all fields as they were. Longer input is accepted, and the bytes behind the
    // record are left to the caller, who learns the size from *consumed.
    if (data == nullptr || length < kRecordSize) {
        PALOMIR_LOG_ID(PROTOCOL_LEVEL_WARNING, m_Name.GetString(),
                       "Palomir::CAEConfiguration::Decode() failed due invalid size");
        return 0;
    }
    // The reverse of Encode: 03 01 gives 0x0103, which means both sensors are active and bit 8 is
    // kept for the next Encode.
    m_SensorFlags = static_cast<WORD>(data[kFlagsOffset] | (data[kFlagsOffset + 1] << 8));
    m_MaxAEDatarate = data[kMaxAEDatarateOffset];
    m_MaxCrashDatarate = data[kMaxCrashDatarateOffset];
    m_ConfigurationAE = data[kConfigurationAEOffset];
    m_ConfigurationCrash = data[kConfigurationCrashOffset];
    if (consumed != nullptr)
        *consumed = kRecordSize;
    return 1;
}

void CAEConfiguration::Log() const
{
    // Skips the formatting work when the detail level is off.
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    const char* id = m_Name.GetString();
    PALOMIR_LOG_ID(PROTOCOL_LEVEL_DETAIL, id, "AEConfiguration");
    PROTOCOL_LOG_BLOCK(PROTOCOL_LEVEL_DETAIL);
    PALOMIR_LOG_ID(PROTOCOL_LEVEL_DETAIL, id, "Sensor1Active: %d", GetSensor1Active());
    PALOMIR_LOG_ID(PROTOCOL_LEVEL_DETAIL, id, "Sensor2Active: %d", GetSensor2Active());
    PALOMIR_LOG_ID(PROTOCOL_LEVEL_DETAIL, id, "MaxAEDatarate: %d", m_MaxAEDatarate);
    PALOMIR_LOG_ID(PROTOCOL_LEVEL_DETAIL, id, "MaxCrashDatarate: %d", m_MaxCrashDatarate);
    PALOMIR_LOG_ID(PROTOCOL_LEVEL_DETAIL, id, "ConfigurationAE: %d", m_ConfigurationAE);
    PALOMIR_LOG_ID(PROTOCOL_LEVEL_DETAIL, id, "ConfigurationCrash: %d", m_ConfigurationCrash);
}

}  // namespace Palomir
