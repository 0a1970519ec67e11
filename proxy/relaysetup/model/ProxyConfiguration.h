// CDProxyConfiguration: the configurator's model of the proxy's links: the three flags of the
// link string, the network binding (stored apart from the string) and the listening ports in
// string order, with the conversion to and from the link string ("1,0,1,|8000,1@9,;") and the
// duplicate test the validation rules share. One instance, a member of the application object;
// the user-interface thread only. Owns its ports.
#pragma once

#include "proxy/relaysetup/model/ProxyServerPort.h"

#include <memory>
#include <vector>

class CDProxyConfiguration {
public:
    static const CRuntimeClass classCDProxyConfiguration;
    virtual const CRuntimeClass* GetRuntimeClass() const;

    // The link string of a new configuration and of a store without a usable one.
    static constexpr const char* kDefaultLinkString = "1,0,1,|8000,1@9,;";

    CDProxyConfiguration() = default;
    virtual ~CDProxyConfiguration() = default;
    CDProxyConfiguration(const CDProxyConfiguration&) = delete;
    CDProxyConfiguration& operator=(const CDProxyConfiguration&) = delete;

    // 1 with the link string and the binding; 0 with both emptied when a port has no connection.
    BOOL Encode(CString& linkString, CString& binding) const;
    // Replaces the whole model; 1 on success. On failure no port is left and the binding is
    // empty; the flags keep what was read.
    BOOL Decode(const CString& linkString, const CString& binding);
    void RemoveAllPorts();
    // Whether the connection's key occurs twice or more over all ports (itself included).
    BOOL IsDuplicateConnection(const CDProxyModuleConnection& connection) const;
    // The first failure text over all ports; true when valid.
    BOOL Validate(CString* message) const;

    const std::vector<std::unique_ptr<CDProxyServerPort>>& GetPorts() const { return m_Ports; }
    // Appends a port (owned from now on) and returns it.
    CDProxyServerPort* AddPort(std::unique_ptr<CDProxyServerPort> port);
    // Deletes the port with its connections; false when it is not one of the model's.
    BOOL RemovePort(const CDProxyServerPort* port);

    int DataToAllControlCenters = 0;
    int ReflectDataToOtherModules = 0;
    int AlwaysConnectToModules = 0;
    CString Binding;  // IPv4 address text of one local interface, empty: all interfaces

private:
    std::vector<std::unique_ptr<CDProxyServerPort>> m_Ports;
};
