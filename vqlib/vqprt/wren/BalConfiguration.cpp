/*
 * Converts a balancer configuration between its fields and a fixed 14-byte record, and compares
 * and logs it. Encode and Decode mirror each other byte for byte, so a change to the layout in one
 * must be made in the other. Both take the same swap flag, which decides whose four bytes come
 * first, plane 1's or plane 2's. Both return 1 or 0 and report the byte count through an optional
 * pointer.
 */
#include "vqlib/vqprt/wren/BalConfiguration.h"

#include "vqlib/vqprt/wren/WrenLog.h"

namespace Wren {

// A null ID is passed to LogIDOrDefault. The other fields keep their header initialisers: PNP
// inputs, no lock, and all bits set in the word and the codes.
CBalConfiguration::CBalConfiguration(const char* logID) : m_LogID(LogIDOrDefault(logID)) {}

int CBalConfiguration::Encode(BYTE* buffer, UINT bufferSize, UINT* written, BOOL swap) const
{
    // The count is cleared before any check, so a refused call leaves 0 in it.
    if (written != nullptr)
        *written = 0;
    // A buffer too small for the record is refused like a missing one, never overrun.
    if (buffer == nullptr || bufferSize < kSize) {
        WREN_CHECK_LOG(m_LogID, "FALSE", "not enough data");
        return 0;
    }
    // With plane 1 on NPN, plane 2 on PNP and the limit locked this gives 0x01 | 0 | 0x04 = 0x05.
    // An input other than eNPN is sent as a clear bit, just like PNP.
    buffer[0] = static_cast<BYTE>((m_Plane1Input == eNPN ? 0x01 : 0) | (m_Plane2Input == eNPN ? 0x02 : 0) |
                                  (m_RPMLimitLocked != 0 ? 0x04 : 0));
    buffer[1] = 0;
    // Low byte first: 0x1234 goes out as 0x34, 0x12.
    buffer[2] = static_cast<BYTE>(m_Word & 0xFF);
    buffer[3] = static_cast<BYTE>(m_Word >> 8);
    const BYTE plane1[4] = {m_Plane1MaxRPMDataRate, m_Plane1MaxUnbalanceAmplitudeDatarate, m_Plane1MaxXYDatarate,
                            m_Plane1ConfigurationXY};
    const BYTE plane2[4] = {m_Plane2MaxRPMDataRate, m_Plane2MaxUnbalanceAmplitudeDatarate, m_Plane2MaxXYDatarate,
                            m_Plane2ConfigurationXY};
    // The swap moves only bytes 4 to 11; the input bits in byte 0 keep their places.
    const BYTE* first = swap ? plane2 : plane1;
    const BYTE* second = swap ? plane1 : plane2;
    for (int i = 0; i < 4; ++i) {
        buffer[4 + i] = first[i];
        buffer[8 + i] = second[i];
    }
    // Only the low four bits travel: 0x03 becomes 0x30, while the initial 0xFF becomes 0xF0 and is
    // decoded as 0x0F.
    buffer[12] = static_cast<BYTE>(m_MaxDiagnosisDatrate << 4);
    buffer[13] = m_ConfigurationDiagnosis;
    if (written != nullptr)
        *written = kSize;
    return 1;
}

int CBalConfiguration::Decode(const BYTE* data, UINT length, UINT* consumed, BOOL swap)
{
    if (consumed != nullptr)
        *consumed = 0;
    // The length is checked before a field is touched, so a refused record leaves the object as it
    // was. Bytes past the fourteenth are ignored.
    if (data == nullptr || length < kSize) {
        WREN_LOG(PROTOCOL_LEVEL_WARNING, m_LogID, "not enough data to decode");
        return 0;
    }
    m_Plane1Input = (data[0] & 0x01) != 0 ? eNPN : ePNP;
    m_Plane2Input = (data[0] & 0x02) != 0 ? eNPN : ePNP;
    // Stored as exactly TRUE or FALSE, which matters because operator== compares the raw value.
    m_RPMLimitLocked = (data[0] & 0x04) != 0 ? TRUE : FALSE;
    m_Word = static_cast<WORD>(data[2] | (data[3] << 8));
    // The offsets undo the exchange made by Encode: with swap set, plane 1 is read from byte 8 and
    // plane 2 from byte 4. Decoding with the other flag value would trade the planes' settings.
    const BYTE* first = data + (swap ? 8 : 4);
    const BYTE* second = data + (swap ? 4 : 8);
    m_Plane1MaxRPMDataRate = first[0];
    m_Plane1MaxUnbalanceAmplitudeDatarate = first[1];
    m_Plane1MaxXYDatarate = first[2];
    m_Plane1ConfigurationXY = first[3];
    m_Plane2MaxRPMDataRate = second[0];
    m_Plane2MaxUnbalanceAmplitudeDatarate = second[1];
    m_Plane2MaxXYDatarate = second[2];
    m_Plane2ConfigurationXY = second[3];
    m_MaxDiagnosisDatrate = static_cast<BYTE>(data[12] >> 4);
    m_ConfigurationDiagnosis = data[13];
    if (consumed != nullptr)
        *consumed = kSize;
    return 1;
}

bool CBalConfiguration::operator==(const CBalConfiguration& other) const
{
    // The log ID is left out, so two objects that log under different names can be equal. A new
    // field must be added here as well as to the encoding.
    return m_Plane1Input == other.m_Plane1Input && m_Plane2Input == other.m_Plane2Input &&
           m_RPMLimitLocked == other.m_RPMLimitLocked && m_Word == other.m_Word &&
           m_Plane1MaxRPMDataRate == other.m_Plane1MaxRPMDataRate &&
           m_Plane1MaxUnbalanceAmplitudeDatarate == other.m_Plane1MaxUnbalanceAmplitudeDatarate &&
           m_Plane1MaxXYDatarate == other.m_Plane1MaxXYDatarate &&
           m_Plane1ConfigurationXY == other.m_Plane1ConfigurationXY &&
           m_Plane2MaxRPMDataRate == other.m_Plane2MaxRPMDataRate &&
           m_Plane2MaxUnbalanceAmplitudeDatarate == other.m_Plane2MaxUnbalanceAmplitudeDatarate &&
           m_Plane2MaxXYDatarate == other.m_Plane2MaxXYDatarate &&
           m_Plane2ConfigurationXY == other.m_Plane2ConfigurationXY &&
           m_MaxDiagnosisDatrate == other.m_MaxDiagnosisDatrate &&
           m_ConfigurationDiagnosis == other.m_ConfigurationDiagnosis;
}

const char* CBalConfiguration::InputToString(int input)
{
    // The setters accept any int, so a value outside the enum can arrive here and gets a text of
    // its own.
    switch (input) {
    case ePNP:
        return "PNP";
    case eNPN:
        return "NPN";
    default:
        return "Invalid Input";
    }
}

void CBalConfiguration::Log() const
{
    // Leaves early so that no block is opened and no text is looked up when detail logging is off.
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    WREN_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "CBalConfiguration");
    CLogBlockScope block(Base::g_pLogProtocols);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, " Plane1Input: %s", InputToString(m_Plane1Input));
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, " Plane2Input: %s", InputToString(m_Plane2Input));
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, " RPMLimitLocked: %d", m_RPMLimitLocked);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, " Plane1MaxRPMDataRate: 0x%02X", m_Plane1MaxRPMDataRate);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, " Plane1MaxUnbalanceAmplitudeDatarate: 0x%02X",
                 m_Plane1MaxUnbalanceAmplitudeDatarate);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, " Plane1MaxXYDatarate: 0x%02X", m_Plane1MaxXYDatarate);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, " Plane1ConfigurationXY: 0x%02X", m_Plane1ConfigurationXY);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, " Plane2MaxRPMDataRate: 0x%02X", m_Plane2MaxRPMDataRate);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, " Plane2MaxUnbalanceAmplitudeDatarate: 0x%02X",
                 m_Plane2MaxUnbalanceAmplitudeDatarate);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, " Plane2MaxXYDatarate: 0x%02X", m_Plane2MaxXYDatarate);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, " Plane2ConfigurationXY: 0x%02X", m_Plane2ConfigurationXY);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, " MaxDiagnosisDatrate: 0x%02X", m_MaxDiagnosisDatrate);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, " ConfigurationDiagnosis: 0x%02X", m_ConfigurationDiagnosis);
}

}  // namespace Wren
