/*
 * Holds an IPv4 address in several forms at once and keeps octets, port and both texts in step.
 * Text input goes through ParseAddressText, which DescribeEndpointRefusal also uses, so the reason
 * given to the user comes from the same rules that refuse the text. A failed set clears only the
 * valid flag and leaves the earlier octets, port and texts in place, so callers must check the
 * result or IsValid.
 */
#include "vqlib/vqbas/IPAddress.h"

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

namespace {

// Reads 1 to `maxDigits` decimal digits at `cursor` and moves past them; false when there is no
// digit, or more digits than allowed follow.
bool ReadDecimal(const char*& cursor, int maxDigits, long& value)
{
    value = 0;
    int digits = 0;
    while (*cursor >= '0' && *cursor <= '9') {
        // The digit limit also bounds the value: five digits reach at most 99999, so `value`
        // cannot overflow. With a limit of 3, "1234" fails at its fourth digit.
        if (++digits > maxDigits)
            return false;
        value = value * 10 + (*cursor - '0');
        ++cursor;
    }
    return digits > 0;
}

constexpr const char* kOctetsRule = "the address must be four numbers from 0 to 255 separated by dots";
constexpr const char* kPortRule = "the port must be a number from 1 to 65535";

// "a.b.c.d" (port 0) or "a.b.c.d:port": four numbers 0 to 255, a port 1 to 65535, nothing else.
// On failure `broken` names the rule the text breaks.
bool ParseAddressText(const char* text, int (&octets)[4], long& port, bool& withPort, const char*& broken)
{
    const char* cursor = text;
    // Set before each stage, so every failing return already carries its reason; trailing text
    // gets the rule of the stage read last.
    broken = kOctetsRule;
    for (int i = 0; i < 4; ++i) {
        long value = 0;
        if (!ReadDecimal(cursor, 3, value) || value > 255)
            return false;
        octets[i] = static_cast<int>(value);
        if (i < 3 && *cursor++ != '.')
            return false;
    }
    port = 0;
    withPort = *cursor == ':';
    if (withPort) {
        ++cursor;
        broken = kPortRule;
        if (!ReadDecimal(cursor, 5, port) || port < 1 || port > 65535)
            return false;
    }
    return *cursor == '\0';
}

CString RefusalSentence(const char* text, const char* broken)
{
    CString message;
    message.Format("\"%s\" is no address to connect to: %s.", text, broken);
    return message;
}

}  // namespace

bool CIPAddress::SetFromString(const char* text)
{
    int n[4] = {0, 0, 0, 0};
    long port = 0;
    bool withPort = false;
    const char* broken = nullptr;
    // Parsing fills locals only, so a text that breaks off halfway cannot leave mixed octets in
    // the object.
    if (text == nullptr || !ParseAddressText(text, n, port, withPort, broken)) {
        m_Valid = 0;
        return false;
    }
    for (int i = 0; i < 4; ++i)
        m_Octets[i] = static_cast<BYTE>(n[i]);
    if (withPort) {
        m_Port = static_cast<WORD>(port);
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

bool CIPAddress::SetFromEndpointString(const char* text)
{
    if (text == nullptr || std::strchr(text, ':') == nullptr) {
        m_Valid = 0;
        return false;
    }
    return SetFromString(text);
}

CString CIPAddress::DescribeEndpointRefusal(const char* text)
{
    if (text == nullptr)
        text = "";
    int n[4] = {0, 0, 0, 0};
    long port = 0;
    bool withPort = false;
    const char* broken = nullptr;
    if (!ParseAddressText(text, n, port, withPort, broken))
        return RefusalSentence(text, broken);
    if (!withPort)
        return RefusalSentence(text, "the port is missing");
    return CString();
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
    // Each cast keeps the low 8 bits of the shifted value: 0xC0A80A0A becomes 192.168.10.10.
    return SetFromOctets(static_cast<BYTE>(address >> 24), static_cast<BYTE>(address >> 16),
                         static_cast<BYTE>(address >> 8), static_cast<BYTE>(address));
}

// Call this after setting the address: SetFromOctets puts the port back to 0, and the combined
// text is built from the current m_AddressText. The valid flag is not changed.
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
    // Widened to DWORD before shifting, because an octet of 128 or more shifted by 24 would not
    // fit a signed int.
    return (DWORD(m_Octets[0]) << 24) | (DWORD(m_Octets[1]) << 16) | (DWORD(m_Octets[2]) << 8) | DWORD(m_Octets[3]);
}

bool CIPAddress::operator==(const CIPAddress& other) const
{
    return m_Valid == other.m_Valid && std::memcmp(m_Octets, other.m_Octets, sizeof(m_Octets)) == 0 &&
           m_AddressText == other.m_AddressText && m_AddressAndPortText == other.m_AddressAndPortText &&
           m_Port == other.m_Port;
}

}  // namespace Base
