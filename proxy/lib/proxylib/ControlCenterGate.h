// Proxy::CControlCenterGate: whether a host may act as a control center of the proxy: connect to
// a link's port or have its discovery query answered. It asks the allow list (this machine and
// the hosts of "AllowedControlCenters") and logs each refused host once, not each connection or
// datagram; after kMaxHostsLogged refused hosts (a forged sender address costs nothing) one
// more line says that further ones go unlogged. It also names the host whose share of a link's
// bus addresses a control center uses: every address of this machine is one host.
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
    // The host whose bound the bus addresses of a control center from `host` (dotted IPv4
    // text) count against: kThisMachine for each address of this machine (each of 127.0.0.0/8,
    // each interface address), since every local program can connect from any of them; else
    // `host` itself.
    CString ClaimHost(const CString& host);

    static constexpr char kThisMachine[] = "this machine";

private:
    void LogRefusal(uint32_t address, const CString& host, const char* what);

    CPeerAllowList m_AllowList;
    std::unordered_set<uint32_t> m_HostsLogged;
    bool m_LogFullReported = false;
};

}  // namespace Proxy
