/*
 * Converts a parameter set between its fields and the fixed record sent to the module, and writes
 * it to the log. Encode and Decode share one table of offsets, so both directions agree on the
 * layout, and both accept only the known inputs and frequency ranges. A newly built set holds
 * undefined values for these two and cannot be encoded until they are set, decoded or assigned.
 */
#include "vqlib/vqprt/palomir/PalomirSet.h"

#include "vqlib/vqprt/palomir/PalomirLog.h"

#include <cstring>

namespace Palomir {

namespace {

// Offsets in the wire form.
constexpr UINT kSetNumberOffset = 0;
constexpr UINT kInputOffset = 3;
constexpr UINT kFrequencyRangeOffset = 5;
constexpr UINT kAEAmplificationOffset = 6;
constexpr UINT kAEOffsetOffset = 7;
constexpr UINT kCrashAmplificationOffset = 15;
constexpr BYTE kReserved = 0xFF;

}  // namespace

CSet::CSet(const char* name) : m_Name(name != nullptr ? name : "notSet") {}

// Takes over the name here and leaves the values to the assignment, so the list of value fields
// exists once.
CSet::CSet(const CSet& other) : m_Name(other.m_Name)
{
    *this = other;
}

// A new value field must be added here too, or copies would silently keep its default.
CSet& CSet::operator=(const CSet& other)
{
    m_SetNumber = other.m_SetNumber;
    m_Input = other.m_Input;
    m_FrequencyRange = other.m_FrequencyRange;
    m_AEAmplification = other.m_AEAmplification;
    m_AEOffset = other.m_AEOffset;
    m_CrashAmplification = other.m_CrashAmplification;
    return *this;
}

int CSet::Encode(BYTE* buffer, UINT bufferSize, UINT* length) const
{
    if (length != nullptr)
        *length = 0;
    if (buffer == nullptr || bufferSize < kRecordSize) {
        PALOMIR_LOG_ID(PROTOCOL_LEVEL_ERROR, m_Name.GetString(), "Palomir::CSet::Encode() Buffer to small");
        return 0;
    }
    // Fills the whole record first, so offsets 1, 2, 4, 8 to 14, 16 and 17, which no field writes,
    // go out as 0xFF.
    std::memset(buffer, kReserved, kRecordSize);
    buffer[kSetNumberOffset] = m_SetNumber;
    buffer[kAEAmplificationOffset] = m_AEAmplification;
    buffer[kAEOffsetOffset] = m_AEOffset;
    buffer[kCrashAmplificationOffset] = m_CrashAmplification;
    bool failed = false;
    // Undefined is -1 and would become 0xFF in a byte, the same as a reserved one, so it is
    // refused instead. The buffer has been overwritten by then; only the result tells whether it
    // holds a usable record.
    if (m_Input == eS1 || m_Input == eS2)
        buffer[kInputOffset] = static_cast<BYTE>(m_Input);
    else
        failed = true;
    if (m_FrequencyRange == eMiddleLow || m_FrequencyRange == eMiddleHigh)
        buffer[kFrequencyRangeOffset] = static_cast<BYTE>(m_FrequencyRange);
    else
        failed = true;
    if (failed) {
        PALOMIR_LOG_ID(PROTOCOL_LEVEL_ERROR, m_Name.GetString(), "Palomir::CSet::Encode() failed");
        return 0;
    }
    if (length != nullptr)
        *length = kRecordSize;
    return 1;
}

int CSet::Decode(const BYTE* data, UINT length, UINT* consumed)
{
    if (consumed != nullptr)
        *consumed = 0;
    // Too little data leaves the fields as they were, unlike an unknown value further down. Longer
    // data is accepted, and *consumed still says 18.
    if (data == nullptr || length < kRecordSize) {
        PALOMIR_LOG_ID(PROTOCOL_LEVEL_WARNING, m_Name.GetString(), "Palomir::CSet::Decode() Buffer to small");
        return 0;
    }
    bool failed = false;
    // Fields are written straight into the object, before the outcome is known. A record with 3,
    // 1, 2, 10, 20 and 30 at offsets 0, 3, 5, 6, 7 and 15 gives set 3, S2, MiddleHigh,
    // amplification 10, offset 20 and crash amplification 30.
    m_SetNumber = data[kSetNumberOffset];
    switch (data[kInputOffset]) {
    case eS1:
    case eS2:
        m_Input = data[kInputOffset];
        break;
    default:
        m_Input = eUndefinedInput;
        failed = true;
        break;
    }
    switch (data[kFrequencyRangeOffset]) {
    case eMiddleLow:
    case eMiddleHigh:
        m_FrequencyRange = data[kFrequencyRangeOffset];
        break;
    default:
        m_FrequencyRange = eUnknownAEFrequencyRange;
        failed = true;
        break;
    }
    m_AEAmplification = data[kAEAmplificationOffset];
    m_AEOffset = data[kAEOffsetOffset];
    m_CrashAmplification = data[kCrashAmplificationOffset];
    if (failed) {
        PALOMIR_LOG_ID(PROTOCOL_LEVEL_WARNING, m_Name.GetString(), "Palomir::CSet::Decode() failed");
        return 0;
    }
    if (consumed != nullptr)
        *consumed = kRecordSize;
    return 1;
}

void CSet::Log() const
{
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    const char* id = m_Name.GetString();
    PALOMIR_LOG_ID(PROTOCOL_LEVEL_DETAIL, id, "Palomir Set");
    PROTOCOL_LOG_BLOCK(PROTOCOL_LEVEL_DETAIL);
    PALOMIR_LOG_ID(PROTOCOL_LEVEL_DETAIL, id, "Set: %d", m_SetNumber);
    PALOMIR_LOG_ID(PROTOCOL_LEVEL_DETAIL, id, "Input: %s", InputToString(m_Input));
    PALOMIR_LOG_ID(PROTOCOL_LEVEL_DETAIL, id, "FrequencyRange: %s", FrequencyRangeToString(m_FrequencyRange));
    PALOMIR_LOG_ID(PROTOCOL_LEVEL_DETAIL, id, "AE amplification: %d", m_AEAmplification);
    PALOMIR_LOG_ID(PROTOCOL_LEVEL_DETAIL, id, "AE offset: %d", m_AEOffset);
    PALOMIR_LOG_ID(PROTOCOL_LEVEL_DETAIL, id, "Crash amplification: %d", m_CrashAmplification);
}

const char* CSet::InputToString(int input)
{
    switch (input) {
    case eS1:
        return "S1";
    case eS2:
        return "S2";
    // SetInput does not check its argument, so this covers more than -1.
    default:
        return "UndefinedInput";
    }
}

const char* CSet::FrequencyRangeToString(int frequencyRange)
{
    switch (frequencyRange) {
    case eMiddleLow:
        return "MiddleLow";
    case eMiddleHigh:
        return "MiddleHigh";
    default:
        return "UnknownAEFrequencyRange";
    }
}

}  // namespace Palomir
