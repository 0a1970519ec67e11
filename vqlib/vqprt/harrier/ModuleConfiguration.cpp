/*
 * Packs the module's bus settings into six bytes, unpacks them again and names the enumeration
 * values for the log. Baud rate and stop bits share the first byte, so Encode and Decode must use
 * the same masks. Encode refuses a record whose rate is still the invalid default, which a
 * successful Decode or SetBaudRate replaces.
 */
#include "vqlib/vqprt/harrier/ModuleConfiguration.h"

#include "vqlib/vqprt/harrier/HarrierLog.h"

namespace Harrier {

CModuleConfiguration::CModuleConfiguration(const char* logID) : m_LogID(LogIDOrDefault(logID)) {}

CString CModuleConfiguration::BaudRateToString(int value)
{
    // Indexed directly by the enumeration value, 0 to 10, so the order must follow BaudRate.
    static const char* const names20[] = {"e1200baud20Mhz",   "e2400baud20Mhz",   "e4800baud20Mhz",  "e9600baud20Mhz",
                                          "e19200baud20Mhz",  "e38400baud20Mhz",  "e57600baud20Mhz", "e125000baud20Mhz",
                                          "e156250baud20Mhz", "e208333baud20Mhz", "e312500baud20Mhz"};
    // This group starts at 16, so the index is the value less 16: 23 gives entry 7,
    // "e115200baud30Mhz".
    static const char* const names30[] = {"e1200Baud30Mhz",   "e2400baud30Mhz",  "e4800baud30Mhz",  "e9600baud30Mhz",
                                          "e19200baud30Mhz",  "e38400baud30Mhz", "e57600baud30Mhz", "e115200baud30Mhz",
                                          "e230400baud30Mhz", "e460800baud30Mhz"};
    if (value >= e1200baud20Mhz && value <= e312500baud20Mhz)
        return names20[value];
    if (value >= e1200Baud30Mhz && value <= e460800baud30Mhz)
        return names30[value - e1200Baud30Mhz];
    // The default of a new record has a name of its own, so logging one raises no failed check.
    // Values in the gap from 11 to 15 do reach the check below.
    if (value == eInvalidBaudRate)
        return "eInvalidBaudRate";
    HARRIER_CHECK_BOX("notSet", "FALSE", "Invalid Baud Rate");
    return "Invalid Baud Rate";
}

CString CModuleConfiguration::StopBitsToString(int value)
{
    if (value == e1StopBit)
        return "e1StopBit";
    if (value == e2StopBits)
        return "e2StopBits";
    HARRIER_CHECK_BOX("notSet", "FALSE", "invalid StopBits");
    return "invalid StopBits";
}

int CModuleConfiguration::Encode(BYTE* buffer, UINT bufferSize) const
{
    // Without this test the mask below would cut 255 down to 63 and send it as a rate.
    if (m_BaudRate == eInvalidBaudRate) {
        HARRIER_LOG(PROTOCOL_LEVEL_ERROR, m_LogID, "invalid BaudRate");
        return 0;
    }
    // The room is checked as well: a caller's buffer is never written past its end.
    if (buffer == nullptr || bufferSize < kSize) {
        HARRIER_CHECK_LOG(m_LogID, "FALSE", "CModuleConfiguration::Encode: buffer too small (nSize=%d)!",
                          static_cast<int>(bufferSize));
        return 0;
    }
    // Bits 0-5 hold the rate, bit 7 the stop bits, and bit 6 stays 0. Rate 23 with two stop bits
    // gives 0x17 | 0x80 = 0x97.
    buffer[0] = static_cast<BYTE>((static_cast<unsigned>(m_BaudRate) & 0x3F) | (m_StopBits == e2StopBits ? 0x80 : 0));
    buffer[1] = m_FanPowerOnTemperature;
    buffer[2] = m_TestFlags;
    buffer[3] = m_AttachedSlaveModuleID;
    buffer[4] = 0;
    buffer[5] = 0;
    return 1;
}

int CModuleConfiguration::Decode(const BYTE* data, UINT size, BYTE* consumed)
{
    *consumed = 0;
    if (data == nullptr || size < kSize) {
        HARRIER_LOG(PROTOCOL_LEVEL_WARNING, m_LogID, "not enough data to decode");
        return 0;
    }
    // The result lies between 0 and 63 and is not compared with the enumeration, so a number
    // without a name is stored as it came.
    m_BaudRate = static_cast<BaudRate>(data[0] & 0x3F);
    m_StopBits = (data[0] & 0x80) != 0 ? e2StopBits : e1StopBit;
    m_FanPowerOnTemperature = data[1];
    m_TestFlags = data[2];
    m_AttachedSlaveModuleID = data[3];
    *consumed = static_cast<BYTE>(kSize);
    return 1;
}

void CModuleConfiguration::Log() const
{
    // Returning early also skips the text conversions, which can show the error box for an unnamed
    // rate.
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "CModuleConfiguration");
    CLogBlockScope block(Base::g_pLogProtocols);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "Baudrate = %s", BaudRateToString(m_BaudRate).GetString());
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "StopBit = %s", StopBitsToString(m_StopBits).GetString());
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "FanPowerOnTemperature = %d", m_FanPowerOnTemperature);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "TestFlags = %d", m_TestFlags);
    HARRIER_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "AttachedSlaveModuleID = %d", m_AttachedSlaveModuleID);
}

}  // namespace Harrier
