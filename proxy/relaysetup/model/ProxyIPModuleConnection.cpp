/*
 * Implements the TCP kind of connection, whose string form is the address-with-port text in both
 * directions. Decode fills the address, AppendText writes it out, and the base class derives the
 * duplicate key from that text.
 */
#include "proxy/relaysetup/model/ProxyIPModuleConnection.h"

#include "proxy/relaysetup/model/ProxyConfiguration.h"

const CRuntimeClass CDProxyIPModuleConnection::classCDProxyIPModuleConnection = {
    "CDProxyIPModuleConnection", static_cast<int>(sizeof(CDProxyIPModuleConnection)), 0xFFFF, nullptr,
    RUNTIME_CLASS(CDProxyModuleConnection)};

const CRuntimeClass* CDProxyIPModuleConnection::GetRuntimeClass() const
{
    return RUNTIME_CLASS(CDProxyIPModuleConnection);
}

BOOL CDProxyIPModuleConnection::Validate(const CDProxyConfiguration& configuration, CString* message) const
{
    // The key is the whole text, port included, so the same address on two different ports is no
    // duplicate.
    if (configuration.IsDuplicateConnection(*this)) {
        if (message != nullptr)
            message->Format("Failure: connection to %s already exists", m_Address.GetAddressAndPortText().GetString());
        return FALSE;
    }
    return TRUE;
}

void CDProxyIPModuleConnection::AppendText(CString& text) const
{
    text += m_Address.GetAddressAndPortText();
}

BOOL CDProxyIPModuleConnection::Decode(const CString& item)
{
    return m_Address.SetFromEndpointString(item.GetString()) ? TRUE : FALSE;
}
