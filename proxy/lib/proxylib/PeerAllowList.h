// Proxy::CPeerAllowList: the hosts the proxy takes control centers from. This machine always
// (every loopback address and the addresses of its interfaces, read again after
// kMachineRefreshMs since they may change) and the hosts of the store's list
// "AllowedControlCenters": IPv4 addresses separated by commas, semicolons or blanks
// ("192.168.0.10, 192.168.0.11"). An empty list allows this machine only.
//
// Thread: the service thread. A value owned by the control-center gate.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"
#include "platform/service/NetworkInterfaces.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Proxy {

class CPeerAllowList {
public:
    // The store's value (section "system_4700\proxy") that lists the other allowed hosts.
    static constexpr char kSettingName[] = "AllowedControlCenters";
    static constexpr DWORD kMachineRefreshMs = 10000;

    // The address ranges of this machine (address and mask, host byte order).
    using MachineSource = std::function<std::vector<LocalIPv4Network>()>;
    // 127.0.0.0/8 and each address of the machine's interfaces.
    static std::vector<LocalIPv4Network> ThisMachine();
    // The dotted IPv4 text as a number in host byte order; false for any other text.
    static bool ParseAddress(const std::string& text, uint32_t& address);

    explicit CPeerAllowList(MachineSource machine = ThisMachine);

    // Takes the list of the store; returns its pieces that are no IPv4 address (they allow
    // nothing).
    std::vector<std::string> SetAllowed(const CString& text);
    // Whether a control center may come from `peer` (host byte order) at tick `nowMs`.
    bool Allows(uint32_t peer, DWORD nowMs);
    // Whether `peer` is an address of this machine (a loopback or an interface address).
    bool IsThisMachine(uint32_t peer, DWORD nowMs);

private:
    MachineSource m_MachineSource;
    std::vector<LocalIPv4Network> m_Machine;
    bool m_MachineRead = false;
    DWORD m_MachineReadAt = 0;
    std::vector<uint32_t> m_Allowed;
};

}  // namespace Proxy
