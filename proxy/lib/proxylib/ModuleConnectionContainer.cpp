/*
 * Opens the configured module connections and routes frames between them and the link. Frames from
 * a control center go by destination to the connections that have learned the address; frames from
 * a module are first reflected to the other connections, if that is switched on, and then handed
 * to the link through the virtual methods. Runs take the same paths but are offered to a transport
 * as one piece first, with single frames as the fallback. HasModule lets the connections check
 * each other's addresses, so all of them depend on the one list kept here.
 */
#include "proxy/lib/proxylib/ModuleConnectionContainer.h"

#include "proxy/lib/proxylib/ProxyLog.h"
#include "vqlib/vqprt/proxy/LogMessageTypes.h"

#include <cstdint>

CModuleConnectionContainer::~CModuleConnectionContainer()
{
    // The link calls Done while it is whole; nothing may call back into a destroyed link.
    m_ModuleConnections.clear();
}

BOOL CModuleConnectionContainer::Init(const CString& moduleList)
{
    const CString name = GetName();
    PROXY_LOG(name.GetString(), PROXY_LEVEL_INTERFACE, "CModuleConnectionContainer::Init( %s) called",
              moduleList.GetString());
    if (m_IsInitialized)
        Done();
    m_IsInitialized = TRUE;
    int start = 0;
    for (int comma = moduleList.Find(','); comma >= 0; comma = moduleList.Find(',', start)) {
        // Pieces beyond the limit are logged and skipped, while the connections already opened
        // keep running and the result is still TRUE.
        if (m_ModuleConnections.size() == kMaxModuleConnections) {
            PROXY_LOG(name.GetString(), PROXY_LEVEL_ERROR, "more than %zu module connections: refused from %s on",
                      kMaxModuleConnections, moduleList.Mid(start, comma - start).GetString());
            break;
        }
        auto connection = std::make_unique<CModuleConnection>(this);
        CModuleConnection* added = connection.get();
        // Listed before its Init, because connecting can call back into this container at once.
        // The raw pointer stays valid when the vector grows, since only the owning pointers move.
        m_ModuleConnections.push_back(std::move(connection));
        added->Init(moduleList.Mid(start, comma - start));
        start = comma + 1;
    }
    PROXY_LOG(name.GetString(), PROXY_LEVEL_INTERFACE, "CModuleConnectionContainer::Init() returns: %d", 1);
    return TRUE;
}

void CModuleConnectionContainer::Done()
{
    for (auto& connection : m_ModuleConnections) {
        // Announced while the connection still exists and has its name. All connections are shut
        // down before the first is destroyed.
        OnRelayEvent(Proxy::ERelayEvent::ModuleConnectionClosed, GetName(), connection->GetName(), 0);
        connection->Done();
    }
    m_ModuleConnections.clear();
    m_IsInitialized = FALSE;
}

// Destination 0 goes to every connected connection, any other address only to those that list it.
// The closing warning therefore covers three cases: an unknown address, a connection that is down
// and a transport that did not take the frame.
[[gnu::hot]] void CModuleConnectionContainer::Send(BYTE destination, const BYTE* frame, DWORD length)
{
    bool sent = false;
    for (auto& connection : m_ModuleConnections) {
        if ((destination != 0 && !connection->Find(destination, FALSE)) || !connection->IsConnected())
            continue;
        if (connection->Send(frame, length) != 0) {
            sent = true;
            PROXY_LOG(connection->GetName().GetString(), PROXY_LEVEL_DATA, "<---- Command %d to %d sent", frame[0],
                      destination);
        }
    }
    if (!sent)
        PROXY_LOG(GetName().GetString(), PROXY_LEVEL_WARNING, "DestinationAddress (%d) not found", destination);
}

