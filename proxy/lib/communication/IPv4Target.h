// Proxy::CIPv4Target: a connection text read as an IPv4 address with or without a port
// ("192.168.0.20:10001", "192.168.0.20" = port 0). Used to tell TCP module connections from COM
// ports and to connect them. A value object; any thread.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

namespace Proxy {

struct CIPv4Target {
    BYTE m_Bytes[4] = {0, 0, 0, 0};
    WORD m_Port = 0;

    // False when the text is no IPv4 address (four numbers 0..255 separated by points,
    // optionally ":" and a port).
    bool SetFromString(const CString& text);
    // "a.b.c.d"
    CString GetAddressText() const;
};

}  // namespace Proxy
