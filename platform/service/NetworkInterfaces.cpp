/*
 * Reads the kernel's IPv4 address and neighbour tables over rtnetlink. NetlinkDump sends one dump
 * request and hands the answer messages to a callback; GetLocalIPv4AddressRows and
 * GetIPv4Neighbours supply callbacks that walk a message's attributes and collect the results. The
 * address texts and the networks are derived from the address rows. No state is kept between
 * calls, and a dump that fails halfway leaves an empty result, not a partial one.
 */
#include "platform/service/NetworkInterfaces.h"

#include <arpa/inet.h>
#include <linux/neighbour.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>

namespace {

// The header macros of netlink compare signed and unsigned lengths; these do it in one type.
bool NetlinkMessageFits(const nlmsghdr* message, size_t left)
{
    // left is tested first, so the length field is read only when a whole header is there. The
    // lower bound on nlmsg_len also keeps a zero length from stalling the walk.
    return left >= sizeof(nlmsghdr) && message->nlmsg_len >= sizeof(nlmsghdr) && message->nlmsg_len <= left;
}

const nlmsghdr* NetlinkNextMessage(const nlmsghdr* message, size_t& left)
{
    // Messages start on 4-byte boundaries: a length of 17 gives a step of 20. The last one may
    // lack padding; left then becomes 0 and the fit check stops before the new pointer is read.
    const size_t step = NLMSG_ALIGN(message->nlmsg_len);
    left = step < left ? left - step : 0;
    return reinterpret_cast<const nlmsghdr*>(reinterpret_cast<const char*>(message) + step);
}

bool NetlinkAttributeFits(const rtattr* attribute, size_t left)
{
    return left >= sizeof(rtattr) && attribute->rta_len >= sizeof(rtattr) && attribute->rta_len <= left;
}

const rtattr* NetlinkNextAttribute(const rtattr* attribute, size_t& left)
{
    const size_t step = RTA_ALIGN(attribute->rta_len);
    left = step < left ? left - step : 0;
    return reinterpret_cast<const rtattr*>(reinterpret_cast<const char*>(attribute) + step);
}

// One rtnetlink dump request answered message by message; false when the socket, the request or
// an answer fails. The kernel answers a dump at once, so each receive is bounded at 1000 ms.
bool NetlinkDump(uint16_t type, uint8_t family, const std::function<void(const nlmsghdr&)>& onMessage)
{
    const int fd = ::socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0)
        return false;
    struct {
        nlmsghdr header;
        rtgenmsg body;
    } request{};
    // One body byte after the 16-byte header makes 17, which sendto must also return; the padded
    // struct is larger.
    request.header.nlmsg_len = NLMSG_LENGTH(sizeof(rtgenmsg));
    request.header.nlmsg_type = type;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.header.nlmsg_seq = 1;
    request.body.rtgen_family = family;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    bool ok = ::sendto(fd, &request, request.header.nlmsg_len, 0, reinterpret_cast<sockaddr*>(&kernel),
                       sizeof(kernel)) == static_cast<ssize_t>(request.header.nlmsg_len);
    alignas(nlmsghdr) char buffer[16384];
    bool done = false;
    // A dump can span several receives, so the loop ends at NLMSG_DONE, not at the end of a
    // buffer. A timeout, an interrupted poll or an error message fails the whole dump.
    while (ok && !done) {
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, 1000) != 1) {
            ok = false;
            break;
        }
        const ssize_t length = ::recv(fd, buffer, sizeof(buffer), 0);
        if (length <= 0) {
            ok = false;
            break;
        }
        size_t left = static_cast<size_t>(length);
        for (auto* message = reinterpret_cast<const nlmsghdr*>(buffer); NetlinkMessageFits(message, left);
             message = NetlinkNextMessage(message, left)) {
            if (message->nlmsg_type == NLMSG_DONE) {
                done = true;
                break;
            }
            if (message->nlmsg_type == NLMSG_ERROR) {
                ok = false;
                break;
            }
            // The message lies in buffer, which the next recv overwrites: a callback must copy
            // what it keeps.
            onMessage(*message);
        }
    }
    ::close(fd);
    return ok;
}

// Prefix 24 leaves 8 host bits: (1 << 8) - 1 is 0xFF, inverted 0xFFFFFF00. Prefix 0 is handled
// apart because shifting a 32-bit value by 32 is undefined.
uint32_t NetInterfacesPrefixMask(unsigned prefix)
{
    return prefix == 0 ? 0u : (prefix >= 32 ? 0xFFFFFFFFu : ~((1u << (32 - prefix)) - 1u));
}

// Adds the name and the loopback flag for the row's index. An early return leaves the defaults in
// place, so the address itself is still listed.
void NetInterfacesReadLink(LocalIPv4AddressRow& row)
{
    char name[IF_NAMESIZE] = {};
    if (::if_indextoname(row.interfaceIndex, name) == nullptr)
        return;
    row.interfaceName = name;
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    ifreq request{};
    std::memcpy(request.ifr_name, name, std::min(std::strlen(name), sizeof request.ifr_name - 1));
    if (::ioctl(fd, SIOCGIFFLAGS, &request) == 0)
        row.loopback = (request.ifr_flags & IFF_LOOPBACK) != 0;
    ::close(fd);
}

}  // namespace

