/*
 * Turns a Profibus channel into its byte record and back, and prints it to the protocol log. The
 * setters store values unchecked, so ranges are tested on conversion: Encode refuses a bad field
 * before it writes a byte, while Decode stores fields as it goes and can fail with some of them
 * already changed. Both handle the first 12 bytes here and leave the rest to CSignalSource, whose
 * part counts towards the single length byte. Both return 1 or 0, and the reported byte count
 * stays 0 on failure.
 */
#include "vqlib/vqprt/harrier/Profibus.h"

#include "vqlib/vqprt/harrier/HarrierLog.h"

namespace Harrier {

namespace {

constexpr BYTE kMaxSignalSource = 8;
// The port bound depends on the direction: Encode accepts 0 to 10, Decode 0 to 11.
constexpr BYTE kMaxEncodedOutputPort = 10;
constexpr BYTE kMaxDecodedOutputPort = 11;

}  // namespace

// The texts leave out the Profibus part of the enumerator names. A value outside the enumeration,
// possible through a cast, falls out of the switch into the check and still yields a printable
// text.
CString ProfibusOffsetRangeToString(ProfibusOffsetRange value)
{
    switch (value) {
    case eUnknownOffsetRange:
        return "eUnknownOffsetRange";
    case eProfibusUpTo25:
        return "eUpTo25";
    case eProfibusUpTo66:
        return "eUpTo66";
    case eProfibusUpTo150:
        return "eUpTo150";
    case eProfibusUpTo200:
        return "eUpTo200";
    }
    HARRIER_CHECK_BOX("notSet", "FALSE", "invalid range");
    return "invalid range";
}

CString FilterTypeToString(FilterType value)
{
    switch (value) {
    case eUnknownFilterType:
        return "eUnknownFilterType";
    case eBlockFilter:
        return "eBlockFilter";
    case eLowPassFilter:
        return "eLowPassFilter";
    }
    HARRIER_CHECK_BOX("notSet", "FALSE", "invalid type");
    return "undefined type";
}

CString SignalSourceTypeToString(SignalSourceType value)
{
    switch (value) {
    case eUnknownSignalSourceType:
        return "eUnknownSignalSourceType";
    case eNotSpecified:
        return "eNotSpecified";
    case eTorque:
        return "eTorque";
    case eRealPower:
        return "eRealPower";
    case eActualCurrentValue:
        return "eActualCurrentValue";
    }
    HARRIER_CHECK_BOX("notSet", "FALSE", "invalid type");
    return "undefined type";
}

CProfibus::CProfibus(const char* logID) : CSignalSource(logID), m_LogID(LogIDOrDefault(logID)) {}

int CProfibus::Encode(BYTE* buffer, UINT bufferSize, UINT* written) const
{
    *written = 0;
    if (buffer == nullptr || bufferSize < kHeaderSize) {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "not enough data for encode");
        return 0;
    }
    // Failed tests are collected instead of returned at once, so one call reports each field that
    // fails here.
    bool ok = true;
    auto refuse = [&](const char* text) {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "%s", text);
        ok = false;
    };
    // The unknown range is -1, and -1 & 0x03 is 3, so without this test it would go out as
    // eProfibusUpTo200.
    if (m_OffsetRange == eUnknownOffsetRange)
        refuse("Invalid offset range!");
    if (m_SignalSourceType < eNotSpecified || m_SignalSourceType > eActualCurrentValue)
        refuse("invalid SignalSourceType");
    if (m_FilterType != eBlockFilter && m_FilterType != eLowPassFilter)
        refuse("invalid FilterType");
    // The top bit of the 16-bit time field carries the filter type, which leaves 0 to 32767 for
    // the time itself.
    if ((m_msFilterTimeConstant & 0x8000) != 0)
        refuse("m_msFilterTimeConstant out of range");
    if (m_EmergencyStopOutputPort > kMaxEncodedOutputPort)
        refuse("invalid EmergencyStopOutputPort");
    if (!ok)
        return 0;
    buffer[0] = kType;
    buffer[2] = m_ID;
    // Bits 0 and 1 hold the range, bit 2 the automatic offset: eProfibusUpTo150 (2) with automatic
    // offset gives 0x06.
    buffer[3] = static_cast<BYTE>((m_OffsetRange & 0x03) | (m_AutoOffset ? 0x04 : 0));
    buffer[4] = m_SignalSource;
    buffer[5] = static_cast<BYTE>(m_SignalSourceType);
    // Low byte first. A time of 300 (0x012C) with the low-pass filter gives 0x2C here and 0x01 |
    // 0x80 = 0x81 in the next byte.
    buffer[6] = static_cast<BYTE>(m_msFilterTimeConstant & 0xFF);
    buffer[7] = static_cast<BYTE>(((m_msFilterTimeConstant >> 8) & 0x7F) | (m_FilterType == eLowPassFilter ? 0x80 : 0));
    buffer[8] = m_Amplification;
    buffer[9] = m_Offset;
    buffer[10] = m_EmergencyStopOutputPort;
    buffer[11] = 0;
    UINT size = kHeaderSize;
    if (bufferSize > kHeaderSize) {
        UINT partSize = 0;
        if (CSignalSource::Encode(buffer + kHeaderSize, bufferSize - kHeaderSize, &partSize) == 0) {
            HARRIER_CHECK_LOG(m_LogID, "FALSE", "CSignalSource::Encode failed");
            return 0;
        }
        size += partSize;
    }
    // The length travels in one byte; a longer record is not sent with a wrapped length.
    if (size > 255) {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "record longer than 255 bytes");
        return 0;
    }
    // Filled in last, because the length is known only once the signal-source part has been
    // written.
    buffer[1] = static_cast<BYTE>(size);
    *written = size;
    return 1;
}

