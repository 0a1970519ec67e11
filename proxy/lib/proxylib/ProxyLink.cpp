/*
 * Relays frames between the control centers on one listening port and the modules configured
 * behind it. Init splits the link text, opens the port and, depending on a switch of the core,
 * connects the modules at once or leaves that to the first control center. Frames then pass
 * through the OnCommand handlers, which drop them while m_LoopDetected is set; only Init clears
 * it. Reports meet in OnLogMessage, where the replay address set by OnControlCenterAddressAdded
 * decides whether the core hears of them too.
 */
#include "proxy/lib/proxylib/ProxyLink.h"

#include "platform/core/Time.h"
#include "proxy/lib/communication/ProxyFrameCodec.h"
#include "proxy/lib/proxylib/ProxyLog.h"
#include "vqlib/vqprt/proxy/ProxyStateIndication.h"

#include <md5.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cerrno>
#include <cstring>

using Proxy::CLogMessageTypes;

namespace {

constexpr BYTE kKeepAliveFirstByte = 0x84;
constexpr BYTE kStateFirstByte = 0x85;
constexpr DWORD kLoopCheckBufferSize = 1038;

}  // namespace

// "8000x" gives 8000, while "-1" and "65536" are refused and leave `port` unchanged.
bool CProxyLink::ParsePort(const CString& portText, WORD& port)
{
    // The leading digits count; a text without any (such as "|8000") is port 0, which the
    // system chooses. A number that does not fit a TCP port is refused, not cut to 16 bits.
    const char* text = portText.GetString();
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an ERANGE left by an
    // earlier call would refuse a valid port.
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    if (end == text) {
        port = 0;
        return true;
    }
    if (errno == ERANGE || value < 0 || value > kMaxPort)
        return false;
    port = static_cast<WORD>(value);
    return true;
}

// The core is already used for the base class, before m_pProxy is set, so `proxy` must not be
// null.
CProxyLink::CProxyLink(Proxy::CProxyCoreInterface* proxy)
    : CModuleConnectionContainer(proxy->IsReflectDataToOtherModules()),
      m_UniqueLinkID(MakeUniqueLinkID(this, GetTickCount())), m_pProxy(proxy)
{
}

CProxyLink::~CProxyLink()
{
    // Closing has to happen here, while the overrides of this class are still in place; calls made
    // from the base destructors would no longer reach them.
    Done();
}

CString CProxyLink::MakeUniqueLinkID(const void* object, DWORD tick)
{
    CString text;
    // Only the low 32 bits of the address are used, and ticks from 2^31 on print as negative
    // numbers. Address 0x1000 at tick 5 gives the text "4096, 5".
    text.Format("%d, %d", static_cast<int32_t>(reinterpret_cast<uintptr_t>(object)), static_cast<int>(tick));
    MD5_CTX context;
    MD5Init(&context);
    MD5Update(&context, reinterpret_cast<const uint8_t*>(text.GetString()), static_cast<size_t>(text.GetLength()));
    std::array<uint8_t, MD5_DIGEST_LENGTH> digest{};
    MD5Final(digest.data(), &context);
    CString id;
    // The zero padding keeps two digits per byte (0x0a becomes "0a"), so the ID has the same
    // length for every digest.
    for (uint8_t b : digest)
        id.AppendFormat("%02x", b);
    return id;
}

BOOL CProxyLink::Init(const CString& linkText, const CString& binding)
{
    // A second Init restarts the link: the old port and connections are closed before the new text
    // is taken.
    if (CCockpitListeningSocket::IsInitialized()) {
        PROXY_CHECK(false, m_Name.GetString(), "already initialized");
        Done();
    }
    PROXY_LOG(m_Name.GetString(), PROXY_LEVEL_INTERFACE, "CProxyLink::Init(rLinkString[%s]) called)",
              linkText.GetString());
    m_ModuleList = linkText;
    m_ModuleList.Trim(' ');
    m_LoopDetected = FALSE;
    BOOL result = FALSE;
    const int comma = m_ModuleList.Find(',');
    if (comma > 0) {
        m_Name = m_ModuleList.Left(comma);
        m_ModuleList = m_ModuleList.Mid(comma + 1);
        WORD port = 0;
        if (ParsePort(m_Name, port)) {
            result = CCockpitListeningSocket::Init(port, binding);
        } else {
            CString portText = m_Name;
            portText.Trim();
            PROXY_LOG(m_Name.GetString(), PROXY_LEVEL_ERROR, "Listen on port %s failed: not a port number (up to %d)",
                      portText.GetString(), kMaxPort);
            OnLogMessage(CLogMessageTypes::Severity_Error, CLogMessageTypes::Type_ListenFailed, portText, CString());
        }
        // Modules are connected only once the port listens. With the switch off, the stored list
        // waits for OnFirstControlCenterConnected.
        if (result && m_pProxy->IsAlwaysConnectToModules())
            CModuleConnectionContainer::Init(m_ModuleList);
    }
    if (!result) {
        PROXY_LOG(m_Name.GetString(), PROXY_LEVEL_ERROR, "CProxyLink::Init() failed");
        Done();
    }
    PROXY_LOG(m_Name.GetString(), PROXY_LEVEL_INTERFACE, "CProxyLink::Init() returns: %d)", result);
    return result;
}