[[gnu::hot]] void CModuleConnectionContainer::SendRun(const CFrameRun& run)
{
    static_assert(CFrameRun::kMaxFrames <= 64, "one bit per frame");
    const BYTE destination = run.GetDestination();
    const size_t count = run.GetCount();
    // One bit per frame: a count of 3 gives binary 111. The count 64 is handled apart because
    // shifting a 64-bit value by 64 is undefined.
    const uint64_t all = count == 64 ? ~uint64_t{0} : (uint64_t{1} << count) - 1;
    uint64_t sent = 0;  // the frames some module connection took
    for (auto& connection : m_ModuleConnections) {
        if ((destination != 0 && !connection->Find(destination, FALSE)) || !connection->IsConnected())
            continue;
        // If the transport refuses the run as a whole, its frames are sent singly below. A refusal
        // must therefore mean that none of them went out, or modules would receive frames twice.
        if (connection->SendRun(run.GetData(), run.GetLength())) {
            sent = all;
            continue;
        }
        for (size_t i = 0; i < count; ++i) {
            const BYTE* frame = run.GetFrame(i);
            if (connection->Send(frame, run.GetFrameLength(i)) != 0) {
                // Bits add up over all connections, so a frame counts as sent once any of them
                // took it. If only frames 0 and 2 of three were taken, `sent` is 5 and the loop
                // below warns once, for frame 1.
                sent |= uint64_t{1} << i;
                PROXY_LOG(connection->GetName().GetString(), PROXY_LEVEL_DATA, "<---- Command %d to %d sent", frame[0],
                          destination);
            }
        }
    }
    for (size_t i = 0; i < count; ++i) {
        if ((sent & (uint64_t{1} << i)) == 0)
            PROXY_LOG(GetName().GetString(), PROXY_LEVEL_WARNING, "DestinationAddress (%d) not found", destination);
    }
}

[[gnu::hot]] void CModuleConnectionContainer::CommandRunFromModule(CModuleConnection* connection, const CFrameRun& run)
{
    if (m_bReflectDataToOtherModules) {
        for (auto& other : m_ModuleConnections) {
            // The order of the tests matters: SendRun is tried only on other, connected
            // connections, and only its refusal leads to the single sends below.
            if (other.get() == connection || !other->IsConnected() || other->SendRun(run.GetData(), run.GetLength()))
                continue;
            for (size_t i = 0; i < run.GetCount(); ++i)
                other->Send(run.GetFrame(i), run.GetFrameLength(i));
        }
    }
    OnCommandRunFromModule(run);
}

[[gnu::hot]] void CModuleConnectionContainer::OnCommandRunFromModule(const CFrameRun& run)
{
    for (size_t i = 0; i < run.GetCount(); ++i)
        OnCommandFromModule(run.GetDestination(), run.GetFrame(i), run.GetFrameLength(i));
}

[[gnu::hot]] void CModuleConnectionContainer::CommandFromModule(CModuleConnection* connection, BYTE source,
                                                                BYTE destination, BYTE* frame, DWORD length)
{
    // Reflection ignores the destination: unlike Send, it does not ask whether the other
    // connection lists the address. It comes before the hand-over to the link, which gets a
    // writable pointer, so the other modules receive the frame as it arrived.
    if (m_bReflectDataToOtherModules) {
        for (auto& other : m_ModuleConnections) {
            if (other.get() != connection && other->IsConnected())
                other->Send(frame, length);
        }
    }
    PROXY_LOG(connection->GetName().GetString(), PROXY_LEVEL_DATA, "----> Command %d from %d -> %d", frame[0], source,
              destination);
    OnCommandFromModule(destination, frame, length);
}

// OnCommand asks this before learning an address, which keeps one address from being learned by
// two connections of the link. Connections that are down count too, for as long as their addresses
// remain listed.
BOOL CModuleConnectionContainer::HasModule(BYTE address)
{
    for (auto& connection : m_ModuleConnections) {
        if (connection->Find(address, FALSE))
            return TRUE;
    }
    return FALSE;
}

void CModuleConnectionContainer::CollectLogEventMessages()
{
    for (auto& connection : m_ModuleConnections) {
        // Retry mode marks a connection that failed or was lost, including one whose next attempt
        // is under way. Forcing the report is necessary because the unforced one is sent only
        // once.
        if (connection->GetTimerMode() == CModuleConnection::TimerMode_Retry)
            connection->LogConnectFailed(true);
        const CString address = connection->GetModuleAddress(true);
        for (BYTE conflict : connection->GetAddressConflicts()) {
            CString text2;
            text2.Format("%d", conflict);
            SendLogMessage(Proxy::CLogMessageTypes::Severity_Warning,
                           Proxy::CLogMessageTypes::Type_AddressAlreadyExists, address, text2);
        }
        connection->RepeatTransportLogMessages();
    }
}

void CModuleConnectionContainer::LogCurrentState()
{
    const CString name = GetName();
    PROXY_LOG(name.GetString(), PROXY_LEVEL_INFO, "*** Module connections ***");
    PROXY_LOG(name.GetString(), PROXY_LEVEL_INFO, "IsInitialized: %d", m_IsInitialized);
    PROXY_LOG(name.GetString(), PROXY_LEVEL_INFO, "bReflectDataToOtherModules: %d", m_bReflectDataToOtherModules);
    for (auto& connection : m_ModuleConnections)
        connection->LogCurrentState();
}
