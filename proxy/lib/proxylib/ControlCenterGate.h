// Proxy::CControlCenterGate: whether a host may act as a control center of the proxy: connect to
// a link's port or have its discovery query answered. It asks the allow list (this machine and
// the hosts of "AllowedControlCenters") and logs each refused host once, not each connection or
// datagram; after kMaxHostsLogged refused hosts (a forged sender address costs nothing) one
// more line says that further ones go unlogged.
//
// Thread: the service thread. Owned by the proxy core; its links and discovery socket ask it.
#pragma once

#include "platform/core/CString.h"
#include "proxy/lib/proxylib/PeerAllowList.h"

#include <cstdint>
#include <unordered_set>

namespace Proxy {

class CControlCenterGate {
public:
    static constexpr size_t kMaxHostsLogged = 256;

    explicit CControlCenterGate(CPeerAllowList::MachineSource machine = CPeerAllowList::ThisMachine);

    // Takes the store's list (see CPeerAllowList); a piece that is no address is logged. The
    // refused hosts are logged anew from here on.
    void SetAllowed(const CString& text);
    // Whether `host` (dotted IPv4 text) may act as a control center; `what` names what it
    // tried ("connection", "discovery query") in the line that logs its first refusal.
    bool Admit(const CString& host, const char* what);

private:
    void LogRefusal(uint32_t address, const CString& host, const char* what);

    CPeerAllowList m_AllowList;
    std::unordered_set<uint32_t> m_HostsLogged;
    bool m_LogFullReported = false;
};

}  // namespace Proxy
