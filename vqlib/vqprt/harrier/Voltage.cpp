/*
 * Converts the voltage channel between its fields and a record of six fixed bytes followed by the
 * part that CSignalSource encodes and decodes. Encode refuses a record whose ID or enumerations
 * were never set, and fills in the length byte last. Decode takes the length byte as the extent of
 * the record and replaces the fields before it reads the signal-source part. The two text
 * functions serve Log and fall back to a fixed text for values outside their enumerations.
 */
#include "vqlib/vqprt/harrier/Voltage.h"

#include "vqlib/vqprt/harrier/HarrierLog.h"

#include <cstdint>

namespace Harrier {

CString VoltageOffsetRangeToString(VoltageOffsetRange value)
{
    switch (value) {
    case eUnknownVoltageOffsetRange:
        return "eUnknownVoltageOffsetRange";
    case eVoltageUpTo25:
        return "eUpTo25";
    case eVoltageUpTo66:
        return "eUpTo66";
    case eVoltageUpTo150:
        return "eUpTo150";
    case eVoltageUpTo200:
        return "eUpTo200";
    }
    // Reached only by a value outside the enumeration; the two bits that Decode keeps give 0 to 3,
    // which all have a case.
    HARRIER_CHECK_BOX("notSet", "FALSE", "Unknown Voltage Offset Range!");
    return "Unknown Voltage Offset Range!";
}

CString VoltageAmplificationToString(VoltageAmplification value)
{
    static const char* const names[] = {"e0To1_Volt", "e0To2Volt",  "e0To5Volt",  "e0To10Volt",
                                        "e_1To1Volt", "e_2To2Volt", "e_5To5Volt", "e_10To10Volt"};
    if (value == eUnknownVoltageAmplification)
        return "eUnknownVoltageAmplification";
    // The value is the index into names, so the table must keep the order of the enumeration:
    // e0To10Volt is 3 and names[3]. The test also stops decoded bytes above 7, which Decode stores
    // unchecked.
    if (value >= e0To1_Volt && value <= e_10To10Volt)
        return names[value];
    HARRIER_CHECK_BOX("notSet", "FALSE", "Unknown Voltage Amplification!");
    return "Unknown Voltage Amplification!";
}

CVoltage::CVoltage(const char* logID) : CSignalSource(logID), m_LogID(LogIDOrDefault(logID)) {}

int CVoltage::Encode(BYTE* buffer, UINT bufferSize, UINT* written) const
{
    *written = 0;
    // 255 is the value a new object starts with and means that no ID was assigned.
    if (m_ID == 255) {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "CVoltage::Encode: ID not set!");
        return 0;
    }
    if (buffer == nullptr || bufferSize < kHeaderSize) {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "CVoltage::Encode: buffer too small (pData=0x%X)!",
                          static_cast<unsigned>(reinterpret_cast<uintptr_t>(buffer)));
        return 0;
    }
    // Problems are collected so that one call logs them all; the buffer may then be partly filled,
    // but *written stays 0.
    bool ok = true;
    if (m_OffsetRange == eUnknownVoltageOffsetRange) {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "Invalid Voltage offset range!");
        ok = false;
    }
    if (m_Amplification == eUnknownVoltageAmplification) {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "Invalid Voltage amplification!");
        ok = false;
    }
    buffer[0] = kType;
    buffer[2] = m_ID;
    // Bits 0 and 1 hold the range, bit 2 the auto offset: eVoltageUpTo150 with auto offset gives 2
    // | 4 = 6.
    buffer[3] = static_cast<BYTE>((m_OffsetRange & 0x03) | (m_AutoOffset ? 0x04 : 0));
    buffer[4] = static_cast<BYTE>(m_Amplification & 0xFF);
    buffer[5] = m_Offset;
    UINT size = kHeaderSize;
    // Room for exactly 6 bytes is logged but does not fail the call: the record goes out as the
    // header alone, with length 6.
    if (bufferSize == kHeaderSize) {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "Not enough size for optional data!");
    } else {
        UINT partSize = 0;
        if (CSignalSource::Encode(buffer + kHeaderSize, bufferSize - kHeaderSize, &partSize) == 0) {
            HARRIER_CHECK_LOG(m_LogID, "FALSE", "CVoltage: CSignalSource::Encode() failed!");
            ok = false;
        }
        size += partSize;
    }
    // The length travels in one byte; a longer record is not sent with a wrapped length.
    if (size > 255) {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "record longer than 255 bytes");
        ok = false;
    }
    if (!ok)
        return 0;
    // Known only now, because the size includes the signal-source part.
    buffer[1] = static_cast<BYTE>(size);
    *written = size;
    return 1;
}

int CVoltage::Decode(const BYTE* data, UINT size, UINT* consumed)
{
    *consumed = 0;
    if (data == nullptr) {
        HARRIER_CHECK_LOG(m_LogID, "pData", "CVoltage::Decode: Null pointer!");
        return 0;
    }
    if (size < kHeaderSize) {
        HARRIER_LOG(PROTOCOL_LEVEL_WARNING, m_LogID, "CVoltage::Decode: not enough data (pData=0x%X)!",
                    static_cast<unsigned>(reinterpret_cast<uintptr_t>(data)));
        return 0;
    }
    if (data[0] != kType) {
        HARRIER_LOG(PROTOCOL_LEVEL_WARNING, m_LogID, "CVoltage::Decode: unknown type!");
        return 0;
    }
    const UINT length = data[1];
    if (length > size || length < kHeaderSize) {
        HARRIER_LOG(PROTOCOL_LEVEL_WARNING, m_LogID, "CVoltage::Decode: invalid message length!");
        return 0;
    }
    // From here on the record changes, so a failure in the signal-source part leaves the new
    // header fields in place.
    m_ID = data[2];
    m_OffsetRange = static_cast<VoltageOffsetRange>(data[3] & 0x03);
    m_AutoOffset = (data[3] & 0x04) != 0 ? TRUE : FALSE;
    m_Amplification = static_cast<VoltageAmplification>(data[4]);
    m_Offset = data[5];
    if (length == kHeaderSize) {
        // A header-only record has no supervisions, so those of an earlier Decode must not
        // survive.
        ClearSupervisions();
    } else {
        UINT used = 0;
        if (CSignalSource::Decode(data + kHeaderSize, length - kHeaderSize, &used) == 0) {
            HARRIER_LOG(PROTOCOL_LEVEL_WARNING, m_LogID, "CVoltage: CSignalSource::Decode() failed!");
            return 0;
        }
    }
    *consumed = length;
    return 1;
}

void CVoltage::Log() const
{
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "CVoltage");
    CLogBlockScope block(Base::g_pLogProtocols);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Voltage offset range = %s",
                 VoltageOffsetRangeToString(m_OffsetRange).GetString());
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Voltage auto offset = %s", m_AutoOffset ? "TRUE" : "FALSE");
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Voltage amplification = %s",
                 VoltageAmplificationToString(m_Amplification).GetString());
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Voltage offset = %d", m_Offset);
    CSignalSource::Log();
}

}  // namespace Harrier
