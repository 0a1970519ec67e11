/*
 * Starts and stops the whole proxy from one section of the configuration store. Init sets the
 * process priority, binding and allow list, then opens the discovery socket and after it the
 * links, in configured order. A link that fails undoes everything through Done, while a failed
 * discovery socket is only reported. The socket is handed this object and the gate, and
 * OnGetProxyPorts supplies the ports from m_Links.
 */
#include "proxy/lib/proxylib/FalconProxy.h"

#include "platform/service/NetworkInterfaces.h"
#include "platform/service/ProcessPriority.h"
#include "proxy/lib/proxylib/ProxyLinkString.h"
#include "proxy/lib/proxylib/ProxyLog.h"
#include "proxy/lib/proxylib/SocketErrorText.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"

#include <algorithm>
#include <utility>

namespace {

constexpr char kId[] = "FalconProxy";

bool IsLocalAddress(const CString& address)
{
    const auto addresses = GetLocalIPv4Addresses();
    // Compares text, not numbers: the address must be written exactly as the interface list gives
    // it.
    return std::find(addresses.begin(), addresses.end(), std::string(address.GetString())) != addresses.end();
}

}  // namespace

CFalconProxy::CFalconProxy(Proxy::CPeerAllowList::MachineSource machine) : m_Gate(std::move(machine)) {}

CFalconProxy::~CFalconProxy()
{
    // A failed Init has already run Done and cleared the flag, so only a proxy still running gets
    // here. The check's condition is false by construction and marks the missing call before Done
    // makes up for it.
    if (m_IsInitialized) {
        PROXY_CHECK(!m_IsInitialized, kId, "Done not called");
        Done();
    }
}

BOOL CFalconProxy::Init()
{
    PROXY_LOG(kId, PROXY_LEVEL_INTERFACE, "CFalconProxy::Init() called");
    // Stays FALSE when the store cannot be opened, which leads straight to the failure branch at
    // the end.
    m_IsInitialized = FALSE;
    m_Binding.Empty();
    CVQXMLConfig store;
    if (store.Open()) {
        const DWORD priority = store.GetDWord(kSection, "ProxyPriority", kDefaultPriority);
        PROXY_LOG(kId, PROXY_LEVEL_INFO, "changing priority to 0x%08X", priority);
        // A priority that cannot be set does not stop the start.
        PROXY_CHECK(SetProcessPriorityClass(priority), kId, "SetPriority failed");

        m_Binding = store.GetString(kSection, "Binding", "");
        // An address this machine does not have would make each bind fail; emptied, it stands for
        // every address.
        if (!m_Binding.IsEmpty() && !IsLocalAddress(m_Binding))
            m_Binding.Empty();
        const CString allowed = store.GetString(kSection, Proxy::CPeerAllowList::kSettingName, "");
        // Filled before any socket opens, so no peer is judged by an earlier list.
        m_Gate.SetAllowed(allowed);
        const CString links = store.GetString(kSection, "ProxyLinks", "");
        // Set ahead of the steps below, which can only clear it again.
        m_IsInitialized = TRUE;

        if (!PROXY_CHECK(m_pBroadcastSocket == nullptr, kId, "impossible"))
            m_pBroadcastSocket.reset();
        m_pBroadcastSocket = std::make_unique<CBroadcastSocket>(*this, m_Binding, m_Gate);
        if (!m_pBroadcastSocket->CreateDiscoverySocket(m_nDiscoveryPort)) {
            // The error is turned into text before the logging and the reset, which could
            // overwrite it.
            const CString reason = Proxy::SocketErrorText(CAsyncSocket::GetLastError());
            PROXY_LOG(kId, PROXY_LEVEL_ERROR, "could not open UDP Port %u (maybe invalid Binding): %s",
                      m_nDiscoveryPort, reason.GetString());
            // Discovery is then off, but the flag stays set and the links are still opened.
            // GetDiscoverySocketPort gives 0 while the pointer is null.
            m_pBroadcastSocket.reset();
            CString port;
            port.Format("UDP port %u", m_nDiscoveryPort);
            OnPortNotOpened(port, reason);
        }

        const Proxy::CProxyLinkString parsed = Proxy::ParseProxyLinks(links);
        // A negative value leaves the present setting as it was; the same holds for the two below.
        if (parsed.m_DataToAllControlCenters >= 0)
            m_DataToAllControlCenters = parsed.m_DataToAllControlCenters;
        if (parsed.m_ReflectDataToOtherModules >= 0)
            m_ReflectDataToOtherModules = parsed.m_ReflectDataToOtherModules;
        if (parsed.m_AlwaysConnectToModules >= 0)
            m_AlwaysConnectToModules = parsed.m_AlwaysConnectToModules;
        if (!parsed.m_bValid)
            m_IsInitialized = FALSE;
        if (m_IsInitialized) {
            PROXY_LOG(kId, PROXY_LEVEL_INFO,
                      "SendDataToAllControlCenters[%d], ReflectDataToOtherModules[%d], "
                      "AlwaysConnectToOtherModules[%d], Binding[%s], control centers from this machine and [%s]",
                      m_DataToAllControlCenters, m_ReflectDataToOtherModules, m_AlwaysConnectToModules,
                      m_Binding.GetString(), allowed.GetString());
            if (parsed.m_Links.size() > kMaxLinks)
                PROXY_LOG(kId, PROXY_LEVEL_ERROR, "%zu links configured: only the first %zu are opened",
                          parsed.m_Links.size(), kMaxLinks);
            for (const CString& piece : parsed.m_Links) {
                // Surplus links are skipped without failing Init: the error logged above is all
                // that happens.
                if (m_Links.size() == kMaxLinks)
                    break;
                auto link = std::make_unique<CProxyLink>(this);
                if (!link->Init(piece, m_Binding)) {
                    // A link can also fail before or apart from listening. The error is then 0 and
                    // there is no port to report.
                    if (link->GetListenError() != 0) {
                        CString port;
                        port.Format("TCP port %u", static_cast<unsigned>(link->GetFailedPort()));
                        OnPortNotOpened(port, Proxy::SocketErrorText(link->GetListenError()));
                    }
                    // One failed link fails the whole start, and the links opened before it are
                    // closed by Done below.
                    m_IsInitialized = FALSE;
                    break;
                }
                // Only initialised links enter the list; a failed one is destroyed on leaving the
                // loop.
                m_Links.push_back(std::move(link));
            }
        }
    }
    if (!m_IsInitialized) {
        PROXY_LOG(kId, PROXY_LEVEL_ERROR, "CFalconProxy::Init() failed!!!");
        // Works on a half-finished start too, since it closes whatever links and socket exist by
        // now.
        Done();
    }
    store.Close();
    PROXY_LOG(kId, PROXY_LEVEL_INTERFACE, "CFalconProxy::Init() returns: %d", m_IsInitialized);
    return m_IsInitialized;
}

