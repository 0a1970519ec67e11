/*
 * Lists the machine's IPv4 addresses and looks for an unused one near a given address.
 * GetFreeIPAddress only decides the order of candidates; the verdict on each comes from a
 * CAddressProbe. The overload without a probe creates one for the single search, which is what
 * limits the host name lookup to once per search.
 */
#include "vqlib/vqbas/IPHelpers.h"

#include "platform/service/NetworkInterfaces.h"
#include "vqlib/vqbas/BaseLog.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

namespace Base {

bool CIPHelpers::GetAdapters(CAKArray<CLocalNetworkAdapter>& adapters)
{
    adapters.RemoveAll();
    std::vector<LocalIPv4AddressRow> rows;
    if (!GetLocalIPv4AddressRows(rows)) {
        BASE_LOG(BASE_LEVEL_ERROR, "GetIpAddrTable() failed: %d", errno);
        return false;
    }
    for (const auto& row : rows) {
        CLocalNetworkAdapter adapter;
        adapter.m_InterfaceIndex = row.interfaceIndex;
        adapter.m_IsDynamic = row.permanent ? 0 : 1;
        const unsigned type = adapter.m_IsDynamic != 0 ? 4u : 0u;
        LOG_FUNC(g_pLogKorvelBase, BASE_LEVEL_DEBUG, "MIB_IPADDRTABLE: wType=%d (0x%X)", type, type);
        adapter.m_Address.SetFromHostOrder(row.address);
        adapter.m_NetworkMask.SetFromHostOrder(row.mask);
        // An address without a readable interface name is still listed, with an empty description
        // and the loopback flag left at 0.
        if (row.interfaceName.empty()) {
            BASE_LOG(BASE_LEVEL_ERROR, "GetIfEntry() failed : %d", static_cast<int>(row.interfaceIndex));
        } else {
            adapter.m_Description = row.interfaceName.c_str();
            adapter.m_IsLoopback = row.loopback ? 1 : 0;
        }
        adapters.Add(adapter);
    }
    return true;
}

bool CIPHelpers::GetFreeIPAddress(const CIPAddress& localAddress, CIPAddress& freeAddress)
{
    CNeighbourTableProbe probe;
    return GetFreeIPAddress(localAddress, freeAddress, probe);
}

bool CIPHelpers::GetFreeIPAddress(const CIPAddress& localAddress, CIPAddress& freeAddress, CAddressProbe& probe)
{
    // The octets are copied out first, so both parameters may be the same object.
    BYTE a = 0, b = 0, c = 0, d = 0;
    if (!localAddress.GetOctets(a, b, c, d))
        return false;
    // Alternately above and below d, in bands that double in width; a side that leaves 1..254
    // is skipped from then on.
    unsigned mask = 0xFE;
    // `up` and `down` are the next distances to try, and `mask` marks those too large for the
    // current band. 0xFE admits distance 1, 0xFC then 2 and 3, 0xF8 then 4 to 7. For d = 10 the
    // order is 11, 9, 12, 13, 8, 7, 14. A side that is out of range stops advancing, so it fails
    // the same test in each later band.
    int up = 1;
    int down = 1;
    bool upward = true;
    for (;;) {
        int candidate = 0;
        if (upward) {
            candidate = d + up;
            if ((static_cast<unsigned>(up) & mask) != 0 || candidate > 254) {
                upward = false;
                continue;
            }
            ++up;
        } else {
            candidate = d - down;
            if ((static_cast<unsigned>(down) & mask) != 0 || candidate <= 0) {
                // The band grows once both sides are done. After 0x80 (distances 64 to 127) the
                // cut to 8 bits gives 0, which ends the search.
                mask = (mask << 1) & 0xFFu;
                upward = true;
                if (mask == 0)
                    return false;
                continue;
            }
            ++down;
        }
        CIPAddress address;
        address.SetFromOctets(a, b, c, static_cast<BYTE>(candidate));
        // An address in use only leaves the switch, and the loop goes on with the distance already
        // advanced. `freeAddress` is written only on success.
        switch (probe.Probe(address)) {
        case eAddressInUse:
            break;
        case eAddressFree:
            freeAddress = address;
            return true;
        case eProbeFailed:
            return false;
        }
    }
}

CIPHelpers::EProbeResult CNeighbourTableProbe::Probe(const CIPAddress& candidate)
{
    BASE_LOG(BASE_LEVEL_WARNING, "SendARP is not supported! Trying to evaluate ARP cache...");
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(9);  // discard: the datagram only makes the kernel resolve the address
    to.sin_addr.s_addr = htonl(candidate.GetHostOrder());
    // Marked before the call and the result is discarded, so a failed lookup is not repeated for
    // later candidates.
    if (!m_NameResolved) {
        m_NameResolved = true;
        char host[NI_MAXHOST] = {};
        (void)::getnameinfo(reinterpret_cast<const sockaddr*>(&to), sizeof(to), host, sizeof(host), nullptr, 0, 0);
    }
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    // Sending is best effort: without a socket the neighbour table is still watched.
    if (fd >= 0) {
        const char probeByte = 0;
        (void)::sendto(fd, &probeByte, 1, MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&to), sizeof(to));
        ::close(fd);
    }
    // Host byte order, as in the neighbour list it is compared with; only the socket address above
    // needs network order.
    const uint32_t wanted = candidate.GetHostOrder();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kProbeBoundMs);
    std::vector<uint32_t> neighbours;
    for (;;) {
        if (!GetIPv4Neighbours(neighbours))
            return CIPHelpers::eProbeFailed;
        for (const uint32_t neighbour : neighbours) {
            CIPAddress entry;
            entry.SetFromHostOrder(neighbour);
            BASE_LOG(BASE_LEVEL_DEBUG, "ARP cache: %s (%s)", entry.GetAddressText().GetString(),
                     candidate.GetAddressText().GetString());
        }
        if (std::find(neighbours.begin(), neighbours.end(), wanted) != neighbours.end())
            return CIPHelpers::eAddressInUse;
        // Tested after the table was read, so there is at least one look at it. An address in use
        // returns as soon as it shows up, whereas a free one costs the whole wait.
        if (std::chrono::steady_clock::now() >= deadline)
            return CIPHelpers::eAddressFree;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

}  // namespace Base
