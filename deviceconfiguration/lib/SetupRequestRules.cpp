#include "deviceconfiguration/lib/SetupRequestRules.h"

namespace Lantronix {

bool CSetupRequestRules::IsRefusedOwnTCPPort(DWORD port)
{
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
    return (subnet.IsEmpty() && !dhcp) ? CString("255.0.0.0") : subnet;
}

CString CSetupRequestRules::GatewayOrDefault(const CString& gateway)
{
    return gateway.IsEmpty() ? CString("0.0.0.0") : gateway;
}

CString CSetupRequestRules::UserSerialPresetText(BYTE setting)
{
    static const DWORD rates[] = {1200, 2400, 4800, 9600, 19200, 38400, 57600, 125000, 156250, 208333, 312500};
    const unsigned code = setting & 0x7Fu;
    const DWORD rate = code < sizeof(rates) / sizeof(rates[0]) ? rates[code] : 0;
    CString text;
    text.Format("%u 8N%d (USER)", static_cast<unsigned>(rate), (setting & 0x80u) != 0 ? 2 : 1);
    return text;
}

}  // namespace Lantronix