void CFalconProxy::Done()
{
    PROXY_LOG(kId, PROXY_LEVEL_INTERFACE, "CFalconProxy::Done() called");
    while (!m_Links.empty()) {
        // Each link leaves m_Links before it is closed, so a port query or state dump made
        // meanwhile does not meet a link that is shutting down. A second call finds the list
        // empty.
        std::unique_ptr<CProxyLink> link = std::move(m_Links.front());
        m_Links.erase(m_Links.begin());
        if (PROXY_CHECK(link != nullptr, kId, "must be valid"))
            link->Done();
    }
    // Keeps the destructor from calling Done again.
    m_IsInitialized = FALSE;
    m_pBroadcastSocket.reset();
    PROXY_LOG(kId, PROXY_LEVEL_INTERFACE, "CFalconProxy::Done() returns");
}

void CFalconProxy::OnGetProxyPorts(std::vector<WORD>& ports)
{
    // Whatever the caller left in the vector is dropped, and the ports come in the order the links
    // were opened.
    ports.clear();
    for (auto& link : m_Links) {
        if (PROXY_CHECK(link != nullptr, kId, "invalid"))
            ports.push_back(link->GetListeningPort());
    }
}

UINT CFalconProxy::GetDiscoverySocketPort() const
{
    CString address;
    UINT port = 0;
    // Asks the socket rather than returning m_nDiscoveryPort, so the result is the port really
    // bound.
    if (m_pBroadcastSocket == nullptr || !m_pBroadcastSocket->GetSockName(address, port))
        return 0;
    return port;
}

void CFalconProxy::OnLogMessage(BYTE, BYTE, const CString&, const CString&) {}

void CFalconProxy::OnPortNotOpened(const CString&, const CString&) {}

void CFalconProxy::LogCurrentState()
{
    PROXY_LOG(kId, PROXY_LEVEL_INFO, "*** Current Proxy State ***");
    PROXY_LOG(kId, PROXY_LEVEL_INFO, "IsInitialized: %d", m_IsInitialized);
    PROXY_LOG(kId, PROXY_LEVEL_INFO, "AlwaysConnectToOtherModules: %d", m_AlwaysConnectToModules);
    PROXY_LOG(kId, PROXY_LEVEL_INFO, "SendDataToAllControlCenters: %d", m_DataToAllControlCenters);
    PROXY_LOG(kId, PROXY_LEVEL_INFO, "ReflectDataToOtherModules: %d", m_ReflectDataToOtherModules);
    for (auto& link : m_Links) {
        PROXY_LOG(kId, PROXY_LEVEL_INFO, ">>> PROXY LINK Port: %d <<<", link->GetListeningPort());
        link->LogCurrentState();
    }
}
