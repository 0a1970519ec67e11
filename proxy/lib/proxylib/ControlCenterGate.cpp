/*
 * Puts a host's IPv4 text to one allow list with two questions: may it act as a control center,
 * and is it this machine. Admit passes a refusal on to LogRefusal, which remembers addresses so
 * that repeated attempts do not fill the log; SetAllowed replaces the list and starts that memory
 * afresh.
 */
#include "proxy/lib/proxylib/ControlCenterGate.h"

#include "platform/core/Time.h"
#include "proxy/lib/proxylib/ProxyLog.h"

#include <string>
#include <utility>

namespace Proxy {

namespace {
constexpr char kGateId[] = "ControlCenterGate";
}  // namespace

CControlCenterGate::CControlCenterGate(CPeerAllowList::MachineSource machine) : m_AllowList(std::move(machine)) {}

void CControlCenterGate::SetAllowed(const CString& text)
{
    for (const std::string& piece : m_AllowList.SetAllowed(text))
        PROXY_LOG(kGateId, PROXY_LEVEL_ERROR, "%s: \"%s\" is no IPv4 address and allows nothing",
                  CPeerAllowList::kSettingName, piece.c_str());
    // Both are reset together: with the flag left set, a second overflow of the emptied set would
    // go unreported.
    m_HostsLogged.clear();
    m_LogFullReported = false;
}

bool CControlCenterGate::Admit(const CString& host, const char* what)
{
    uint32_t address = 0;
    // Text that does not parse is refused without asking the list.
    if (CPeerAllowList::ParseAddress(host.GetString(), address) && m_AllowList.Allows(address, GetTickCount()))
        return true;
    LogRefusal(address, host, what);
    return false;
}

CString CControlCenterGate::ClaimHost(const CString& host)
{
    uint32_t address = 0;
    if (CPeerAllowList::ParseAddress(host.GetString(), address) && m_AllowList.IsThisMachine(address, GetTickCount()))
        return kThisMachine;
    return host;
}

void CControlCenterGate::LogRefusal(uint32_t address, const CString& host, const char* what)
{
    if (m_HostsLogged.contains(address))
        return;
    // The 257th refused host brings the one closing line; later new hosts bring none, and the set
    // stops growing.
    if (m_HostsLogged.size() >= kMaxHostsLogged) {
        if (!m_LogFullReported)
            PROXY_LOG(kGateId, PROXY_LEVEL_WARNING, "more than %zu hosts refused: further ones are not logged",
                      kMaxHostsLogged);
        m_LogFullReported = true;
        return;
    }
    m_HostsLogged.insert(address);
    PROXY_LOG(kGateId, PROXY_LEVEL_WARNING,
              "%s from %s refused: control centers are taken from this machine and the hosts listed in %s only", what,
              host.GetString(), CPeerAllowList::kSettingName);
}

}  // namespace Proxy