bool GetLocalIPv4AddressRows(std::vector<LocalIPv4AddressRow>& rows)
{
    rows.clear();
    const bool ok = NetlinkDump(RTM_GETADDR, AF_INET, [&](const nlmsghdr& message) {
        if (message.nlmsg_type != RTM_NEWADDR)
            return;
        const auto* info = static_cast<const ifaddrmsg*>(NLMSG_DATA(&message));
        if (info->ifa_family != AF_INET)
            return;
        LocalIPv4AddressRow row;
        row.interfaceIndex = info->ifa_index;
        row.mask = NetInterfacesPrefixMask(info->ifa_prefixlen);
        // The header's flags field has 8 bits; an IFA_FLAGS attribute, when present, replaces it
        // with the full 32-bit value.
        uint32_t flags = info->ifa_flags;
        bool haveLocal = false;
        // Attributes follow the fixed header: an 88-byte message has 88 - 24 = 64 bytes of them. A
        // message that is too short gives 0 and none are read.
        size_t left = message.nlmsg_len >= NLMSG_LENGTH(sizeof(ifaddrmsg))
                          ? message.nlmsg_len - NLMSG_LENGTH(sizeof(ifaddrmsg))
                          : 0;
        for (const rtattr* attribute = IFA_RTA(info); NetlinkAttributeFits(attribute, left);
             attribute = NetlinkNextAttribute(attribute, left)) {
            // On a point-to-point link IFA_ADDRESS is the peer and IFA_LOCAL the machine's own
            // address. IFA_LOCAL therefore wins in either order, and IFA_ADDRESS serves when it is
            // absent.
            if ((attribute->rta_type == IFA_LOCAL || (attribute->rta_type == IFA_ADDRESS && !haveLocal)) &&
                RTA_PAYLOAD(attribute) >= sizeof(in_addr)) {
                in_addr address{};
                std::memcpy(&address, RTA_DATA(attribute), sizeof(address));
                row.address = ntohl(address.s_addr);
                haveLocal = haveLocal || attribute->rta_type == IFA_LOCAL;
            } else if (attribute->rta_type == IFA_FLAGS && RTA_PAYLOAD(attribute) >= sizeof(uint32_t)) {
                std::memcpy(&flags, RTA_DATA(attribute), sizeof(flags));
            }
        }
        row.permanent = (flags & IFA_F_PERMANENT) != 0;
        NetInterfacesReadLink(row);
        rows.push_back(std::move(row));
    });
    // The callback may have added rows before the failure.
    if (!ok)
        rows.clear();
    return ok;
}

// The dump's result can be ignored because a failure leaves rows empty. inet_ntop wants network
// order, hence htonl: 0x7F000001 comes out as 127.0.0.1.
std::vector<std::string> GetLocalIPv4Addresses()
{
    std::vector<std::string> addresses;
    std::vector<LocalIPv4AddressRow> rows;
    GetLocalIPv4AddressRows(rows);
    for (const auto& row : rows) {
        char text[INET_ADDRSTRLEN] = {};
        const in_addr address{htonl(row.address)};
        if (::inet_ntop(AF_INET, &address, text, sizeof(text)) != nullptr)
            addresses.emplace_back(text);
    }
    return addresses;
}

std::vector<LocalIPv4Network> GetLocalIPv4Networks()
{
    std::vector<LocalIPv4Network> networks;
    std::vector<LocalIPv4AddressRow> rows;
    GetLocalIPv4AddressRows(rows);
    for (const auto& row : rows)
        networks.push_back(LocalIPv4Network{row.address, row.mask});
    return networks;
}

bool GetIPv4Neighbours(std::vector<uint32_t>& addresses)
{
    addresses.clear();
    const bool ok = NetlinkDump(RTM_GETNEIGH, AF_INET, [&](const nlmsghdr& message) {
        if (message.nlmsg_type != RTM_NEWNEIGH)
            return;
        const auto* info = static_cast<const ndmsg*>(NLMSG_DATA(&message));
        // Incomplete and failed entries are left out, as their address has not been resolved.
        constexpr uint16_t kKnown = NUD_REACHABLE | NUD_STALE | NUD_DELAY | NUD_PROBE | NUD_PERMANENT | NUD_NOARP;
        if (info->ndm_family != AF_INET || (info->ndm_state & kKnown) == 0)
            return;
        size_t left =
            message.nlmsg_len >= NLMSG_LENGTH(sizeof(ndmsg)) ? message.nlmsg_len - NLMSG_LENGTH(sizeof(ndmsg)) : 0;
        const auto* attribute =
            reinterpret_cast<const rtattr*>(reinterpret_cast<const char*>(info) + NLMSG_ALIGN(sizeof(ndmsg)));
        bool haveLink = false;
        uint32_t address = 0;
        bool haveAddress = false;
        for (; NetlinkAttributeFits(attribute, left); attribute = NetlinkNextAttribute(attribute, left)) {
            if (attribute->rta_type == NDA_DST && RTA_PAYLOAD(attribute) >= sizeof(in_addr)) {
                in_addr value{};
                std::memcpy(&value, RTA_DATA(attribute), sizeof(value));
                address = ntohl(value.s_addr);
                haveAddress = true;
            } else if (attribute->rta_type == NDA_LLADDR && RTA_PAYLOAD(attribute) > 0) {
                haveLink = true;
            }
        }
        // Decided after the walk, since the attributes may come in either order. Permanent and
        // no-ARP entries count without a link-layer address; others need one.
        if (haveAddress && (haveLink || (info->ndm_state & (NUD_PERMANENT | NUD_NOARP)) != 0))
            addresses.push_back(address);
    });
    if (!ok)
        addresses.clear();
    return ok;
}
