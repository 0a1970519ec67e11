// CDProxyIPModuleConnection: a TCP module connection of the link model (a module or a serial-to-
// network adapter at "a.b.c.d:port"). The user-interface thread only; owned by its port.
#pragma once

#include "proxy/relaysetup/model/ProxyModuleConnection.h"
#include "vqlib/vqbas/IPAddress.h"

class CDProxyIPModuleConnection : public CDProxyModuleConnection {
public:
    static const CRuntimeClass classCDProxyIPModuleConnection;
    const CRuntimeClass* GetRuntimeClass() const override;

    // A new one holds "0.0.0.0:0", not valid, port 0.
    explicit CDProxyIPModuleConnection(CDProxyServerPort* port) : CDProxyModuleConnection(port) {}

    BOOL Validate(const CDProxyConfiguration& configuration, CString* message) const override;
    // The address-with-port text exactly as held.
    void AppendText(CString& text) const override;
    BOOL Decode(const CString& item) override;
    BOOL IsSerial() const override { return FALSE; }

    const Base::CIPAddress& GetAddress() const { return m_Address; }
    void SetAddress(const Base::CIPAddress& address) { m_Address = address; }
    // A new port; the address-with-port text is rebuilt as "%s:%u".
    void SetPortNumber(WORD port) { m_Address.SetPort(port); }

private:
    Base::CIPAddress m_Address;
};
