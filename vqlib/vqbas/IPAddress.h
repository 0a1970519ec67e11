// Base::CIPAddress: the IPv4 address of the adapter library and its users: four octets, a UDP or
// TCP port, a valid flag and two ready-made texts ("a.b.c.d" and "a.b.c.d:port"). An invalid
// address stands for 192.168.10.10 wherever its text is sent or logged (GetAddressText).
// A value type, used by one thread at a time.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

namespace Base {

class CIPAddress {
public:
    // Invalid: empty address text, "0.0.0.0:0", port 0, zero octets.
    CIPAddress();
    // The address set from `text` (SetFromString).
    explicit CIPAddress(const char* text);

    // "a.b.c.d" or "a.b.c.d:port" and nothing else: four decimal numbers 0 to 255 of up to three
    // digits, and a port 1 to 65535 of up to five digits; no blanks, signs or trailing text.
    // Without a port the address text is `text` unchanged (leading zeros stay) and the port 0;
    // with one the address text is rebuilt from the octets and the address-and-port text is
    // `text` unchanged. On failure only the valid flag is cleared.
    bool SetFromString(const char* text);
    // The same, for the address of a peer to connect to: the port must be given.
    bool SetFromEndpointString(const char* text);
    // Why SetFromEndpointString refuses `text`, as a sentence for the user ("\"1.2.3.4:99999\" is
    // no address to connect to: the port must be a number from 1 to 65535."); empty when it
    // takes it.
    static CString DescribeEndpointRefusal(const char* text);
    bool SetFromOctets(BYTE a, BYTE b, BYTE c, BYTE d);
    // Host byte order (first octet highest).
    bool SetFromHostOrder(DWORD address);
    void SetPort(WORD port);

    // The address text when valid, otherwise "192.168.10.10".
    CString GetAddressText() const;
    const CString& GetAddressAndPortText() const { return m_AddressAndPortText; }
    WORD GetPort() const { return m_Port; }
    bool IsValid() const { return m_Valid != 0; }
    // False, writing nothing, when invalid.
    bool GetOctets(BYTE& a, BYTE& b, BYTE& c, BYTE& d) const;
    // The octets in host byte order (first octet highest), whatever the valid flag.
    DWORD GetHostOrder() const;

    // Valid flags, octets, both texts and port all equal.
    bool operator==(const CIPAddress& other) const;
    bool operator!=(const CIPAddress& other) const { return !(*this == other); }

private:
    CString m_AddressText;
    CString m_AddressAndPortText;
    DWORD m_Valid = 0;
    WORD m_Port = 0;
    BYTE m_Octets[4] = {0, 0, 0, 0};
};

}  // namespace Base
