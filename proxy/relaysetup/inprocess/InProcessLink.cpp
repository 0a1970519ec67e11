/*
 * Logs a link's state reports and, when one says that a module address already exists, drops the
 * link's control centers through a thread timer. OnLogMessage arms the timer and enters the link
 * in a per-thread map, OnCloseTimer finds the link there by timer id, and the destructor withdraws
 * both.
 */
#include "proxy/relaysetup/inprocess/InProcessLink.h"

#include "platform/core/Timers.h"
#include "proxy/lib/proxylib/ProxyLog.h"
#include "vqlib/vqprt/proxy/LogMessageTypes.h"

#include <map>

namespace RelaySetup {

namespace {
// Pending close timers of the thread's links (thread timers carry only their id).
thread_local std::map<UINT_PTR, CInProcessLink*> t_InProcessCloseTimers;
}  // namespace

CInProcessLink::~CInProcessLink()
{
    if (m_CloseTimer != 0) {
        ::KillTimer(nullptr, m_CloseTimer);
        // KillTimer does not take back a timer message already queued; without the erase
        // OnCloseTimer could still find the destroyed link.
        t_InProcessCloseTimers.erase(m_CloseTimer);
    }
}

void CInProcessLink::OnLogMessage(BYTE severity, BYTE type, const CString& text1, const CString& text2)
{
    PROXY_LOG(GetName().GetString(), PROXY_LEVEL_DEBUG, "state report %u/%u: %s %s", static_cast<unsigned>(severity),
              static_cast<unsigned>(type), text1.GetString(), text2.GetString());
    if (type != Proxy::CLogMessageTypes::Type_AddressAlreadyExists)
        return;
    PROXY_LOG(GetName().GetString(), PROXY_LEVEL_WARNING,
              "AddressConflicht detected Module %s on link %s already exists", text2.GetString(),
              GetName().GetString());
    PROXY_LOG(GetName().GetString(), PROXY_LEVEL_WARNING, "\t--> Closing Connection to ControlCenter (asynchronous)");
    // One pending close covers further conflicts; a second timer would overwrite the id that the
    // destructor needs.
    if (m_CloseTimer != 0)
        return;
    m_CloseTimer = ::SetTimer(nullptr, 0, 1, &CInProcessLink::OnCloseTimer);
    if (m_CloseTimer != 0)
        t_InProcessCloseTimers[m_CloseTimer] = this;
}

void CInProcessLink::OnCloseTimer(HWND, UINT, UINT_PTR id, DWORD)
{
    ::KillTimer(nullptr, id);
    const auto found = t_InProcessCloseTimers.find(id);
    if (found == t_InProcessCloseTimers.end())
        return;
    CInProcessLink* link = found->second;
    // Entry and id are cleared before the close, so a later conflict can arm a new timer.
    t_InProcessCloseTimers.erase(found);
    link->m_CloseTimer = 0;
    PROXY_LOG(link->GetName().GetString(), PROXY_LEVEL_INFO, "Close Connection to ControlCenter asynchronous");
    link->CloseAllConnections();
}

}  // namespace RelaySetup