// Also runs after a failed Init and again from the destructor, so it must work on a link that is
// not open. m_Name is kept, and later log lines still carry it.
void CProxyLink::Done()
{
    PROXY_LOG(m_Name.GetString(), PROXY_LEVEL_INTERFACE, "CProxyLink::Done() called");
    m_ModuleList.Empty();
    CloseAllConnections();
    CloseListeningSocket();
    CModuleConnectionContainer::Done();
}

// With the switch on, Init has already connected the modules, so neither this hook nor its
// counterpart below touches them.
void CProxyLink::OnFirstControlCenterConnected()
{
    if (!m_pProxy->IsAlwaysConnectToModules())
        CModuleConnectionContainer::Init(m_ModuleList);
}

void CProxyLink::OnLastControlCenterDisconnected()
{
    if (!m_pProxy->IsAlwaysConnectToModules())
        CModuleConnectionContainer::Done();
}

void CProxyLink::OnControlCenterAddressAdded(BYTE address)
{
    SetReplayAddress(address);
    // The loop was reported when it was found; a control center that joins later learns of it
    // here.
    if (m_LoopDetected)
        CCockpitListeningSocket::SendLogMessage(address, CLogMessageTypes::Severity_Error,
                                                CLogMessageTypes::Type_ProxyLoop, CString(), CString());
    CollectLogEventMessages();
    // Without this reset, later reports would still count as replays and would not reach the core.
    SetReplayAddress(0);
}

void CProxyLink::OnStateDumpRequested()
{
    m_pProxy->LogCurrentState();
}

[[gnu::hot]] void CProxyLink::OnCommandFromControlCenter(BYTE source, BYTE destination, const BYTE* frame, DWORD length)
{
    if (m_LoopDetected)
        return;
    // This adds receivers and replaces nothing: the keep-alive still goes to the modules below.
    if (destination == 0 && frame[0] == kKeepAliveFirstByte)
        SendToOtherControlCenters(source, frame, length);
    CModuleConnectionContainer::Send(destination, frame, length);
}

[[gnu::hot]] void CProxyLink::OnCommandRunFromControlCenter(const CFrameRun& run)
{
    // A run holds no keep-alive: none goes to the other control centers.
    if (m_LoopDetected)
        return;
    CModuleConnectionContainer::SendRun(run);
}

template <typename Sender>
[[gnu::hot]] void CProxyLink::SendToControlCenters(BYTE destination, Sender sendTo)
{
    if (destination == 0 || m_pProxy->IsDataToAllControlCenters()) {
        for (size_t i = 0; i < m_Connections.size(); ++i)
            sendTo(*m_Connections[i]);
        return;
    }
    // The first connection that knows the destination gets the frames and ends the search. If none
    // knows it, they are dropped without a report.
    for (size_t i = 0; i < m_Connections.size(); ++i) {
        if (m_Connections[i]->Find(destination, FALSE)) {
            sendTo(*m_Connections[i]);
            return;
        }
    }
}

[[gnu::hot]] void CProxyLink::OnCommandRunFromModule(const CFrameRun& run)
{
    // A state telegram may be this link's own come back: those frames go one by one.
    if (m_LoopDetected || PROXY_LOGGED(PROXY_LEVEL_DATA) || run.HasFrame(kStateFirstByte)) {
        // Data logging takes this way too, because the line and the dump for each frame are
        // written in OnCommandFromModule.
        CModuleConnectionContainer::OnCommandRunFromModule(run);
        return;
    }
    SendToControlCenters(run.GetDestination(), [&run](CCockpitConnection& connection) {
        if (connection.SendRun(run.GetData(), run.GetLength()))
            return;
        // When SendRun returns false, the same frames are sent singly, in the order of the run.
        for (size_t i = 0; i < run.GetCount(); ++i)
            connection.Send(run.GetFrame(i), run.GetFrameLength(i));
    });
}

