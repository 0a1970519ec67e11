/*
 * Decides whether an IPv4 peer counts as permitted, either by an exact match in a parsed list or
 * because it falls in this machine's own ranges. SetAllowed turns the list text into numbers
 * through ParseAddress. Allows searches those first and asks IsThisMachine only on a miss, so a
 * listed peer never causes a read of the interfaces.
 */
#include "proxy/lib/proxylib/PeerAllowList.h"

#include <arpa/inet.h>

#include <algorithm>
#include <utility>

namespace Proxy {

namespace {

constexpr uint32_t kPeerLoopbackNetwork = 0x7F000000;  // 127.0.0.0/8
constexpr uint32_t kPeerLoopbackMask = 0xFF000000;
constexpr uint32_t kPeerHostMask = 0xFFFFFFFF;
constexpr char kPeerListSeparators[] = ",; \t\r\n";

}  // namespace

std::vector<LocalIPv4Network> CPeerAllowList::ThisMachine()
{
    std::vector<LocalIPv4Network> machine{{kPeerLoopbackNetwork, kPeerLoopbackMask}};
    std::vector<LocalIPv4AddressRow> rows;
    GetLocalIPv4AddressRows(rows);
    // The full mask makes each row match a single address, so neighbours in the same subnet do not
    // count as this machine.
    for (const LocalIPv4AddressRow& row : rows)
        machine.push_back({row.address, kPeerHostMask});
    return machine;
}

bool CPeerAllowList::ParseAddress(const std::string& text, uint32_t& address)
{
    in_addr parsed{};
    if (::inet_pton(AF_INET, text.c_str(), &parsed) != 1)
        return false;
    address = ntohl(parsed.s_addr);
    return true;
}

CPeerAllowList::CPeerAllowList(MachineSource machine) : m_MachineSource(std::move(machine)) {}

std::vector<std::string> CPeerAllowList::SetAllowed(const CString& text)
{
    // The new list replaces the old one.
    m_Allowed.clear();
    std::vector<std::string> rejected;
    const std::string list = text.GetString();
    size_t start = list.find_first_not_of(kPeerListSeparators);
    while (start != std::string::npos) {
        const size_t end = list.find_first_of(kPeerListSeparators, start);
        const std::string piece = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
        uint32_t address = 0;
        if (ParseAddress(piece, address))
            m_Allowed.push_back(address);
        else
            rejected.push_back(piece);
        start = end == std::string::npos ? end : list.find_first_not_of(kPeerListSeparators, end);
    }
    return rejected;
}

bool CPeerAllowList::Allows(uint32_t peer, DWORD nowMs)
{
    return std::find(m_Allowed.begin(), m_Allowed.end(), peer) != m_Allowed.end() || IsThisMachine(peer, nowMs);
}

bool CPeerAllowList::IsThisMachine(uint32_t peer, DWORD nowMs)
{
    // Unsigned difference: survives the tick's wrap-around.
    if (!m_MachineRead || nowMs - m_MachineReadAt > kMachineRefreshMs) {
        // A read at tick 0xFFFFFF00 and a call at 0x00000100 lie 0x200, or 512 ms, apart, so that
        // call still uses the stored ranges.
        m_Machine = m_MachineSource();
        m_MachineRead = true;
        m_MachineReadAt = nowMs;
    }
    return std::any_of(m_Machine.begin(), m_Machine.end(),
                       [peer](const LocalIPv4Network& range) { return range.Contains(peer); });
}

}  // namespace Proxy
