// RelaySetup::CProxyItemRules: what the configurator's tree shows of each model object and the
// edits of its "&Edit" commands: the item texts ("Falcon Proxy", "localhost:%d", the address-with-
// port text, "COM%d@%s"), the icons of valid and failing items (image list of bitmap 130), the
// status text of the whole configuration, and the objects the Add commands append. Pure
// functions over the model; the user-interface thread.
#pragma once

#include "proxy/relaysetup/model/ProxyConfiguration.h"
#include "proxy/relaysetup/model/ProxyIPModuleConnection.h"
#include "proxy/relaysetup/model/ProxySerialModuleConnection.h"

namespace RelaySetup {

class CProxyItemRules {
public:
    static constexpr WORD kNewLinkPort = 8010;
    static constexpr const char* kNewIPAddress = "192.168.0.50";
    static constexpr WORD kNewIPPort = 8000;
    static constexpr int kIconUnknown = 8;

    static CString ItemText(const CDProxyConfiguration& configuration);
    static CString ItemText(const CDProxyServerPort& port);
    static CString ItemText(const CDProxyModuleConnection& connection);

    // Icon of the valid item (0 proxy, 1 port, 2 IP connection, 3 serial connection); 4 more when
    // it fails its rules.
    static int ItemIcon(const CDProxyConfiguration& configuration);
    static int ItemIcon(const CDProxyConfiguration& configuration, const CDProxyServerPort& port);
    static int ItemIcon(const CDProxyConfiguration& configuration, const CDProxyModuleConnection& connection);

    // The first failure text of a walk from the proxy through each port and then its
    // connections; empty when everything is valid.
    static CString StatusText(const CDProxyConfiguration& configuration);

    // "Add Link": a port 8010 without connections, appended.
    static CDProxyServerPort* AddLink(CDProxyConfiguration& configuration);
    // "Add IP Connection": 192.168.0.50:8000, appended to the port.
    static CDProxyIPModuleConnection* AddIPConnection(CDProxyServerPort& port);
    // "Add Serial Connection": COM1 at code 9, appended to the port.
    static CDProxySerialModuleConnection* AddSerialConnection(CDProxyServerPort& port);
};

}  // namespace RelaySetup
