/*
 * Turns one port segment of the link string into a port number with an ordered list of
 * connections, and tests the result. Decode cuts the segment at its commas, picks the IP or serial
 * class for each item and leaves the item's text to that object's own Decode. Validate tests the
 * port's own rules first and then asks the connections in the same order. Both rest on
 * m_Connections, which owns the objects.
 */
#include "proxy/relaysetup/model/ProxyServerPort.h"

#include "proxy/relaysetup/model/ProxyConfiguration.h"
#include "proxy/relaysetup/model/ProxyIPModuleConnection.h"
#include "proxy/relaysetup/model/ProxySerialModuleConnection.h"
#include "proxy/relaysetup/model/internal/LinkText.h"

#include <algorithm>

const CRuntimeClass CDProxyServerPort::classCDProxyServerPort = {
    "CDProxyServerPort", static_cast<int>(sizeof(CDProxyServerPort)), 0xFFFF, nullptr, RUNTIME_CLASS(CObject)};

const CRuntimeClass* CDProxyServerPort::GetRuntimeClass() const
{
    return RUNTIME_CLASS(CDProxyServerPort);
}

CDProxyServerPort::~CDProxyServerPort() = default;

void CDProxyServerPort::RemoveAllConnections()
{
    m_Connections.clear();
}

// The pointer must not be null, since Validate calls through each held one. The returned raw
// pointer survives later additions, because a growing vector moves the unique_ptrs and not the
// objects; RemoveConnection, RemoveAllConnections and Decode end its life.
CDProxyModuleConnection* CDProxyServerPort::AddConnection(std::unique_ptr<CDProxyModuleConnection> connection)
{
    m_Connections.push_back(std::move(connection));
    return m_Connections.back().get();
}

// Matches by address, not by content, so one of two equal connections can be removed alone.
BOOL CDProxyServerPort::RemoveConnection(const CDProxyModuleConnection* connection)
{
    const auto found = std::find_if(m_Connections.begin(), m_Connections.end(),
                                    [connection](const auto& held) { return held.get() == connection; });
    if (found == m_Connections.end())
        return FALSE;
    m_Connections.erase(found);
    return TRUE;
}

BOOL CDProxyServerPort::Decode(const CString& text)
{
    RemoveAllConnections();
    const CString segment = LinkText::Trimmed(text);
    const int firstComma = segment.Find(',');
    // Covers both a missing comma (-1) and an empty number (0). The old connections are already
    // gone here, so the port ends up as 0 without connections.
    if (firstComma <= 0) {
        m_Port = 0;
        return FALSE;
    }
    m_Port = static_cast<WORD>(LinkText::SignedValue(segment.Left(firstComma).GetString()));
    BOOL allDecoded = TRUE;
    // Every item is closed by a ','; the text after the last one is no item.
    for (int start = firstComma + 1;;) {
        const int end = segment.Find(',', start);
        if (end < 0)
            break;
        const CString item = LinkText::Trimmed(segment.Mid(start, end - start));
        std::unique_ptr<CDProxyModuleConnection> connection;
        // The temporary address only tests the form of the item. Whatever it does not take, typing
        // errors included, becomes a serial connection, whose Decode then has to refuse it.
        if (Base::CIPAddress().SetFromString(item.GetString()))
            connection = std::make_unique<CDProxyIPModuleConnection>(this);
        else
            connection = std::make_unique<CDProxySerialModuleConnection>(this);
        // The connection joins the list before it decodes, so a failing item stays in it and the
        // loop goes on to the next one.
        if (!AddConnection(std::move(connection))->Decode(item))
            allDecoded = FALSE;
        start = end + 1;
    }
    // "8000," has no item that could fail, hence the separate test for an empty list.
    return (!m_Connections.empty() && allDecoded) ? TRUE : FALSE;
}

BOOL CDProxyServerPort::Validate(const CDProxyConfiguration& configuration, CString* message) const
{
    if (m_Connections.empty()) {
        if (message != nullptr)
            message->Format("Failure: proxy port(%d) has no destinations", static_cast<int>(m_Port));
        return FALSE;
    }
    const auto& ports = configuration.GetPorts();
    // The count includes this port's own entry in the configuration, so a clash starts at 2.
    const auto sameNumber =
        std::count_if(ports.begin(), ports.end(), [this](const auto& port) { return port->GetPortNumber() == m_Port; });
    if (sameNumber >= 2) {
        if (message != nullptr)
            message->Format("Failure: same listening port(%d) already configured", static_cast<int>(m_Port));
        return FALSE;
    }
    for (const auto& connection : m_Connections) {
        if (!connection->Validate(configuration, message))
            return FALSE;
    }
    return TRUE;
}
