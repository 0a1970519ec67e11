/*
 * Supervises one way to the modules and decides which received frames may pass to the container.
 * The timer mode serves as the connection's state: a successful connect starts keep-alive
 * supervision, a failure or loss starts the retry wait, and OnTimer answers an expiry with a
 * disconnect or with another ConnectNow on the same transport object. The transport reports
 * through the On... callbacks, possibly while its Connect is still running, so the order around
 * ConnectNow matters. Frames enter through OnCommand or OnCommandRun, which check the source
 * against the addresses learned here and those of the container's other connections.
 */
#include "proxy/lib/proxylib/ModuleConnection.h"

#include "proxy/lib/communication/FalconSerialCommunication.h"
#include "proxy/lib/communication/FalconSocketCommunication.h"
#include "proxy/lib/communication/ProxyTimings.h"
#include "proxy/lib/proxylib/ModuleConnectionContainer.h"
#include "proxy/lib/proxylib/ProxyLog.h"
#include "vqlib/vqbas/IPAddress.h"
#include "vqlib/vqprt/proxy/LogMessageTypes.h"

#include <algorithm>

using Proxy::CLogMessageTypes;

CModuleConnection::CModuleConnection(CModuleConnectionContainer* container) : m_pContainer(container) {}

CModuleConnection::~CModuleConnection()
{
    Done();
}

void CModuleConnection::Init(const CString& connectionText)
{
    PROXY_LOG(m_Name.GetString(), PROXY_LEVEL_INTERFACE, "CModuleConnection::Init(%s) called",
              connectionText.GetString());
    if (m_pCommunication) {
        PROXY_CHECK(false, m_Name.GetString(), "Init called twice");
        m_pCommunication->Disconnect();
        m_pCommunication.reset();
    }
    // The timer is stopped before connecting, not after: a connect that succeeds at once runs
    // OnConnect inside ConnectNow, and the keep-alive timer started there has to survive.
    ChangeTimerMode(TimerMode_None, 0);
    m_ConnectionText = connectionText;
    m_ConnectionText.Trim();

    Base::CIPAddress target;
    const CString linkName = m_pContainer->GetName();
    BYTE a = 0, b = 0, c = 0, d = 0;
    if (target.SetFromString(m_ConnectionText.GetString()) && target.GetOctets(a, b, c, d)) {
        m_Name.Format("%s-%d:%d", linkName.GetString(), d, target.GetPort());
        m_pCommunication = std::make_unique<CFalconSocketCommunication>(this, false);
    } else {
        const int at = m_ConnectionText.Find('@');
        m_Name.Format("%s-COM%s", linkName.GetString(),
                      (at >= 0 ? m_ConnectionText.Left(at) : m_ConnectionText).GetString());
        m_pCommunication = std::make_unique<CFalconSerialCommunication>(this);
    }
    // Only a connect that could not be started is handled here; the result of a started one
    // arrives through OnConnect.
    if (!ConnectNow()) {
        PROXY_LOG(m_Name.GetString(), PROXY_LEVEL_WARNING,
                  "ModuleConnection %s failed to connect --> starting retry timer",
                  m_pCommunication->GetAddressText(false).GetString());
        LogConnectFailed(false);
        StartRetry();
    }
    PROXY_LOG(m_Name.GetString(), PROXY_LEVEL_INTERFACE, "CModuleConnection::Init() returns");
}

// The event goes out before Connect, so the container hears of the attempt before any result
// reported from within it. m_bInConnect is set just for the duration of the call and lets
// OnConnect tell an immediate success from a later one.
BOOL CModuleConnection::ConnectNow()
{
    m_pContainer->OnRelayEvent(Proxy::ERelayEvent::ModuleConnecting, m_Name, m_ConnectionText, 0);
    m_bInConnect = true;
    const BOOL started = m_pCommunication->Connect(m_ConnectionText);
    m_bInConnect = false;
    return started;
}

// Can run twice, as when the container calls it and the destructor follows: the second call finds
// no transport and empty lists. Afterwards IsConnected is false and Send returns 0 until the next
// Init.
void CModuleConnection::Done()
{
    ChangeTimerMode(TimerMode_None, 0);
    if (m_pCommunication)
        m_pCommunication->Disconnect();
    RemoveAll();
    m_AddressConflicts.clear();
    m_pCommunication.reset();
}

[[gnu::hot]] bool CModuleConnection::IsConnected() const
{
    return m_pCommunication && m_pCommunication->IsConnected();
}

[[gnu::hot]] int CModuleConnection::Send(const BYTE* frame, DWORD length)
{
    return m_pCommunication ? m_pCommunication->Send(frame, length) : 0;
}

CString CModuleConnection::GetModuleAddress(bool displayForm) const
{
    return m_pCommunication ? m_pCommunication->GetAddressText(displayForm) : CString("no address");
}

