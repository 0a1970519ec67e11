// Lantronix::CSetupRequestRules: what the configurators check and fill in before they ask an
// adapter for a new setup: the own TCP port (0 means 8000; ports the adapter keeps for itself
// are refused with the message the user sees), the defaults of blank subnet and gateway fields,
// the fixed addresses an adapter cannot take, the baud-rate codes of the FalconUP extension and
// the text of a device's user serial setting.
// Pure functions; any thread.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

namespace Lantronix {

class CSetupRequestRules {
public:
    static constexpr DWORD kDefaultOwnTCPPort = 8000;

    // 0 becomes 8000; every other port stays.
    static DWORD NormalizeOwnTCPPort(DWORD port) { return port == 0 ? kDefaultOwnTCPPort : port; }
    // 69, 45002, 45454 (taken by the adapter) and everything above 65534.
    static bool IsRefusedOwnTCPPort(DWORD port);
    // "Selected port number <port> is blocked at device or invlaid (>=65535) please select another one"
    static CString RefusedPortMessage(DWORD port);
    // A blank subnet becomes "255.0.0.0" unless DHCP is set (then it stays blank).
    static CString SubnetOrDefault(const CString& subnet, bool dhcp);
    // A blank gateway becomes "0.0.0.0".
    static CString GatewayOrDefault(const CString& gateway);
    // Why an adapter cannot take this fixed address, subnet mask and gateway (host order; the
    // gateway 0.0.0.0 means none), as the user is told; empty when it can. Refused: an address
    // of 0.0.0.0/8 (this network), a multicast address (224.0.0.0/4), the broadcast address and
    // the reserved addresses (240.0.0.0/4), a mask whose one bits have a gap, an address that is
    // its subnet's network or broadcast address, and a gateway outside the address's subnet.
    static CString RefusedAddressMessage(DWORD address, DWORD mask, DWORD gateway);
    // The extension's code of a list index: 1, 2 and 3 stay, anything else is 0.
    static int ExtensionCodeOfIndex(int index) { return (index >= 1 && index <= 3) ? index : 0; }
    // "<baud> 8N<stop bits> (USER)": bits 0 to 6 the baud rate (1200 ... 312500, unknown 0),
    // bit 7 two stop bits.
    static CString UserSerialPresetText(BYTE setting);
};

}  // namespace Lantronix
