/*
 * Builds the text and the duplicate key of a connection from the derived class's AppendText.
 */
#include "proxy/relaysetup/model/ProxyModuleConnection.h"

const CRuntimeClass CDProxyModuleConnection::classCDProxyModuleConnection = {
    "CDProxyModuleConnection", static_cast<int>(sizeof(CDProxyModuleConnection)), 0xFFFF, nullptr,
    RUNTIME_CLASS(CObject)};

const CRuntimeClass* CDProxyModuleConnection::GetRuntimeClass() const
{
    return RUNTIME_CLASS(CDProxyModuleConnection);
}

CString CDProxyModuleConnection::GetText() const
{
    CString text;
    AppendText(text);
    return text;
}

CString CDProxyModuleConnection::GetKey() const
{
    const CString text = GetText();
    const int at = text.Find('@');
    // "1@9" gives "1", so one COM port at two rates still collides; text without '@' is the key as
    // a whole.
    return at < 0 ? text : text.Left(at);
}
