/*
 * Converts the proxy's links between one string and a model of ports and connections, and checks
 * that model. Decode clears the model, reads the flags before the '|' and then hands each
 * ';'-closed segment to a new port; Encode writes the same layout back by asking each port and
 * connection for its part. The ports share this object's list, and the duplicate test runs over
 * all of it, so a connection can only be judged against the whole configuration.
 */
#include "proxy/relaysetup/model/ProxyConfiguration.h"

#include "proxy/relaysetup/model/internal/LinkText.h"

#include <algorithm>

const CRuntimeClass CDProxyConfiguration::classCDProxyConfiguration = {
    "CDProxyConfiguration", static_cast<int>(sizeof(CDProxyConfiguration)), 0xFFFF, nullptr, nullptr};

const CRuntimeClass* CDProxyConfiguration::GetRuntimeClass() const
{
    return RUNTIME_CLASS(CDProxyConfiguration);
}

void CDProxyConfiguration::RemoveAllPorts()
{
    m_Ports.clear();
}

CDProxyServerPort* CDProxyConfiguration::AddPort(std::unique_ptr<CDProxyServerPort> port)
{
    // The list holds pointers, so the returned port keeps its address when the list grows; it dies
    // with RemovePort, RemoveAllPorts or the next Decode.
    m_Ports.push_back(std::move(port));
    return m_Ports.back().get();
}

BOOL CDProxyConfiguration::RemovePort(const CDProxyServerPort* port)
{
    // Ports are matched by address, not by number, so two ports with equal numbers stay distinct.
    // After a successful removal the caller's pointer is dangling.
    const auto found =
        std::find_if(m_Ports.begin(), m_Ports.end(), [port](const auto& held) { return held.get() == port; });
    if (found == m_Ports.end())
        return FALSE;
    m_Ports.erase(found);
    return TRUE;
}

BOOL CDProxyConfiguration::Encode(CString& linkString, CString& binding) const
{
    // The text is built locally and handed out only at the end, so a port without connections
    // never leaves half a string with the caller.
    CString text;
    text.Format("%d,%d,%d,|", DataToAllControlCenters, ReflectDataToOtherModules, AlwaysConnectToModules);
    for (const auto& port : m_Ports) {
        if (port->GetConnections().empty()) {
            linkString.Empty();
            binding.Empty();
            return FALSE;
        }
        text.AppendFormat("%d,", static_cast<int>(port->GetPortNumber()));
        for (const auto& connection : port->GetConnections()) {
            connection->AppendText(text);
            text += ',';
        }
        // Each connection closes with ',' and the port with ';': port 8000 with COM1 at code 9
        // gives "8000,1@9,;".
        text += ';';
    }
    linkString = text;
    binding = Binding;
    return TRUE;
}

BOOL CDProxyConfiguration::Decode(const CString& linkString, const CString& binding)
{
    RemoveAllPorts();
    DataToAllControlCenters = 0;
    ReflectDataToOtherModules = 0;
    AlwaysConnectToModules = 0;
    const auto fail = [this] {
        RemoveAllPorts();
        Binding.Empty();
        return FALSE;
    };
    const int bar = linkString.Find('|');
    if (bar < 0)
        return fail();

    // The flag part: exactly three items, each closed by a ','. A blank first item does not
    // count; every later one does, an empty one reading as 0.
    const CString flags = linkString.Left(bar);
    int commas = 0;
    int thirdComma = -1;
    int flagIndex = 0;
    for (int start = 0;;) {
        const int end = flags.Find(',', start);
        if (end < 0)
            break;
        ++commas;
        if (commas == 3)
            thirdComma = end;
        const CString item = flags.Mid(start, end - start);
        // With ",1,0," the blank first item is passed over, so the first flag becomes 1, the
        // second 0 and the third keeps its 0.
        const bool skipped = commas == 1 && LinkText::Trimmed(item).IsEmpty();
        if (!skipped) {
            const int value = LinkText::UnsignedValue(item.GetString()) != 0 ? 1 : 0;
            if (flagIndex == 0)
                DataToAllControlCenters = value;
            else if (flagIndex == 1)
                ReflectDataToOtherModules = value;
            else if (flagIndex == 2)
                AlwaysConnectToModules = value;
            ++flagIndex;
        }
        start = end + 1;
    }
    if (commas != 3)
        return fail();

    // The ports: one segment before every ';', beginning one character past the '|'.
    BOOL allDecoded = TRUE;
    // In "1,0,1,|8000,1@9,;" the third comma is at 5, so reading starts at 7, the '8'. No segment
    // at all still succeeds and leaves a model without ports, which Validate then rejects.
    for (int start = thirdComma + 2;;) {
        const int end = linkString.Find(';', start);
        if (end < 0)
            break;
        CDProxyServerPort* port = AddPort(std::make_unique<CDProxyServerPort>());
        if (!port->Decode(linkString.Mid(start, end - start)))
            allDecoded = FALSE;
        start = end + 1;
    }
    if (!allDecoded)
        return fail();
    Binding = binding;
    return TRUE;
}

BOOL CDProxyConfiguration::IsDuplicateConnection(const CDProxyModuleConnection& connection) const
{
    const CString key = connection.GetKey();
    int count = 0;
    for (const auto& port : m_Ports) {
        for (const auto& other : port->GetConnections()) {
            // The connection meets itself in the list, hence the threshold of two below.
            if (other->GetKey() == key)
                ++count;
        }
    }
    return count >= 2 ? TRUE : FALSE;
}

BOOL CDProxyConfiguration::Validate(CString* message) const
{
    if (m_Ports.empty()) {
        if (message != nullptr)
            *message = "Failure: proxy has no data";
        return FALSE;
    }
    for (const auto& port : m_Ports) {
        if (!port->Validate(*this, message))
            return FALSE;
    }
    return TRUE;
}
