/*
 * Judges and completes the values of a device setup request and words the messages for refused
 * ones. The functions keep no state between calls. RefusedAddressMessage reports acceptance by an
 * empty string, so its result serves as both verdict and explanation.
 */
#include "deviceconfiguration/lib/SetupRequestRules.h"

namespace Lantronix {

bool CSetupRequestRules::IsRefusedOwnTCPPort(DWORD port)
{
    // The DWORD parameter lets oversized input be judged before it is narrowed: 70000 cut to a
    // WORD would pass as 4464. 65535 is refused too, although it would fit.
    return port == 69 || port == 45002 || port == 45454 || port > 65534;
}

CString CSetupRequestRules::RefusedPortMessage(DWORD port)
{
    CString text;
    text.Format("Selected port number %u is blocked at device or invlaid (>=65535) please select another one",
                static_cast<unsigned>(port));
    return text;
}

CString CSetupRequestRules::SubnetOrDefault(const CString& subnet, bool dhcp)
{
    // With DHCP an empty mask stays empty instead of being replaced by the default.
    return (subnet.IsEmpty() && !dhcp) ? CString("255.0.0.0") : subnet;
}

CString CSetupRequestRules::GatewayOrDefault(const CString& gateway)
{
    return gateway.IsEmpty() ? CString("0.0.0.0") : gateway;
}

namespace {

CString RulesAddressText(DWORD address)
{
    CString text;
    text.Format("%u.%u.%u.%u", static_cast<unsigned>(address >> 24), static_cast<unsigned>((address >> 16) & 0xFF),
                static_cast<unsigned>((address >> 8) & 0xFF), static_cast<unsigned>(address & 0xFF));
    return text;
}

// "a.b.c.d/n" of the subnet that holds the address.
CString RulesSubnetText(DWORD address, DWORD mask)
{
    int ones = 0;
    // Counts only the leading ones, which equals the prefix length just for a mask without gaps;
    // the caller checks that first. Zeros shifted in from the right end the loop after 32 steps at
    // the latest.
    for (DWORD bits = mask; (bits & 0x80000000u) != 0; bits <<= 1)
        ++ones;
    CString text;
    text.Format("%s/%d", RulesAddressText(address & mask).GetString(), ones);
    return text;
}

}  // namespace

CString CSetupRequestRules::RefusedAddressMessage(DWORD address, DWORD mask, DWORD gateway)
{
    const CString shown = RulesAddressText(address);
    const auto refused = [&](const CString& why) {
        return "The IP address " + shown + " cannot be given to a device: " + why + ".";
    };
    const DWORD first = address >> 24;
    if (first == 0)
        return refused("the addresses 0.0.0.0 to 0.255.255.255 stand for this network");
    if (first >= 224 && first <= 239)
        return refused("it is a multicast address (224.0.0.0 to 239.255.255.255)");
    if (address == 0xFFFFFFFFu)
        return refused("it is the broadcast address");
    if (first >= 240)
        return refused("it is a reserved address (240.0.0.0 to 255.255.255.254)");
    const DWORD hostBits = ~mask;
    if ((hostBits & (hostBits + 1)) != 0)
        return "The subnet mask " + RulesAddressText(mask) +
               " is not valid: its one bits must run without a gap from the left, as in 255.255.255.0.";
    const CString subnet = RulesSubnetText(address, mask);
    if ((address & hostBits) == 0)
        return refused("it is the network address of its subnet " + subnet);
    if ((address & hostBits) == hostBits)
        return refused("it is the broadcast address of its subnet " + subnet);
    // A gateway of 0 stands for none and skips the comparison.
    if (gateway != 0 && (gateway & mask) != (address & mask))
        return "The gateway " + RulesAddressText(gateway) + " is outside the subnet " + subnet + " of the IP address " +
               shown + ".";
    return CString();
}

CString CSetupRequestRules::UserSerialPresetText(BYTE setting)
{
    static const DWORD rates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 125000, 156250, 208333, 312500};
    // The low seven bits index the table and the top bit selects two stop bits: 0x84 gives "19200
    // 8N2 (USER)". Codes from 11 up lie outside the table and show a rate of 0.
    const unsigned code = setting & 0x7Fu;
    const DWORD rate = code < sizeof(rates) / sizeof(rates[0]) ? rates[code] : 0;
    CString text;
    text.Format("%u 8N%d (USER)", static_cast<unsigned>(rate), (setting & 0x80u) != 0 ? 2 : 1);
    return text;
}

}  // namespace Lantronix
