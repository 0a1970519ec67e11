/*
 * Parses connection text with sscanf plus range checks, and formats the stored bytes back without
 * the port.
 */
#include "proxy/lib/communication/IPv4Target.h"

#include <cstdio>

namespace Proxy {

bool CIPv4Target::SetFromString(const CString& text)
{
    int b[4] = {-1, -1, -1, -1};
    int port = 0;
    // A ':' after the first character separates the port.
    const bool withPort = text.Find(':', 1) > 0;
    const int read = withPort ? std::sscanf(text.GetString(), "%d.%d.%d.%d:%d", &b[0], &b[1], &b[2], &b[3], &port)
                              : std::sscanf(text.GetString(), "%d.%d.%d.%d", &b[0], &b[1], &b[2], &b[3]);
    if (read != (withPort ? 5 : 4))
        return false;
    for (int i = 0; i < 4; ++i) {
        if (b[i] < 0 || b[i] > 255)
            return false;
        // Stored before later parts are checked, so a false return can leave bytes changed.
        m_Bytes[i] = static_cast<BYTE>(b[i]);
    }
    if (port < 0 || port > 0xFFFF)
        return false;
    m_Port = static_cast<WORD>(port);
    return true;
}

CString CIPv4Target::GetAddressText() const
{
    CString text;
    text.Format("%u.%u.%u.%u", m_Bytes[0], m_Bytes[1], m_Bytes[2], m_Bytes[3]);
    return text;
}

}  // namespace Proxy
