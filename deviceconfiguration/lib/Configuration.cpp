/*
 * Maps a whole adapter setup record to typed fields and back. The header fields are handled here,
 * while the serial blocks at offsets 16 and 64 are left to CChannelParameters; bytes 112 to 119
 * are not read and are written as zero. The subnet mask travels as a count of host bits, so only a
 * mask without gaps can be represented. Decode logs the resulting state whether it succeeds or
 * fails.
 */
#include "deviceconfiguration/lib/Configuration.h"

#include "deviceconfiguration/lib/LantronixLog.h"

#include <cstring>

namespace Lantronix {

CConfiguration::CConfiguration() : m_ModuleIP("0.0.0.0"), m_SubnetMask("255.255.255.0"), m_GatewayIP("0.0.0.0") {}

bool CConfiguration::IsValidSubnetMask(const Base::CIPAddress& mask)
{
    if (!mask.IsValid())
        return false;
    const DWORD bits = mask.GetHostOrder();
    const DWORD inverted = ~bits;
    return (inverted & (inverted + 1)) == 0;  // the zeros form one run at the low end
}

bool CConfiguration::SetSubnetMask(const Base::CIPAddress& mask)
{
    if (!IsValidSubnetMask(mask))
        return false;
    m_SubnetMask = mask;
    return true;
}

bool CConfiguration::SetTelnetConfigurationPassword(const CString& password)
{
    // Four characters are all that record bytes 8 to 11 can hold.
    if (password.GetLength() > 4)
        return false;
    m_TelnetConfigurationPassword = password;
    return true;
}

bool CConfiguration::Encode(BYTE* buffer, int length) const
{
    if (buffer == nullptr || length < kRecordLength)
        return false;
    std::memset(buffer, 0, kRecordLength);
    m_ModuleIP.GetOctets(buffer[0], buffer[1], buffer[2], buffer[3]);
    buffer[4] = m_Extension.ModulAddress;
    DWORD mask = m_SubnetMask.GetHostOrder();
    int ones = 0;
    while (ones < 32 && (mask & 0x80000000u) != 0) {
        mask <<= 1;
        ++ones;
    }
    const bool maskGood = mask == 0;
    if (maskGood)
        buffer[6] = static_cast<BYTE>(32 - ones);
    // Bits 0 and 1 take the CAN code, bits 2 and 3 the serial code, and bit 7 is set: CAN 2 with
    // serial 3 gives 0x8E. CANBaudrate goes in unmasked, so it must already be 0 to 3, the range
    // that ToBaudrateCode yields. With module address 0 the byte stays 0 and neither code is
    // stored.
    if (m_Extension.ModulAddress != 0)
        buffer[7] = static_cast<BYTE>(static_cast<BYTE>(m_Extension.CANBaudrate) |
                                      ((m_Extension.SerialBaudrate & 3) << 2) | 0x80);
    if (!m_TelnetConfigurationPassword.IsEmpty()) {
        LX_LOG(LX_LEVEL_WARNING,
               "Encode: using a telnet configuration password is experimentally supported and may get lost!");
        // A password shorter than four characters is padded by the zeros from the memset above.
        const int n = m_TelnetConfigurationPassword.GetLength() < 4 ? m_TelnetConfigurationPassword.GetLength() : 4;
        std::memcpy(&buffer[8], m_TelnetConfigurationPassword.GetString(), static_cast<size_t>(n));
    }
    m_GatewayIP.GetOctets(buffer[12], buffer[13], buffer[14], buffer[15]);
    const bool channels = m_Channel1.Encode(&buffer[16], CChannelParameters::kBlockLength) &&
                          m_Channel2.Encode(&buffer[64], CChannelParameters::kBlockLength);
    return maskGood && channels;
}

bool CConfiguration::Decode(const BYTE* buffer, int length)
{
    if (buffer == nullptr || length != kRecordLength) {
        LX_LOG(LX_LEVEL_WARNING, "CConfiguration::Decode failed");
        Log();
        return false;
    }
    m_ModuleIP.SetFromOctets(buffer[0], buffer[1], buffer[2], buffer[3]);
    m_Extension.ModulAddress = buffer[4];
    if (buffer[5] != 0)
        LX_LOG(LX_LEVEL_WARNING, "CConfiguration Flags: %d", buffer[5]);
    const int hostBits = buffer[6];
    // Inverse of the count in Encode: 8 host bits give ~0xFF, which is 255.255.255.0. The limit of
    // 31 matters because shifting a 32-bit value by 32 or more is undefined; larger counts leave
    // the mask as it was.
    if (hostBits == 0)
        m_SubnetMask.SetFromHostOrder(0xFFFFFFFFu);
    else if (hostBits <= 31)
        m_SubnetMask.SetFromHostOrder(~((DWORD(1) << hostBits) - 1u));
    m_Extension.CANBaudrate = buffer[7] & 3;
    m_Extension.SerialBaudrate = (buffer[7] >> 2) & 3;
    // Byte 19 lies inside channel 1's block, at its offset 3, which CChannelParameters::Decode
    // passes over; so it is read here.
    m_Extension.UserSerialSetting = buffer[19];
    // Four zero bytes leave the present password untouched.
    if (buffer[8] != 0 || buffer[9] != 0 || buffer[10] != 0 || buffer[11] != 0) {
        LX_LOG(LX_LEVEL_WARNING,
               "Decode: using a telnet configuration password is experimentally supported and may get lost!");
        m_TelnetConfigurationPassword = CString(reinterpret_cast<const char*>(&buffer[8]), 4);
    }
    m_GatewayIP.SetFromOctets(buffer[12], buffer[13], buffer[14], buffer[15]);
    // Both results are taken before they are tested, so the second block is decoded whatever the
    // first one returned.
    const bool channel1 = m_Channel1.Decode(&buffer[16], CChannelParameters::kBlockLength);
    const bool channel2 = m_Channel2.Decode(&buffer[64], CChannelParameters::kBlockLength);
    if (channel1 && channel2) {
        Log();
        return true;
    }
    LX_LOG(LX_LEVEL_WARNING, "CConfiguration::Decode failed");
    Log();
    return false;
}

void CConfiguration::Log() const
{
    if (!LX_IS_ON(LX_LEVEL_DEBUG))
        return;
    LX_LOG(LX_LEVEL_DEBUG, "LantronixConfiguration");
    CLogBlockScope block(g_pLogLantronixHandler);
    LX_LOG(LX_LEVEL_DEBUG, "ModuleIP:   %s", m_ModuleIP.GetAddressText().GetString());
    LX_LOG(LX_LEVEL_DEBUG, "SubnetMask: %s", m_SubnetMask.GetAddressText().GetString());
    // The password never reaches the log in the clear.
    LX_LOG(LX_LEVEL_DEBUG, "TelnetConfigurationPassword: %s", "****");
    LX_LOG(LX_LEVEL_DEBUG, "GatewayIP: %s", m_GatewayIP.GetAddressText().GetString());
    LX_LOG(LX_LEVEL_DEBUG, "FalconUP Extensions:");
    LX_LOG(LX_LEVEL_DEBUG, "ModulAddress: %d", m_Extension.ModulAddress);
    LX_LOG(LX_LEVEL_DEBUG, "CANBaudrate: %d", m_Extension.CANBaudrate);
    LX_LOG(LX_LEVEL_DEBUG, "SerialBaudrate: %d", m_Extension.SerialBaudrate);
    m_Channel1.Log();
    m_Channel2.Log();
}

}  // namespace Lantronix