int CProfibus::Decode(const BYTE* data, UINT size, UINT* consumed)
{
    *consumed = 0;
    // The record and its length byte must lie within the data given.
    if (data == nullptr || size < kHeaderSize || data[1] < kHeaderSize || data[1] > size || data[0] != kType) {
        HARRIER_LOG(PROTOCOL_LEVEL_WARNING, m_LogID, "not enough data for decode");
        return 0;
    }
    // From here on the record's own length is the bound, not size, since other records may follow
    // in the same data.
    const UINT length = data[1];
    // A bad signal source or source type only clears this flag. The later fields and the
    // supervisions are still read, so a channel that is kept despite the failure holds as much as
    // could be decoded.
    bool ok = true;
    m_ID = data[2];
    m_OffsetRange = static_cast<ProfibusOffsetRange>(data[3] & 0x03);
    m_AutoOffset = (data[3] & 0x04) != 0 ? TRUE : FALSE;
    m_SignalSource = data[4];
    if (m_SignalSource > kMaxSignalSource) {
        HARRIER_LOG(PROTOCOL_LEVEL_WARNING, m_LogID, "SignalSource invalid");
        ok = false;
    }
    if (data[5] > eActualCurrentValue) {
        m_SignalSourceType = eUnknownSignalSourceType;
        HARRIER_LOG(PROTOCOL_LEVEL_WARNING, m_LogID, "invalid SignalSourceType");
        ok = false;
    } else {
        m_SignalSourceType = static_cast<SignalSourceType>(data[5]);
    }
    // Reverses the packing in Encode: 0x2C and 0x81 give 300 and the low-pass filter.
    m_msFilterTimeConstant = static_cast<WORD>(data[6] | ((data[7] & 0x7F) << 8));
    m_FilterType = (data[7] & 0x80) != 0 ? eLowPassFilter : eBlockFilter;
    m_Amplification = data[8];
    m_Offset = data[9];
    m_EmergencyStopOutputPort = data[10];
    // This failure ends the decoding at once, so the supervisions keep the state they had before
    // the call.
    if (m_EmergencyStopOutputPort > kMaxDecodedOutputPort) {
        HARRIER_LOG(PROTOCOL_LEVEL_WARNING, m_LogID, "invalid EmergencyStopOutputPort");
        return 0;
    }
    if (length > kHeaderSize) {
        UINT used = 0;
        if (CSignalSource::Decode(data + kHeaderSize, length - kHeaderSize, &used) == 0) {
            HARRIER_LOG(PROTOCOL_LEVEL_WARNING, m_LogID, "CSignalSource::Decode failed");
            ok = false;
        }
    } else {
        // A record of 12 bytes has no signal-source part. Without this call the supervisions of an
        // earlier Decode would remain in the object.
        ClearSupervisions();
    }
    if (!ok)
        return 0;
    *consumed = length;
    return 1;
}

void CProfibus::Log() const
{
    // Tested first so that the enumeration texts are not built when nothing would be printed.
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "CProfibus");
    // Lives until the function returns, so the output of CSignalSource::Log belongs to the same
    // block.
    CLogBlockScope block(Base::g_pLogProtocols);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "ID = %d", m_ID);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Offset range = %s", ProfibusOffsetRangeToString(m_OffsetRange).GetString());
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Auto offset = %s", m_AutoOffset ? "TRUE" : "FALSE");
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Offset = %d", m_Offset);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Amplification = %d", m_Amplification);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "SignalSource = %d", m_SignalSource);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "FilterType = %s", FilterTypeToString(m_FilterType).GetString());
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "msFilterTimeConstant = %d", m_msFilterTimeConstant);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "SignalSourceType = %s",
                 SignalSourceTypeToString(m_SignalSourceType).GetString());
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "EmergencyStopOutputPort = %d", m_EmergencyStopOutputPort);
    CSignalSource::Log();
}

}  // namespace Harrier
