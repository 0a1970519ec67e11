#include "vqlib/vqbas/IPAddress.h"

#include <cstdio>
#include <cstring>

namespace Base {

namespace {
constexpr const char* kIPAddressStandIn = "192.168.10.10";
}

CIPAddress::CIPAddress() : m_AddressAndPortText("0.0.0.0:0") {}

CIPAddress::CIPAddress(const char* text) : CIPAddress()
{
    SetFromString(text);
}

bool CIPAddress::SetFromString(const char* text)
{
    if (text == nullptr) {
        m_Valid = 0;
        return false;
    }
    const char* colon = std::strchr(text, ':');
    const bool withPort = colon != nullptr && colon != text;
    int n[5] = {0, 0, 0, 0, 0};
    const bool read = withPort ? std::sscanf(text, "%d.%d.%d.%d:%d", &n[0], &n[1], &n[2], &n[3], &n[4]) == 5
                               : std::sscanf(text, "%d.%d.%d.%d", &n[0], &n[1], &n[2], &n[3]) == 4;
    if (!read) {
        m_Valid = 0;
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        if (n[i] < 0 || n[i] > 255) {
            m_Valid = 0;
            return false;
        }
    }
    for (int i = 0; i < 4; ++i)
        m_Octets[i] = static_cast<BYTE>(n[i]);
    if (withPort) {
        m_Port = static_cast<WORD>(n[4]);
        m_AddressText.Format("%d.%d.%d.%d", n[0], n[1], n[2], n[3]);
        m_AddressAndPortText = text;
    } else {
        m_Port = 0;
        m_AddressText = text;
        m_AddressAndPortText = m_AddressText + ":0";
    }
    m_Valid = 1;
    return true;
}

bool CIPAddress::SetFromOctets(BYTE a, BYTE b, BYTE c, BYTE d)
{
    m_Octets[0] = a;
    m_Octets[1] = b;
    m_Octets[2] = c;
    m_Octets[3] = d;
    m_Port = 0;
    m_AddressText.Format("%d.%d.%d.%d", a, b, c, d);
    m_AddressAndPortText = m_AddressText + ":0";
    m_Valid = 1;
    return true;
}

bool CIPAddress::SetFromHostOrder(DWORD address)
{
    return SetFromOctets(static_cast<BYTE>(address >> 24), static_cast<BYTE>(address >> 16),
                         static_cast<BYTE>(address >> 8), static_cast<BYTE>(address));
}

void CIPAddress::SetPort(WORD port)
{
    m_Port = port;
    m_AddressAndPortText.Format("%s:%u", m_AddressText.GetString(), static_cast<unsigned>(port));
}

CString CIPAddress::GetAddressText() const
{
    return m_Valid != 0 ? m_AddressText : CString(kIPAddressStandIn);
}

bool CIPAddress::GetOctets(BYTE& a, BYTE& b, BYTE& c, BYTE& d) const
{
    if (m_Valid == 0)
        return false;
    a = m_Octets[0];
    b = m_Octets[1];
    c = m_Octets[2];
    d = m_Octets[3];
    return true;
}

DWORD CIPAddress::GetHostOrder() const
{
    return (DWORD(m_Octets[0]) << 24) | (DWORD(m_Octets[1]) << 16) | (DWORD(m_Octets[2]) << 8) | DWORD(m_Octets[3]);
}

bool CIPAddress::operator==(const CIPAddress& other) const
{
    return m_Valid == other.m_Valid && std::memcmp(m_Octets, other.m_Octets, sizeof(m_Octets)) == 0 &&
           m_AddressText == other.m_AddressText && m_AddressAndPortText == other.m_AddressAndPortText &&
           m_Port == other.m_Port;
}

}  // namespace Base
