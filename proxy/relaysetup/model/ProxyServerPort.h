// CDProxyServerPort: one listening port ("link") of the link model with its module connections
// in string order. The user-interface thread only; owned by CDProxyConfiguration, owns its
// connections.
#pragma once

#include "proxy/relaysetup/model/ProxyModuleConnection.h"

#include <memory>
#include <vector>

class CDProxyServerPort : public CObject {
public:
    static const CRuntimeClass classCDProxyServerPort;
    const CRuntimeClass* GetRuntimeClass() const override;

    CDProxyServerPort() = default;
    ~CDProxyServerPort() override;
    CDProxyServerPort(const CDProxyServerPort&) = delete;
    CDProxyServerPort& operator=(const CDProxyServerPort&) = delete;

    // One port segment ("8000,1@9,192.168.0.5:10001,"); true when the port number is present and
    // at least one connection and every connection decoded. A failing segment keeps what it read.
    BOOL Decode(const CString& segment);
    // "Failure: ..." texts in the order the rules are tested; true when valid.
    BOOL Validate(const CDProxyConfiguration& configuration, CString* message) const;
    void RemoveAllConnections();

    WORD GetPortNumber() const { return m_Port; }
    void SetPortNumber(WORD port) { m_Port = port; }

    const std::vector<std::unique_ptr<CDProxyModuleConnection>>& GetConnections() const { return m_Connections; }
    // Appends a connection (owned from now on) and returns it.
    CDProxyModuleConnection* AddConnection(std::unique_ptr<CDProxyModuleConnection> connection);
    // Deletes the connection; false when it is not one of this port's.
    BOOL RemoveConnection(const CDProxyModuleConnection* connection);

private:
    WORD m_Port = 0;
    std::vector<std::unique_ptr<CDProxyModuleConnection>> m_Connections;
};
