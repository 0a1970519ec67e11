/*
 * Converts the module configuration between its fields and its wire bytes, and names the codes for
 * the log. Encode and Decode use the same bit layout in opposite directions, so a change to one
 * needs the matching change in the other. Both zero the caller's byte count first and fill it in
 * only on success. Log passes the stored codes through the two name functions, which raise a check
 * for values they do not know.
 */
#include "vqlib/vqprt/wren/ModuleConfiguration.h"

#include "vqlib/vqprt/wren/WrenLog.h"

#include <iterator>

namespace Wren {

namespace {

// Codes 0-10 for a 20 MHz clock, 16-25 for 30 MHz; 11-15 are not used.
const char* const kBaudRates20Mhz[] = {
    "e1200baud20Mhz",   "e2400baud20Mhz",   "e4800baud20Mhz",   "e9600baud20Mhz",
    "e19200baud20Mhz",  "e38400baud20Mhz",  "e57600baud20Mhz",  "e125000baud20Mhz",
    "e156250baud20Mhz", "e208333baud20Mhz", "e312500baud20Mhz",
};
// The index is the code minus 16: code 23 selects index 7, e115200baud30Mhz. The order of the
// entries is therefore part of the mapping.
const char* const kBaudRates30Mhz[] = {
    "e1200Baud30Mhz",  "e2400baud30Mhz",  "e4800baud30Mhz",   "e9600baud30Mhz",   "e19200baud30Mhz",
    "e38400baud30Mhz", "e57600baud30Mhz", "e115200baud30Mhz", "e230400baud30Mhz", "e460800baud30Mhz",
};

}  // namespace

CModuleConfiguration::CModuleConfiguration(const char* logID) : m_LogID(LogIDOrDefault(logID)) {}

int CModuleConfiguration::Encode(BYTE* buffer, UINT bufferSize, UINT* written) const
{
    if (written != nullptr)
        *written = 0;
    // Must come before the mask below, which would turn 255 into 63 and send it as an ordinary
    // code.
    if (m_BaudRate == eInvalidBaudRate) {
        WREN_CHECK_LOG(m_LogID, "m_BaudRate != eInvalidBaudRate", "invalid BaudRate");
        return 0;
    }
    if (buffer == nullptr || bufferSize < kSize) {
        WREN_CHECK_LOG(m_LogID, "FALSE", "not enough data");
        return 0;
    }
    // Code 16 with two stop bits gives 0x10 | 0x80 = 0x90. Only codes 0 to 63 pass through the
    // mask unchanged.
    buffer[0] = static_cast<BYTE>((m_BaudRate & 0x3F) | (m_StopBits == e2StopBits ? 0x80 : 0));
    buffer[1] = m_FanPowerOnTemperature;
    buffer[2] = m_TestFlags;
    buffer[3] = m_AttachedSlaveModuleID;
    buffer[4] = 0;
    buffer[5] = 0;
    if (written != nullptr)
        *written = kSize;
    return 1;
}

int CModuleConfiguration::Decode(const BYTE* data, UINT length, UINT* consumed)
{
    if (consumed != nullptr)
        *consumed = 0;
    // On null or short input the fields keep their earlier values; bytes after the sixth are not
    // read.
    if (data == nullptr || length < kSize) {
        WREN_LOG(PROTOCOL_LEVEL_WARNING, m_LogID, "not enough data to decode");
        return 0;
    }
    // The mask yields 0 to 63, so a decoded record never holds 255. The code is not compared with
    // the name tables here.
    m_BaudRate = data[0] & 0x3F;
    m_StopBits = (data[0] & 0x80) != 0 ? e2StopBits : e1StopBit;
    m_FanPowerOnTemperature = data[1];
    m_TestFlags = data[2];
    m_AttachedSlaveModuleID = data[3];
    if (consumed != nullptr)
        *consumed = kSize;
    return 1;
}

const char* CModuleConfiguration::BaudRateToString(int code)
{
    if (code >= 0 && code < static_cast<int>(std::size(kBaudRates20Mhz)))
        return kBaudRates20Mhz[code];
    if (code >= 16 && code < 16 + static_cast<int>(std::size(kBaudRates30Mhz)))
        return kBaudRates30Mhz[code - 16];
    if (code == eInvalidBaudRate)
        return "eInvalidBaudRate";
    PROTOCOL_CHECK_FALSE("Invalid Baud Rate");
    return "Invalid Baud Rate";
}

const char* CModuleConfiguration::StopBitsToString(int stopBits)
{
    switch (stopBits) {
    case e1StopBit:
        return "e1StopBit";
    case e2StopBits:
        return "e2StopBits";
    default:
        PROTOCOL_CHECK_FALSE("invalid StopBits");
        return "invalid StopBits";
    }
}

void CModuleConfiguration::Log() const
{
    if (!PROTOCOL_LOG_IS_ON(PROTOCOL_LEVEL_DETAIL))
        return;
    WREN_LOG(PROTOCOL_LEVEL_DETAIL, m_LogID, "CModuleConfiguration");
    CLogBlockScope block(Base::g_pLogProtocols);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "Baudrate = %s", BaudRateToString(m_BaudRate));
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "StopBit = %s", StopBitsToString(m_StopBits));
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "FanPowerOnTemperature = %d", m_FanPowerOnTemperature);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "TestFlags = %d", m_TestFlags);
    PROTOCOL_LOG(PROTOCOL_LEVEL_DETAIL, "AttachedSlaveModuleID = %d", m_AttachedSlaveModuleID);
}

}  // namespace Wren
