/*
 * Turns the stored link string into a set of listening proxy links and takes them down again. Init
 * reads the store, sets the gate and the relay flags, then cuts the string into segments;
 * ParseSegment checks each one and AddLink starts a link for it. One bad segment or failed link
 * undoes the whole start through Done. The links and their ports stand in two vectors that must
 * keep the same order and length. Relay events of the links come back to OnRelayEvent, which finds
 * their log line in a table.
 */
#include "proxy/relaysetup/inprocess/InProcessProxy.h"

#include "proxy/lib/proxylib/ProxyLinkString.h"
#include "proxy/relaysetup/inprocess/InProcessLink.h"
#include "proxy/lib/proxylib/ProxyLog.h"
#include "vqlib/vqbas/IPAddress.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"

#include <algorithm>
#include <utility>

namespace RelaySetup {

namespace {
constexpr const char* kInProcessProxyId = "InProcessProxy";
constexpr const char* kInProcessProxySection = "system_4700\\proxy";

// The line of each relay moment: its level and its text from the moment's subject and number.
struct InProcessRelayLine {
    Proxy::ERelayEvent event;
    bool warning;
    CString (*text)(const CString& subject, int number);
};
// An event without a row here writes no line. Each text function takes subject and number, and
// most ignore one or both, so that all rows share one signature.
const InProcessRelayLine kInProcessRelayLines[] = {
    {Proxy::ERelayEvent::ControlCenterAccepted, false,
     [](const CString&, int) { return CString("Accepting new connection from Cockpit"); }},
    {Proxy::ERelayEvent::ForeignSender, true,
     [](const CString&, int) { return CString("Command with invalid sender address received"); }},
    {Proxy::ERelayEvent::ControlCenterRemoved, false,
     [](const CString&, int) { return CString("ControlCenterConnection removed"); }},
    {Proxy::ERelayEvent::ShortFrame, true,
     [](const CString&, int) { return CString("possible CRC error, check BaudRate"); }},
    {Proxy::ERelayEvent::ModuleConnecting, false,
     [](const CString& target, int) { return CString("Try to connect to module: ") + target; }},
    {Proxy::ERelayEvent::ModuleConnectedAtOnce, false,
     [](const CString&, int) { return CString("Module connected: starting keepalive timer"); }},
    {Proxy::ERelayEvent::ModuleConnectFailed, true,
     [](const CString& address, int error) {
         CString text;
         text.Format("ModuleConnection %s failed to connects. ErrorCode: %d  --> starting retry timer",
                     address.GetString(), error);
         return text;
     }},
    {Proxy::ERelayEvent::ModuleConnectionClosed, false,
     [](const CString& connection, int) { return CString("CModuleConnection::Done: ") + connection; }},
};
}  // namespace

CFalconProxy::CFalconProxy(Proxy::CPeerAllowList::MachineSource machine) : m_Gate(std::move(machine)) {}

CFalconProxy::~CFalconProxy()
{
    // AddLink refuses to work while the flag is off, and Done closes the links before it clears
    // the flag, so a cleared flag means that no links are left.
    if (m_IsInitialized)
        Done();
}

void CFalconProxy::OnLogMessage(BYTE, BYTE, const CString&, const CString&) {}

void CFalconProxy::LogCurrentState()
{
    PROXY_LOG(kInProcessProxyId, PROXY_LEVEL_INFO, "*** Current Proxy State ***");
    PROXY_LOG(kInProcessProxyId, PROXY_LEVEL_INFO, "IsInitialized: %d", m_IsInitialized);
    // m_Ports[i] is the port of m_Links[i]; AddLink and Done change both vectors together.
    for (size_t i = 0; i < m_Links.size(); ++i) {
        PROXY_LOG(kInProcessProxyId, PROXY_LEVEL_INFO, ">>> PROXY LINK Port: %u <<<",
                  static_cast<unsigned>(m_Ports[i]));
        m_Links[i]->LogCurrentState();
    }
}

void CFalconProxy::OnRelayEvent(Proxy::ERelayEvent event, const CString& id, const CString& subject, int number)
{
    for (const InProcessRelayLine& line : kInProcessRelayLines) {
        if (line.event != event)
            continue;
        const CString text = line.text(subject, number);
        if (line.warning)
            PROXY_LOG(id.GetString(), PROXY_LEVEL_WARNING, "%s", text.GetString());
        else
            PROXY_LOG(id.GetString(), PROXY_LEVEL_INFO, "%s", text.GetString());
        return;
    }
}

bool CFalconProxy::ParseSegment(const CString& segment, WORD& port, std::vector<CString>& targets)
{
    targets.clear();
    const int comma = segment.Find(',');
    // Covers both a missing comma (-1) and a segment that starts with one (0), where no port text
    // stands before it.
    if (comma <= 0)
        return false;
    const long value = std::strtol(segment.Left(comma).GetString(), nullptr, 10);
    // Checked before the cast to WORD, which would turn 65536 into 0.
    if (value < 0 || value > 65535)
        return false;
    port = static_cast<WORD>(value);
    // Targets end with ','; an empty target or a missing ',' ends the list.
    for (int start = comma + 1;;) {
        const int end = segment.Find(',', start);
        // In "8000,," the second search starts at 5 and finds the comma at 5, an empty target; a
        // missing comma gives -1. Both stop the loop, and any text behind that point is not looked
        // at.
        if (end <= start)
            break;
        const CString target = segment.Mid(start, end - start);
        if (!Base::CIPAddress().SetFromEndpointString(target.GetString()))
            return false;
        targets.push_back(target);
        start = end + 1;
    }
    return !targets.empty();
}

BOOL CFalconProxy::AddLink(WORD port, const std::vector<CString>& targets)
{
    if (!m_IsInitialized) {
        PROXY_LOG(kInProcessProxyId, PROXY_LEVEL_ERROR, "AddLink failed: not Proxy initialized");
        return FALSE;
    }
    // Compares with the ports of the links now held; Done removes them, so a port can be used
    // again after a restart.
    if (std::find(m_Ports.begin(), m_Ports.end(), port) != m_Ports.end()) {
        PROXY_LOG(kInProcessProxyId, PROXY_LEVEL_ERROR, "AddLink failed, because link already exists");
        return FALSE;
    }
    CString linkText;
    linkText.Format("%u,", static_cast<unsigned>(port));
    CString joined;
    for (const CString& target : targets) {
        linkText += target + ",";
        joined += joined.IsEmpty() ? target : CString(" ") + target;
    }
    PROXY_LOG(kInProcessProxyId, PROXY_LEVEL_INFO, "AddLink: %u, %s", static_cast<unsigned>(port), joined.GetString());
    std::unique_ptr<CProxyLink> link = std::make_unique<CInProcessLink>(this);
    // A link that fails here is destroyed on return and has entered neither vector, so the two
    // stay in step.
    if (!link->Init(linkText, CString())) {
        PROXY_LOG(kInProcessProxyId, PROXY_LEVEL_ERROR, "AddLink failed: ProxyLink Init failed");
        return FALSE;
    }
    m_Links.push_back(std::move(link));
    m_Ports.push_back(port);
    return TRUE;
}

BOOL CFalconProxy::Init()
{
    if (m_IsInitialized) {
        PROXY_LOG(kInProcessProxyId, PROXY_LEVEL_ERROR, "Error: Proxy already initialized");
        return FALSE;
    }
    // Set before any link is made because AddLink refuses to work without it. Each failing path
    // below clears it again, directly or through Done.
    m_IsInitialized = TRUE;
    CVQXMLConfig store;
    if (store.Open() == 0) {
        PROXY_LOG(kInProcessProxyId, PROXY_LEVEL_ERROR, "Error: Configuration not available");
        m_IsInitialized = FALSE;
        return FALSE;
    }
    // The gate gets its list before the first link listens, so no control center is judged by an
    // older one.
    m_Gate.SetAllowed(store.GetString(kInProcessProxySection, Proxy::CPeerAllowList::kSettingName, ""));
    const CString linkString = store.GetString(kInProcessProxySection, "ProxyLinks", "");
    const Proxy::CProxyLinkString parsed = Proxy::ParseProxyLinks(linkString);
    // A negative value leaves the member as it was; the same holds for the two flags below.
    if (parsed.m_DataToAllControlCenters >= 0)
        m_DataToAllControlCenters = parsed.m_DataToAllControlCenters;
    if (parsed.m_ReflectDataToOtherModules >= 0)
        m_ReflectDataToOtherModules = parsed.m_ReflectDataToOtherModules;
    if (parsed.m_AlwaysConnectToModules >= 0)
        m_AlwaysConnectToModules = parsed.m_AlwaysConnectToModules;

    // The link segments follow the flag part; an empty segment or a missing ';' ends them.
    const int bar = linkString.Find('|');
    // Without a '|' there is no link part, and the loop below is not entered.
    bool good = parsed.m_bValid && bar >= 0;
    int segments = 0;
    for (int start = bar + 1; good;) {
        const int end = linkString.Find(';', start);
        if (end <= start)
            break;
        const CString segment = linkString.Mid(start, end - start);
        WORD port = 0;
        std::vector<CString> targets;
        if (!ParseSegment(segment, port, targets)) {
            PROXY_LOG(kInProcessProxyId, PROXY_LEVEL_ERROR, "Wrong LinkString: %s", segment.GetString());
            good = false;
            break;
        }
        ++segments;
        // A refused link ends the loop through its condition; the links started before it are
        // closed by Done below.
        good = AddLink(port, targets) != 0;
        start = end + 1;
    }
    // A string with a valid flag part but no segment leaves good true, so the count is needed to
    // refuse it.
    if (good && segments > 0) {
        PROXY_LOG(kInProcessProxyId, PROXY_LEVEL_INFO, "Proxy Initialization successful");
        return TRUE;
    }
    PROXY_LOG(kInProcessProxyId, PROXY_LEVEL_ERROR, "Error: Invalid configuration");
    // Closes the links that already listen and clears the flag, so Init can be called again with
    // another configuration.
    Done();
    return FALSE;
}

void CFalconProxy::Done()
{
    PROXY_LOG(kInProcessProxyId, PROXY_LEVEL_INFO, "Proxy Done called");
    while (!m_Links.empty()) {
        // The link is shut down while it is still in the vector, then it and its port are removed
        // together.
        m_Links.front()->Done();
        m_Links.erase(m_Links.begin());
        m_Ports.erase(m_Ports.begin());
    }
    m_IsInitialized = FALSE;
}

}  // namespace RelaySetup
