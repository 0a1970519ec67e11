/*
 * Converts one plane block between its 12 wire bytes and the fields of CPlane, and turns the
 * fields into text for the protocol log. Encode and Decode use the same fixed offsets, so a change
 * to the layout has to be made in both. Each sets the caller's byte count to 0 first and fills it
 * in only on success. Decode finishes its checks before it touches a field, so a refused block
 * leaves the object as it was.
 */
#include "vqlib/vqprt/wren/Plane.h"

#include "vqlib/vqprt/wren/WrenLog.h"
#include "vqlib/vqprt/wren/internal/RecordBytes.h"

namespace Wren {

namespace {

void WriteWord(BYTE* buffer, WORD value)
{
    // Low byte first, whatever the processor's own byte order: 0x1234 is stored as 0x34, 0x12.
    buffer[0] = static_cast<BYTE>(value & 0xFF);
    buffer[1] = static_cast<BYTE>(value >> 8);
}

using detail::ReadWord;

}  // namespace

// The other fields keep the header's defaults, among them the adaption 255, so a new plane cannot
// be encoded before SetSensorAdaption is called.
CPlane::CPlane(const char* logID, BYTE id) : m_ID(id), m_LogID(LogIDOrDefault(logID)) {}

int CPlane::Encode(BYTE* buffer, UINT bufferSize, UINT* written) const
{
    if (written != nullptr)
        *written = 0;
    if (buffer == nullptr || bufferSize < kSize) {
        WREN_CHECK_LOG(m_LogID, "FALSE", "CPlane::Encode: buffer too small!");
        return 0;
    }
    buffer[0] = kType;
    buffer[1] = 0xFF;  // until the block is known to be valid
    buffer[2] = m_ID;
    buffer[3] = static_cast<BYTE>(m_RPMInput & 0x01);
    buffer[4] = static_cast<BYTE>(m_SensorAdaption);
    WriteWord(buffer + 5, m_UnbalanceLimit1);
    WriteWord(buffer + 7, m_UnbalanceLimit2);
    WriteWord(buffer + 9, m_RPMLimit1);
    buffer[11] = m_Offset;
    // The invalid adaption stops the block here: the other bytes are already in the buffer, but
    // the length byte stays 0xFF and the written count stays 0.
    if (m_SensorAdaption == kInvalidSensorAdaption)
        return 0;
    buffer[1] = static_cast<BYTE>(kSize);
    if (written != nullptr)
        *written = kSize;
    return 1;
}

int CPlane::Decode(const BYTE* data, UINT length, UINT* consumed)
{
    if (consumed != nullptr)
        *consumed = 0;
    if (data == nullptr) {
        WREN_CHECK_LOG(m_LogID, "pData", "CPlane::Decode: Null pointer!");
        return 0;
    }
    if (length < kSize) {
        WREN_CHECK_LOG(m_LogID, "FALSE", "CPlane::Decode: not enough data!");
        return 0;
    }
    if (data[0] != kType) {
        WREN_CHECK_LOG(m_LogID, "FALSE", "CPlane::Decode: unknown type!");
        return 0;
    }
    // The length byte must cover the 12 fixed bytes and stay inside the data: with 20 bytes left,
    // 12 to 20 pass, while 11 and 21 are refused.
    if (data[1] > length || data[1] < kSize) {
        WREN_CHECK_LOG(m_LogID, "FALSE", "CPlane::Decode: invalid message length!");
        return 0;
    }
    m_ID = data[2];
    m_RPMInput = data[3] & 0x01;
    // An unknown code does not reject the block. The other fields are still taken, but Encode
    // refuses the plane until another adaption is set.
    if (data[4] <= 31) {
        m_SensorAdaption = data[4];
    } else {
        m_SensorAdaption = kInvalidSensorAdaption;
        WREN_LOG(PROTOCOL_LEVEL_WARNING, m_LogID, "Invalid SensorAdaption received");
    }
    m_UnbalanceLimit1 = ReadWord(data + 5);
    m_UnbalanceLimit2 = ReadWord(data + 7);
    m_RPMLimit1 = ReadWord(data + 9);
    m_Offset = data[11];
    if (consumed != nullptr)
        *consumed = kSize;
    return 1;
}

const char* CPlane::RPMInputToString(int input)
{
    switch (input) {
    case eRPM_Plane1:
        return "RPM_Plane1";
    case eRPM_Plane2:
        return "RPM_Plane2";
    default:
        return "Impossible";
    }
}

CString CPlane::SensorAdaptionToString(int adaption)
{
    static const char* const kRatios[] = {":6", ":3", ":2", ":1", "5:6", "5:3", "5:2", "5:1"};
    if (adaption >= 0 && adaption <= 7)
        return kRatios[adaption];
    // Decode accepts these codes, but they have no ratio text, so 12 is shown as "12".
    if (adaption >= 8 && adaption <= 31) {
        CString text;
        text.Format("%d", adaption);
        return text;
    }
    return "UnknownAdaption";
}

int CPlane::IsEqual(const CPlane& other) const
{
    // The log ID is left out, so planes with the same values are equal even when they log under
    // different IDs.
    return m_ID == other.m_ID && m_RPMInput == other.m_RPMInput && m_SensorAdaption == other.m_SensorAdaption &&
                   m_UnbalanceLimit1 == other.m_UnbalanceLimit1 && m_UnbalanceLimit2 == other.m_UnbalanceLimit2 &&
                   m_RPMLimit1 == other.m_RPMLimit1 && m_Offset == other.m_Offset
               ? 1
               : 0;
}

void CPlane::Log() const
{
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    WREN_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "CPlane");
    CLogBlockScope block(Base::g_pLogProtocols);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "ID: %d", m_ID);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "RPMInput: %s", RPMInputToString(m_RPMInput));
    // Text and raw value appear together, so the invalid adaption reads "UnknownAdaption 0xFF".
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "SensorAdaption: %s 0x%X", SensorAdaptionToString(m_SensorAdaption).GetString(),
                 static_cast<unsigned>(m_SensorAdaption));
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "UnbalanceLimit1: %d", m_UnbalanceLimit1);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "UnbalanceLimit2: %d", m_UnbalanceLimit2);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "RPMLimit1: %d", m_RPMLimit1);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Offset: %d", m_Offset);
}

}  // namespace Wren
