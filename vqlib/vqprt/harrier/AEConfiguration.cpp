/*
 * Converts the module-wide acoustic-emission settings to and from a fixed byte layout, compares
 * them and logs them. Flags, hold time and free pages take the first five bytes; the remaining
 * settings are single bytes kept in one array and copied as a block. The two directions are not
 * exact mirrors: hold time loses what does not fill a whole step, and the free pages are replaced
 * by a filler when encoding. A configuration read back from its own encoding can therefore differ
 * from the one that wrote it.
 */
#include "vqlib/vqprt/harrier/AEConfiguration.h"

#include "vqlib/vqprt/harrier/HarrierLog.h"

#include <algorithm>
#include <cstdint>
#include <tuple>

namespace Harrier {

namespace {

constexpr UINT kByteFieldsOffset = 5;
// Hold time travels in one byte as a count of these steps, which limits it to 255 * 10 = 2550 plus
// a remainder that is dropped.
constexpr unsigned kHoldTimeStep = 10;

}  // namespace

CAEConfiguration::CAEConfiguration(const char* logID) : m_LogID(LogIDOrDefault(logID)) {}

int CAEConfiguration::Encode(BYTE* buffer, UINT bufferSize, UINT* length) const
{
    *length = 0;
    // The room is checked as well: a caller's buffer is never written past its end.
    if (buffer == nullptr || bufferSize < kEncodedSize) {
        // The pointer goes through uintptr_t because it is cut to 32 bits for this text; on a
        // 64-bit build the log shows only its lower half.
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "CAEConfiguration::Encode(pData=0x%08X, nSize=%d) failed",
                          static_cast<unsigned>(reinterpret_cast<uintptr_t>(buffer)), static_cast<int>(bufferSize));
        HARRIER_LOG(PROTOCOL_LEVEL_ERROR, m_LogID, "CAEConfiguration::Encode(...) failed");
        return 0;
    }
    // A nonzero member sets its bit. Sensors 1 and 3 with positive hold give 0x01 | 0x04 | 0x10 =
    // 0x15; bits 6 and 7 stay 0.
    buffer[0] = static_cast<BYTE>((m_Sensor1Active != 0 ? 0x01 : 0) | (m_Sensor2Active != 0 ? 0x02 : 0) |
                                  (m_Sensor3Active != 0 ? 0x04 : 0) | (m_Sensor4Active != 0 ? 0x08 : 0) |
                                  (m_EnablePositiveHold != 0 ? 0x10 : 0) | (m_EnableNegativeHold != 0 ? 0x20 : 0));
    // Decode does not read this byte.
    buffer[1] = 0;
    bool ok = true;
    // The division rounds down: 1234 gives 123 steps and is read back as 1230. 2559 still fits
    // with 255 steps, while 2560 gives 256 and is refused.
    const unsigned steps = m_HoldTime / kHoldTimeStep;
    if (steps > 255) {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "invalid HoldTime: %d", static_cast<int>(m_HoldTime));
        buffer[2] = 255;
        ok = false;
    } else {
        buffer[2] = static_cast<BYTE>(steps);
    }
    // The module reports its free memory; what it reported is never sent back.
    buffer[3] = 0xFF;
    buffer[4] = 0xFF;
    // The whole array is copied, so kEncodedSize, checked at the top, must cover the offset and
    // all of m_Bytes.
    std::copy(m_Bytes.begin(), m_Bytes.end(), buffer + kByteFieldsOffset);
    // The buffer is completely filled even for an invalid hold time, but length is still 0, so
    // callers must go by the result and not by the contents.
    if (!ok) {
        HARRIER_LOG(PROTOCOL_LEVEL_ERROR, m_LogID, "CAEConfiguration::Encode(...) failed");
        return 0;
    }
    *length = kEncodedSize;
    return 1;
}

