/*
 * Builds the change-IP datagram, which names its target by the last two MAC bytes.
 */
#include "deviceconfiguration/lib/AdapterProtocol.h"

#include <cstring>

namespace Lantronix {

std::array<BYTE, kChangeIPLength> BuildChangeIPBroadcast(const Base::CIPAddress& newAddress, BYTE macByte4,
                                                         BYTE macByte5)
{
    // Zero-filled first, because bytes 0 to 2, 12 and 13 are not written below.
    std::array<BYTE, kChangeIPLength> datagram{};
    datagram[3] = kChangeIP;
    std::memcpy(&datagram[4], "IP-SETUP", 8);
    datagram[14] = macByte4;
    datagram[15] = macByte5;
    newAddress.GetOctets(datagram[16], datagram[17], datagram[18], datagram[19]);
    return datagram;
}

}  // namespace Lantronix
