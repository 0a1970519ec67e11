// Lantronix::CAdapterInformation: one adapter (or proxy service) found by the discovery query:
// who answered (address and UDP port), its software type ("X7", "X8", "DX"), the proxy's TCP
// port, its MAC address, the local interface that received the answer and the FalconUP marker.
// A value type, used by one thread at a time.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"
#include "vqlib/vqbas/IPAddress.h"

namespace Lantronix {

class CAdapterInformation {
public:
    CAdapterInformation() = default;
    virtual ~CAdapterInformation() = default;
    CAdapterInformation(const CAdapterInformation&) = default;
    CAdapterInformation& operator=(const CAdapterInformation&) = default;

    // Decodes a 30-byte discovery answer (type, MAC, proxy port for "DX", FalconUP flag) and logs
    // the record; false, nothing changed, for any other length. Addresses stay as they are.
    bool Decode(const BYTE* datagram, int length);
    void Log() const;

    // Address texts (an invalid address counts as 192.168.10.10), type, proxy port, MAC, local
    // address, mask and dynamic flag; not the UDP port of AdapterIP, not the FalconUP flag.
    bool operator==(const CAdapterInformation& other) const;

    const BYTE* GetMACAddress() const { return MACAddress; }
    WORD GetProxyPort() const { return ProxyPort; }
    const Base::CIPAddress& GetLocalAddress() const { return m_LocalAddress; }

    Base::CIPAddress AdapterIP;
    CString SoftwareType;
    WORD ProxyPort = 0;
    BYTE MACAddress[6] = {0, 0, 0, 0, 0, 0};
    Base::CIPAddress m_LocalAddress;
    Base::CIPAddress m_LocalMask;
    DWORD m_LocalDynamic = 0;
    DWORD m_FalconUP = 0;
};

}  // namespace Lantronix
