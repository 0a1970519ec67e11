/*
 * Derives the tree's texts, icons and status line from the model and appends the default objects
 * of the Add commands. Nothing is cached: each icon or status request runs the validation again,
 * so an edit to one connection can change the icon of another that shares its key.
 */
#include "proxy/relaysetup/model/ProxyItemRules.h"

namespace RelaySetup {

CString CProxyItemRules::ItemText(const CDProxyConfiguration&)
{
    return "Falcon Proxy";
}

CString CProxyItemRules::ItemText(const CDProxyServerPort& port)
{
    CString text;
    text.Format("localhost:%d", static_cast<int>(port.GetPortNumber()));
    return text;
}

CString CProxyItemRules::ItemText(const CDProxyModuleConnection& connection)
{
    // The serial form needs its own text because the string form shows the bare code, as in "1@9",
    // where the tree shows the rate's text.
    if (const auto* serial = dynamic_cast<const CDProxySerialModuleConnection*>(&connection)) {
        CString text;
        text.Format("COM%d@%s", static_cast<int>(serial->GetComPort()),
                    CDProxySerialModuleConnection::BaudRateText(serial->GetBaudRateCode()).GetString());
        return text;
    }
    return connection.GetText();
}

int CProxyItemRules::ItemIcon(const CDProxyConfiguration& configuration)
{
    return configuration.Validate(nullptr) ? 0 : 4;
}

int CProxyItemRules::ItemIcon(const CDProxyConfiguration& configuration, const CDProxyServerPort& port)
{
    return port.Validate(configuration, nullptr) ? 1 : 5;
}

int CProxyItemRules::ItemIcon(const CDProxyConfiguration& configuration, const CDProxyModuleConnection& connection)
{
    const int icon = connection.IsSerial() ? 3 : 2;
    // A failing IP connection gets 2 + 4 = 6, a failing serial one 3 + 4 = 7.
    return connection.Validate(configuration, nullptr) ? icon : icon + 4;
}

CString CProxyItemRules::StatusText(const CDProxyConfiguration& configuration)
{
    CString message;
    if (!configuration.Validate(&message))
        return message;
    return CString();
}

CDProxyServerPort* CProxyItemRules::AddLink(CDProxyConfiguration& configuration)
{
    CDProxyServerPort* port = configuration.AddPort(std::make_unique<CDProxyServerPort>());
    // The new port cannot be encoded until it has a connection, since Encode refuses an empty
    // port.
    port->SetPortNumber(kNewLinkPort);
    return port;
}

CDProxyIPModuleConnection* CProxyItemRules::AddIPConnection(CDProxyServerPort& port)
{
    auto connection = std::make_unique<CDProxyIPModuleConnection>(&port);
    Base::CIPAddress address(kNewIPAddress);
    address.SetPort(kNewIPPort);
    connection->SetAddress(address);
    // Ownership moves to the port here, so only the returned pointer may be used afterwards.
    // Adding twice without an edit gives two equal keys, and both connections then fail
    // validation.
    return static_cast<CDProxyIPModuleConnection*>(port.AddConnection(std::move(connection)));
}

CDProxySerialModuleConnection* CProxyItemRules::AddSerialConnection(CDProxyServerPort& port)
{
    return static_cast<CDProxySerialModuleConnection*>(
        port.AddConnection(std::make_unique<CDProxySerialModuleConnection>(&port)));
}

}  // namespace RelaySetup