[[gnu::hot]] void CProxyLink::OnCommandFromModule(BYTE destination, BYTE* frame, DWORD length)
{
    PROXY_LOG(m_Name.GetString(), PROXY_LEVEL_DATA, "<<<<< Command %d from %d sent", frame[0], frame[1]);
    PROXY_DUMP(m_Name.GetString(), PROXY_LEVEL_DATA, frame, length, "frame");
    if (m_LoopDetected)
        return;
    // Only a state telegram can come back from this link.
    if (frame[0] == kStateFirstByte && IsLoop(frame, length)) {
        // Set before the report, since the report may itself come back around the loop and must
        // then be dropped at the top. The frame that revealed the loop is still passed on below.
        m_LoopDetected = TRUE;
        PROXY_LOG(m_Name.GetString(), PROXY_LEVEL_ERROR, "Loop detected");
        OnLogMessage(CLogMessageTypes::Severity_Error, CLogMessageTypes::Type_ProxyLoop, CString(), CString());
    }
    SendToControlCenters(destination,
                         [frame, length](CCockpitConnection& connection) { connection.Send(frame, length); });
}

bool CProxyLink::IsLoop(const BYTE* frame, DWORD length)
{
    // The upper bound protects the copy: a frame of 1038 bytes just fits, a longer one would
    // overrun it and is taken as no loop.
    if (length <= 3 || frame[0] != kStateFirstByte || length > kLoopCheckBufferSize)
        return false;
    // Checked on a copy: the frame goes on as it came.
    std::array<BYTE, kLoopCheckBufferSize> copy{};
    std::memcpy(copy.data(), frame, length);
    Proxy::CMessageBuffer buffer{copy.data(), kLoopCheckBufferSize, length};
    if (!Proxy::DecodeMessage(buffer)) {
        PROXY_LOG(m_Name.GetString(), PROXY_LEVEL_WARNING, "CRC DecodeMessage failed");
        return false;
    }
    Proxy::CProxyStateIndication indication;
    if (!indication.Decode(buffer)) {
        PROXY_LOG(m_Name.GetString(), PROXY_LEVEL_ERROR, "ProxyStateIndication.Decode() failed");
        return false;
    }
    // A state telegram of another link carries a different ID and passes as an ordinary frame, as
    // do those that failed to decode above.
    return indication.GetLinkID() == m_UniqueLinkID;
}

void CProxyLink::OnLogMessage(BYTE severity, BYTE type, const CString& text1, const CString& text2)
{
    const BYTE replay = GetReplayAddress();
    CCockpitListeningSocket::SendLogMessage(replay, severity, type, text1, text2);
    // Address 0 marks a new report rather than a replay, and only new ones go to the core.
    if (replay == 0)
        m_pProxy->OnLogMessage(severity, type, text1, text2);
}

// Reports of the module half join those of the listening half here, so both follow the same replay
// rule.
void CProxyLink::SendLogMessage(BYTE severity, BYTE type, const CString& text1, const CString& text2)
{
    OnLogMessage(severity, type, text1, text2);
}

void CProxyLink::LogCurrentState()
{
    const char* id = m_Name.GetString();
    PROXY_LOG(id, PROXY_LEVEL_INFO, "IsInitialized: %d", CCockpitListeningSocket::IsInitialized());
    PROXY_LOG(id, PROXY_LEVEL_INFO, "LoopDetected: %d", m_LoopDetected);
    PROXY_LOG(id, PROXY_LEVEL_INFO, "UniqueLinkID: %s", m_UniqueLinkID.GetString());
    PROXY_LOG(id, PROXY_LEVEL_INFO, "*** Control center connections ***");
    for (size_t i = 0; i < m_Connections.size(); ++i) {
        // A failed check yields false after logging, so a null entry is skipped and the dump goes
        // on.
        if (PROXY_CHECK(m_Connections[i] != nullptr, id, "impossible"))
            m_Connections[i]->LogCurrentState();
    }
    CModuleConnectionContainer::LogCurrentState();
}