// An unforced call reports only the first failure of this object: the flag is cleared at the end
// and nothing sets it again, not even a successful connect in between. Without that, each failed
// retry would send another warning. A forced call ignores the flag but clears it too.
void CModuleConnection::LogConnectFailed(bool forced)
{
    if ((forced || m_DoLogDisconnectFailure) && m_pCommunication) {
        const CString address = m_pCommunication->GetAddressText(true);
        PROXY_LOG(m_Name.GetString(), PROXY_LEVEL_ERROR, "Log: ConnectTo Module: %s failed", address.GetString());
        m_pContainer->SendLogMessage(CLogMessageTypes::Severity_Warning, CLogMessageTypes::Type_ConnectToModuleFailed,
                                     address, CString());
        m_pCommunication->RepeatLogMessages();
    }
    m_DoLogDisconnectFailure = FALSE;
}

// Stopping first makes each call begin a full new period, even when the mode stays the same;
// OnKeepAliveReceived relies on this. With TimerMode_None the timer stays stopped and `ms` is not
// used.
void CModuleConnection::ChangeTimerMode(ETimerMode mode, DWORD ms)
{
    Base::CTimer::Stop();
    m_TimerMode = mode;
    if (mode == TimerMode_None)
        return;
    Base::CTimer::SetTimer(static_cast<int>(ms), 1);
    PROXY_CHECK(Base::CTimer::Start(), m_Name.GetString(), "start timer failed");
}

void CModuleConnection::StartRetry()
{
    ChangeTimerMode(TimerMode_Retry, Proxy::GetProxyTimings().msConnectRetry);
}

// Success replaces a waiting retry timer with keep-alive supervision, so a module that connects
// but stays silent is dropped when that time runs out. Failure leads back to the retry wait, and
// OnTimer then tries again without limit.
void CModuleConnection::OnConnect(bool success)
{
    if (success) {
        PROXY_CHECK(m_pCommunication != nullptr, m_Name.GetString(), "must be valid");
        PROXY_LOG(m_Name.GetString(), PROXY_LEVEL_INFO, "ModuleConnection %s connected -> start keepalive timer",
                  GetModuleAddress(false).GetString());
        // Only a success reported from inside ConnectNow raises this event; one that comes later
        // finds the flag cleared.
        if (m_bInConnect)
            m_pContainer->OnRelayEvent(Proxy::ERelayEvent::ModuleConnectedAtOnce, m_Name, GetModuleAddress(false), 0);
        ChangeTimerMode(TimerMode_KeepAlive, Proxy::GetProxyTimings().msKeepAliveTimeout);
        return;
    }
    PROXY_LOG(m_Name.GetString(), PROXY_LEVEL_WARNING, "ModuleConnection %s failed to connect --> starting retry timer",
              GetModuleAddress(false).GetString());
    m_pContainer->OnRelayEvent(Proxy::ERelayEvent::ModuleConnectFailed, m_Name, GetModuleAddress(false),
                               m_pCommunication ? m_pCommunication->GetLastConnectError() : 0);
    LogConnectFailed(false);
    StartRetry();
}

// The learned addresses stay listed until the retry timer expires, so during that wait HasModule
// still finds them and another connection is refused the same addresses.
void CModuleConnection::OnDisconnect()
{
    StartRetry();
}

void CModuleConnection::OnShortFrame()
{
    m_pContainer->OnRelayEvent(Proxy::ERelayEvent::ShortFrame, m_Name, CString(), 0);
}

// The transport is disconnected but kept, because the retry calls Connect on the same object.
// StartRetry comes last so that the retry mode is the one left standing.
void CModuleConnection::OnCommunicationError()
{
    ChangeTimerMode(TimerMode_None, 0);
    if (PROXY_CHECK(m_pCommunication != nullptr, m_Name.GetString(), "no IF"))
        m_pCommunication->Disconnect();
    StartRetry();
}

[[gnu::hot]] void CModuleConnection::OnKeepAliveReceived(BYTE source)
{
    // A keep-alive that arrives in another mode must not replace the retry timer, or the next
    // connect attempt would be lost.
    if (m_TimerMode != TimerMode_KeepAlive)
        return;
    PROXY_LOG(m_Name.GetString(), PROXY_LEVEL_KEEPALIVE, "Lebenszeichen from module(%d) received", source);
    // The timeout counts from the latest keep-alive: with 9000 ms, one received at 5000 ms moves
    // the expiry to 14000 ms. OnCommand does not extend it.
    ChangeTimerMode(TimerMode_KeepAlive, Proxy::GetProxyTimings().msKeepAliveTimeout);
}

void CModuleConnection::SendLogMessage(BYTE severity, BYTE type, const CString& text1, const CString& text2)
{
    m_pContainer->SendLogMessage(severity, type, text1, text2);
}