int CAEConfiguration::Decode(const BYTE* data, UINT size, UINT* length)
{
    *length = 0;
    // This is the only way to fail and it comes before any member changes, so a refused record
    // leaves the configuration as it was.
    if (data == nullptr || size < kMinDecodedSize) {
        HARRIER_LOG(PROTOCOL_LEVEL_WARNING, m_LogID, "CAEConfiguration::Decode() failed due invalid params");
        HARRIER_LOG(PROTOCOL_LEVEL_WARNING, m_LogID, "CAEConfiguration::Decode() failed");
        return 0;
    }
    m_Sensor1Active = (data[0] & 0x01) != 0 ? 1 : 0;
    m_Sensor2Active = (data[0] & 0x02) != 0 ? 1 : 0;
    m_Sensor3Active = (data[0] & 0x04) != 0 ? 1 : 0;
    m_Sensor4Active = (data[0] & 0x08) != 0 ? 1 : 0;
    m_EnablePositiveHold = (data[0] & 0x10) != 0 ? 1 : 0;
    m_EnableNegativeHold = (data[0] & 0x20) != 0 ? 1 : 0;
    // The largest byte gives 2550, which fits a WORD.
    m_HoldTime = static_cast<WORD>(data[2] * kHoldTimeStep);
    // The low byte comes first: 0x34 followed by 0x12 gives 0x1234. The filler that Encode writes
    // reads back as 65535.
    m_FreeEnvelopePages = static_cast<WORD>(data[3] | (data[4] << 8));
    // Shorter records lack the last byte field; that entry then keeps its previous value instead
    // of being read past the data.
    const UINT count = size >= kEncodedSize ? kByteFields : kByteFields - 1;
    std::copy_n(data + kByteFieldsOffset, count, m_Bytes.begin());
    *length = kMinDecodedSize;
    return 1;
}

bool CAEConfiguration::operator==(const CAEConfiguration& other) const
{
    // Ties the members as references, so nothing is copied and both sides list the same members in
    // the same order. The log ID is left out, but the reported free pages count, so two otherwise
    // equal configurations differ when the module's free memory does. A new member has to be added
    // here.
    auto fields = [](const CAEConfiguration& c) {
        return std::tie(c.m_Sensor1Active, c.m_Sensor2Active, c.m_Sensor3Active, c.m_Sensor4Active,
                        c.m_EnablePositiveHold, c.m_EnableNegativeHold, c.m_HoldTime, c.m_FreeEnvelopePages, c.m_Bytes);
    };
    return fields(*this) == fields(other);
}

void CAEConfiguration::Log() const
{
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    // Each data-rate byte by name; codes in hex, types and the tact in decimal.
    static const struct {
        // The index of a name is the index of its byte in m_Bytes, so the order must follow the
        // record layout. If the array grows without a new entry here, the name is a null pointer.
        const char* name;
        bool hex;
    } byteFields[kByteFields] = {{"maxAEDatarate", true},
                                 {"maxAEDatarateEx", true},
                                 {"AEDatarateExType", false},
                                 {"maxCrashDatarate", true},
                                 {"maxProfibus1Datarate", true},
                                 {"maxProfibus1DatarateEx", true},
                                 {"Profibus1DatarateExType", false},
                                 {"maxProfibus2Datarate", true},
                                 {"maxProfibus2DatarateEx", true},
                                 {"Profibus2DatarateExType", false},
                                 {"maxProfibus3Datarate", true},
                                 {"maxProfibus3DatarateEx", true},
                                 {"Profibus3DatarateExType", false},
                                 {"maxProfibus4Datarate", true},
                                 {"maxProfibus4DatarateEx", true},
                                 {"Profibus4DatarateExType", false},
                                 {"maxVoltageDatarate", true},
                                 {"maxVoltageDatarateEx", true},
                                 {"VoltageDatarateExType", false},
                                 {"maxDiagnosisDatarate", true},
                                 {"DiagnosisDatarateExType", false},
                                 {"Sinumerik communication tact", false}};
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "CAEConfiguration");
    // The block object lives until the method returns, so it spans all the lines below.
    CLogBlockScope block(Base::g_pLogProtocols);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "Sensor1Active = %d", m_Sensor1Active);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "Sensor2Active = %d", m_Sensor2Active);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "Sensor3Active = %d", m_Sensor3Active);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "Sensor4Active = %d", m_Sensor4Active);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "EnablePositiveHold = %d", m_EnablePositiveHold);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "EnableNegativeHold = %d", m_EnableNegativeHold);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "HoldTime = %d", static_cast<int>(m_HoldTime));
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "FreeEnvelopePages = %d", static_cast<int>(m_FreeEnvelopePages));
    for (UINT i = 0; i < kByteFields; ++i) {
        if (byteFields[i].hex)
            HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "%s = 0x%X", byteFields[i].name,
                        static_cast<unsigned>(m_Bytes[i]));
        else
            HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "%s = %d", byteFields[i].name, static_cast<int>(m_Bytes[i]));
    }
}

}  // namespace Harrier
