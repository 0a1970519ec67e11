/*
 * Turns a raw discovery answer into the fields of an adapter record, logs it and compares records.
 * Decode checks the length before it touches a field, so a rejected datagram leaves the record as
 * it was. Addresses are not part of the decoded data; whoever received the datagram has to fill
 * them in.
 */
#include "deviceconfiguration/lib/AdapterInformation.h"

#include "deviceconfiguration/lib/AdapterProtocol.h"
#include "deviceconfiguration/lib/LantronixLog.h"

#include <cstring>

namespace Lantronix {

bool CAdapterInformation::Decode(const BYTE* datagram, int length)
{
    if (datagram == nullptr || length != kDiscoveryAnswerLength)
        return false;
    SoftwareType.Empty();
    SoftwareType += static_cast<char>(datagram[8]);
    SoftwareType += static_cast<char>(datagram[9]);
    std::memset(MACAddress, 0, sizeof(MACAddress));
    std::memcpy(MACAddress, &datagram[24], sizeof(MACAddress));
    // Low byte first: 0x11 0x27 gives 17 + 256 * 39 = 10001. For other types ProxyPort keeps its
    // former value.
    if (SoftwareType == "DX")
        ProxyPort = static_cast<WORD>(datagram[10] + 256 * datagram[11]);
    // The marker counts only if "UP" is present and bytes 6 and 7 are both zero.
    m_FalconUP = (datagram[16] == 'U' && datagram[17] == 'P' && datagram[6] == 0 && datagram[7] == 0) ? 1 : 0;
    Log();
    return true;
}

void CAdapterInformation::Log() const
{
    if (!LX_IS_ON(LX_LEVEL_DEBUG))
        return;
    LX_LOG(LX_LEVEL_DEBUG, "AdapterInformation");
    CLogBlockScope block(g_pLogLantronixHandler);
    LX_LOG(LX_LEVEL_DEBUG, "AdapterIP:   %s", AdapterIP.GetAddressText().GetString());
    LX_LOG(LX_LEVEL_DEBUG, "SoftwareType: %s", SoftwareType.GetString());
    LX_LOG(LX_LEVEL_DEBUG, "MACAddress: 0x%02X-0x%02X-0x%02X-0x%02X-0x%02X-0x%02X", MACAddress[0], MACAddress[1],
           MACAddress[2], MACAddress[3], MACAddress[4], MACAddress[5]);
    LX_LOG(LX_LEVEL_DEBUG, "ProxyPort: %d", ProxyPort);
}

bool CAdapterInformation::operator==(const CAdapterInformation& other) const
{
    return AdapterIP.GetAddressText() == other.AdapterIP.GetAddressText() && SoftwareType == other.SoftwareType &&
           ProxyPort == other.ProxyPort && std::memcmp(MACAddress, other.MACAddress, sizeof(MACAddress)) == 0 &&
           m_LocalAddress.GetAddressText() == other.m_LocalAddress.GetAddressText() &&
           m_LocalMask.GetAddressText() == other.m_LocalMask.GetAddressText() && m_LocalDynamic == other.m_LocalDynamic;
}

}  // namespace Lantronix
