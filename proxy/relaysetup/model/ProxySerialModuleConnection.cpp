/*
 * Implements the serial kind of connection, a COM port number and a baud rate code written as
 * "port@code". Setting the port also records whether it exists, and Validate relies on that record
 * before it asks the configuration about duplicates.
 */
#include "proxy/relaysetup/model/ProxySerialModuleConnection.h"

#include "proxy/relaysetup/model/ProxyConfiguration.h"
#include "proxy/relaysetup/model/internal/LinkText.h"
#include "vqlib/vqcom/RS232.h"
#include "vqlib/vqcom/RS232Enums.h"

const CRuntimeClass CDProxySerialModuleConnection::classCDProxySerialModuleConnection = {
    "CDProxySerialModuleConnection", static_cast<int>(sizeof(CDProxySerialModuleConnection)), 0xFFFF, nullptr,
    RUNTIME_CLASS(CDProxyModuleConnection)};

const CRuntimeClass* CDProxySerialModuleConnection::GetRuntimeClass() const
{
    return RUNTIME_CLASS(CDProxySerialModuleConnection);
}

CDProxySerialModuleConnection::CDProxySerialModuleConnection(CDProxyServerPort* port) : CDProxyModuleConnection(port)
{
    // Goes through the setter so that the existence flag matches the port from the start.
    SetComPort(1);
}

void CDProxySerialModuleConnection::SetComPort(WORD comPort)
{
    m_ComPort = comPort;
    // The port is looked up only here; Validate uses the stored answer, so a port that appears or
    // vanishes later is not noticed until the number is set again.
    m_PortExists = RS232::CRS232::IsComPortAvailable(comPort) != RS232::CRS232Enums::ePortUnavailable ? 1 : 0;
}

BOOL CDProxySerialModuleConnection::SetBaudRateCode(int code)
{
    if (code < 0 || code > kMaxBaudRateCode)
        return FALSE;
    m_BaudRateCode = code;
    return TRUE;
}

CString CDProxySerialModuleConnection::BaudRateText(int code)
{
    const CString text(RS232::CRS232Enums::BaudRateToString(static_cast<RS232::CRS232Enums::EBaudRate>(code)));
    // Drops the first four characters of the rate's name; a name of four or fewer is shown whole.
    return text.GetLength() > 4 ? text.Mid(4) : text;
}

BOOL CDProxySerialModuleConnection::Validate(const CDProxyConfiguration& configuration, CString* message) const
{
    // Existence is tested first, so a missing port that is also used twice reports that it is
    // missing.
    if (!m_PortExists) {
        if (message != nullptr)
            message->Format("Failure: COM%d doesn't exists", static_cast<int>(m_ComPort));
        return FALSE;
    }
    if (configuration.IsDuplicateConnection(*this)) {
        if (message != nullptr)
            message->Format("Failure: COM%d is not valid selection", static_cast<int>(m_ComPort));
        return FALSE;
    }
    return TRUE;
}

void CDProxySerialModuleConnection::AppendText(CString& text) const
{
    text.AppendFormat("%d@%d", static_cast<int>(m_ComPort), m_BaudRateCode);
}

BOOL CDProxySerialModuleConnection::Decode(const CString& item)
{
    const int at = item.Find('@');
    if (at < 0)
        return FALSE;
    const WORD comPort = static_cast<WORD>(LinkText::SignedValue(item.Left(at).GetString()));
    if (comPort == 0)
        return FALSE;
    // The port is taken over before the code is checked, so a refused code leaves the new port
    // with the old code.
    SetComPort(comPort);
    const long long code = LinkText::SignedValue(item.Mid(at + 1).GetString());
    // The range is checked on the wide value, because narrowing to int first could turn a huge
    // number into an acceptable code.
    return (code >= 0 && code <= kMaxBaudRateCode) ? SetBaudRateCode(static_cast<int>(code)) : FALSE;
}
