/*
 * Turns an acoustic-emission channel into a byte record and back, and writes its settings to the
 * protocol log. A record is a fixed header followed by the part that the base class encodes, with
 * the total length in the second byte. Encode refuses a channel whose ID or enumerated settings
 * are still unknown, so a new object has to be decoded or set up first. Decode checks the frame of
 * the record, then stores the fields while it reads them, so after a later failure the object may
 * hold part of the refused record.
 */
#include "vqlib/vqprt/harrier/AE.h"

#include "vqlib/vqprt/harrier/HarrierLog.h"

#include <iterator>
#include <type_traits>

namespace Harrier {

namespace {

// The value is the index into names, so a table must list its names in the order of the
// enumeration, from 0 and without gaps. The unknown value -1 is a legal state and is tested first,
// because it gets its name without an error; -2 or count itself reaches the check at the end.
CString NameOf(int value, const char* const* names, int count, const char* unknownName, const char* errorText)
{
    if (value == -1)
        return unknownName;
    if (value >= 0 && value < count)
        return names[value];
    HARRIER_CHECK_BOX("notSet", "FALSE", "%s", errorText);
    return errorText;
}

}  // namespace

CString AEOffsetRangeToString(AEOffsetRange value)
{
    static const char* const names[] = {"eUpTo25", "eUpTo66", "eUpTo150", "eUpTo200"};
    return NameOf(value, names, static_cast<int>(std::size(names)), "eUnknownAEOffsetRange", "Unknown AE Offset Range");
}

CString AEInputToString(AEInput value)
{
    static const char* const names[] = {"eS1", "eS2", "eS3", "eS4"};
    return NameOf(value, names, static_cast<int>(std::size(names)), "eUnknownAEInput", "Unknown AE Input");
}

CString AESignalSmoothingToString(AESignalSmoothing value)
{
    static const char* const names[] = {"e3Hz", "e10Hz", "e30Hz", "e100Hz", "e300Hz"};
    return NameOf(value, names, static_cast<int>(std::size(names)), "eUnknownAESignalSmoothing",
                  "Unknown AE Signal Smoothing");
}

CString AEFrequencyRangeToString(AEFrequencyRange value)
{
    static const char* const names[] = {"eLow", "eMiddleLow", "eMiddleHigh", "eHigh"};
    return NameOf(value, names, static_cast<int>(std::size(names)), "eUnknownAEFrequencyRange",
                  "Unknown AE Frequency Range");
}

CString CrashAmplificationToString(CrashAmplification value)
{
    // The codes count steps of 5 dB, so code 3 is e15dB. Decode's limit of 7 is the last index
    // here and has to grow with the table.
    static const char* const names[] = {"e0dB", "e5dB", "e10dB", "e15dB", "e20dB", "e25dB", "e30dB", "e35dB"};
    return NameOf(value, names, static_cast<int>(std::size(names)), "eUnknownCrashAmplification",
                  "Unknown Crash Amplification");
}

CAE::CAE(const char* logID) : CSignalSource(logID), m_LogID(LogIDOrDefault(logID)) {}

int CAE::Encode(BYTE* buffer, UINT bufferSize, UINT* written) const
{
    *written = 0;
    // These cases are refused before a byte is written. 255 is the ID of a new object, so a
    // channel without an assigned ID is not encoded.
    if (buffer == nullptr || bufferSize < kHeaderSize || m_ID == 255)
        return 0;
    bool ok = true;
    buffer[0] = kType;
    // The length stays 0 until the record is complete. Decode refuses a length below the header
    // size, so an abandoned record is not taken for a whole one.
    buffer[1] = 0;
    buffer[2] = m_ID;
    // An unknown setting clears ok without returning, so one call logs each setting that is
    // invalid. The test is needed because the mask below turns -1 into 3, the code of eUpTo200.
    if (m_AEOffsetRange == eUnknownAEOffsetRange) {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "invalid AEOffsetRange");
        ok = false;
    }
    // Bits 0 and 1 carry the range and bit 2 the automatic offset: eUpTo150 with automatic offset
    // gives 2 | 4 = 6.
    buffer[3] = static_cast<BYTE>((m_AEOffsetRange & 0x03) | (m_AEAutoOffset ? 0x04 : 0));
    if (m_AEInput == eUnknownAEInput) {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "invalid AEInput");
        ok = false;
    }
    buffer[4] = static_cast<BYTE>(m_AEInput);
    if (m_AESignalSmoothing == eUnknownAESignalSmoothing) {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "invalid AESignalSmoothing");
        ok = false;
    }
    buffer[5] = static_cast<BYTE>(m_AESignalSmoothing);
    if (m_FrequencyRange == eUnknownAEFrequencyRange) {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "invalid FrequencyRange");
        ok = false;
    }
    buffer[6] = static_cast<BYTE>(m_FrequencyRange);
    buffer[7] = m_AEAmplification;
    buffer[8] = m_AEOffset;
    if (m_CrashAmplification == eUnknownCrashAmplification) {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "invalid CrashAmplification");
        ok = false;
    }
    buffer[9] = static_cast<BYTE>(m_CrashAmplification);
    buffer[10] = m_CrashOffset;
    buffer[11] = m_CrashLimit;
    UINT size = kHeaderSize;
    if (ok && bufferSize > kHeaderSize) {
        UINT partSize = 0;
        // The base class is given only the room behind the header, and its size is added to the 12
        // bytes already filled.
        ok = CSignalSource::Encode(buffer + kHeaderSize, bufferSize - kHeaderSize, &partSize) != 0;
        size += partSize;
    }
    // The length travels in one byte.
    if (ok && size > 255) {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "record longer than 255 bytes");
        ok = false;
    }
    if (!ok) {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "CAE::Encode failed");
        buffer[1] = 0;
        return 0;
    }
    // The limit above keeps this cast exact; a size of 256 would become 0.
    buffer[1] = static_cast<BYTE>(size);
    *written = size;
    return 1;
}