void CModuleConnection::OnTimer()
{
    if (!PROXY_CHECK(m_pCommunication != nullptr, m_Name.GetString(), "no IF"))
        return;
    // In both modes the connection is down or about to be dropped, so its addresses are released
    // for other connections to learn. Emptying the conflict list as well means that a conflict
    // which still exists after the reconnect is reported again.
    RemoveAll();
    m_AddressConflicts.clear();
    switch (m_TimerMode) {
    case TimerMode_KeepAlive:
        PROXY_LOG(m_Name.GetString(), PROXY_LEVEL_ERROR, "ModuleConnection %s: LebenszeichenTimeout",
                  GetModuleAddress(false).GetString());
        m_pCommunication->Disconnect();
        StartRetry();
        break;
    case TimerMode_Retry:
        PROXY_LOG(m_Name.GetString(), PROXY_LEVEL_INFO, "ModuleConnection %s: ConnectRetry",
                  GetModuleAddress(false).GetString());
        // While a started connect is pending the mode remains Retry; OnConnect sets the next one.
        if (!ConnectNow())
            StartRetry();
        break;
    default:
        PROXY_CHECK(false, m_Name.GetString(), "invalid timer mode");
        break;
    }
}

[[gnu::hot]] bool CModuleConnection::IsConflict(BYTE address) const
{
    return !m_AddressConflicts.empty() &&
           std::find(m_AddressConflicts.begin(), m_AddressConflicts.end(), address) != m_AddressConflicts.end();
}

void CModuleConnection::RemoveConflict(BYTE address)
{
    m_AddressConflicts.erase(std::remove(m_AddressConflicts.begin(), m_AddressConflicts.end(), address),
                             m_AddressConflicts.end());
}

// Learns the source address on its first frame and passes the frame on only if no other connection
// lists that address. The destination plays no part in the decision. Source 0 is dropped before it
// can be learned, since the container takes destination 0 to mean all modules.
[[gnu::hot]] void CModuleConnection::OnCommand(BYTE firstByte, BYTE source, BYTE destination, BYTE* frame, DWORD length)
{
    if (source == 0) {
        PROXY_LOG(m_Name.GetString(), PROXY_LEVEL_WARNING, "Data wit source address 0 received");
        return;
    }
    const bool conflict = IsConflict(source);
    if (!Find(source, TRUE)) {
        if (m_pContainer->HasModule(source)) {
            // The conflict is already recorded and reported, so further frames from this address
            // are dropped silently.
            if (conflict)
                return;
            // If another connection lists 5, the first frame from 5 here records the conflict,
            // sends one report with the text "5" and is dropped. Once no connection lists 5 any
            // more, the next frame from 5 is accepted below and the conflict entry removed.
            m_AddressConflicts.push_back(source);
            const CString address = GetModuleAddress(true);
            PROXY_LOG(m_Name.GetString(), PROXY_LEVEL_ERROR, "AddressConflict detected: %s, Module: %d",
                      address.GetString(), source);
            CString text2;
            text2.Format("%d", source);
            m_pContainer->SendLogMessage(CLogMessageTypes::Severity_Warning,
                                         CLogMessageTypes::Type_AddressAlreadyExists, address, text2);
            return;
        }
        AddAddress(source);
        if (conflict)
            RemoveConflict(source);
    } else if (conflict) {
        // An address should never be learned and in conflict at once, because learning it removes
        // the entry; should it happen, the learned state wins and the frame is still passed on.
        PROXY_CHECK(false, m_Name.GetString(), "impossible");
        RemoveConflict(source);
    }
    (void)firstByte;
    m_pContainer->CommandFromModule(this, source, destination, frame, length);
}

[[gnu::hot]] bool CModuleConnection::OnCommandRun(const CFrameRun& run)
{
    // Together only from an address this connection has learned already; anything else, and
    // every frame while the data lines are on, is handled frame by frame.
    const BYTE source = run.GetSource();
    // One check covers the whole run because its frames share one source. False means that nothing
    // was consumed, so a new address still reaches OnCommand to be learned or refused.
    if (source == 0 || PROXY_LOGGED(PROXY_LEVEL_DATA) || IsConflict(source) || !Find(source, TRUE))
        return false;
    m_pContainer->CommandRunFromModule(this, run);
    return true;
}

void CModuleConnection::LogCurrentState()
{
    CString conflicts;
    for (BYTE address : m_AddressConflicts)
        conflicts.AppendFormat("%d, ", address);
    const char* id = m_Name.GetString();
    PROXY_LOG(id, PROXY_LEVEL_INFO, "Connection to Module: %s", m_ConnectionText.GetString());
    PROXY_LOG(id, PROXY_LEVEL_INFO, "ModuleAddress: %s", GetModuleAddress(true).GetString());
    PROXY_LOG(id, PROXY_LEVEL_INFO, "sAddressConflicts: %s", conflicts.GetString());
    PROXY_LOG(id, PROXY_LEVEL_INFO, "TimerMode: %d", static_cast<int>(m_TimerMode));
    PROXY_LOG(id, PROXY_LEVEL_INFO, "DoLogDisconnectFailure: %d", m_DoLogDisconnectFailure);
    PROXY_LOG(id, PROXY_LEVEL_INFO, "AvalableModules: %s", GetActiveAdressesAsString().GetString());
}