int CAE::Decode(const BYTE* data, UINT size, UINT* consumed)
{
    *consumed = 0;
    // The record and its length byte must lie within the data given.
    if (data == nullptr || size < kHeaderSize || data[0] != kType || data[1] < kHeaderSize || data[1] > size) {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "CAE::Decode: invalid type");
        return 0;
    }
    // From here on the length byte bounds the reading, not size, so bytes behind the record stay
    // untouched. With size 40 and a length byte of 20, the base class gets 8 bytes and consumed
    // becomes 20.
    const UINT length = data[1];
    bool ok = true;
    m_ID = data[2];
    // Two bits give only 0 to 3, which are all defined ranges, so no limit check is needed here.
    m_AEOffsetRange = static_cast<AEOffsetRange>(data[3] & 0x03);
    m_AEAutoOffset = (data[3] & 0x04) != 0 ? TRUE : FALSE;
    // Stores a code up to maximum, or -1 for a larger one, and lets the reading go on so that each
    // bad field is logged. The reference is removed from the type because the casts need the plain
    // enumeration.
    auto take = [&](BYTE value, int maximum, auto& member, const char* warning) {
        using Enum = std::remove_reference_t<decltype(member)>;
        if (value > maximum) {
            member = static_cast<Enum>(-1);
            HARRIER_LOG(PROTOCOL_LEVEL_WARNING, m_LogID, "%s", warning);
            ok = false;
        } else {
            member = static_cast<Enum>(value);
        }
    };
    take(data[4], 3, m_AEInput, "Invalid Input");
    take(data[5], 4, m_AESignalSmoothing, "Invalid SignalSmoothing");
    take(data[6], 3, m_FrequencyRange, "Invalid FrequencyRange");
    m_AEAmplification = data[7];
    m_AEOffset = data[8];
    take(data[9], 7, m_CrashAmplification, "Invalid CrashAmplification");
    m_CrashOffset = data[10];
    m_CrashLimit = data[11];
    if (ok && length > kHeaderSize) {
        UINT used = 0;
        ok = CSignalSource::Decode(data + kHeaderSize, length - kHeaderSize, &used) != 0;
    } else if (ok) {
        // A record of only the header has no signal-source part, so supervisions from an earlier
        // use of the object must not survive.
        ClearSupervisions();
    }
    if (!ok) {
        HARRIER_LOG(PROTOCOL_LEVEL_WARNING, m_LogID, "CAE::Decode failed");
        return 0;
    }
    *consumed = length;
    return 1;
}

void CAE::Log() const
{
    // Leaving early saves building the name strings when the detail level is off.
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "CAE");
    CLogBlockScope block(Base::g_pLogProtocols);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "ID = %d", m_ID);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "AEOffsetRange = %s", AEOffsetRangeToString(m_AEOffsetRange).GetString());
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "AEAutoOffset = %d", m_AEAutoOffset);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "AEInput = %s", AEInputToString(m_AEInput).GetString());
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "AESignalSmoothing = %s",
                 AESignalSmoothingToString(m_AESignalSmoothing).GetString());
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "FrequencyRange= %s", AEFrequencyRangeToString(m_FrequencyRange).GetString());
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "AEAmplification= %d", m_AEAmplification);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "AEOffset= %d", m_AEOffset);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "CrashAmplification = %s",
                 CrashAmplificationToString(m_CrashAmplification).GetString());
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "CrashOffset = %d", m_CrashOffset);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "CrashLimit = %d", m_CrashLimit);
    CSignalSource::Log();
}

}  // namespace Harrier
