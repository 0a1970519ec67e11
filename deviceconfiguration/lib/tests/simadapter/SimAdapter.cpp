/*
 * Turns rows of simulated devices into setup records and sockets, then serves datagrams and text
 * commands from a single poll loop. Open has to succeed before Run, since it creates the sockets
 * and finds the networks that the handlers compare senders with. What reaches the shared listener
 * goes to HandleBroadcast alone, while a datagram at a device's own socket is offered to
 * HandleBroadcast first and otherwise taken as a setup-record query or a write. A write replaces
 * the record held in memory, so later queries return the written bytes. Commands set flags that
 * the handlers read at the next datagram.
 */
#include "SimAdapter.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace simadapter {

namespace {

constexpr uint16_t kSimPort = 30718;

// Returns an open descriptor that the caller must close, or -1 with nothing left open. An empty
// address binds to every local address.
int BindUdp(const std::string& address, uint16_t port, bool broadcast)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // The listener on every address and the devices' sockets share one port, and Linux refuses
    // such overlapping binds unless each socket has this option set before bind.
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    if (broadcast)
        ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof(on));
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    if (address.empty())
        local.sin_addr.s_addr = htonl(INADDR_ANY);
    else if (::inet_pton(AF_INET, address.c_str(), &local.sin_addr) != 1) {
        ::close(fd);
        return -1;
    }
    if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::string HexText(const uint8_t* data, size_t length)
{
    std::string text;
    char byte[4];
    for (size_t i = 0; i < length; ++i) {
        // Two digits and the terminator fit in the buffer; 0x0A gives "0A", so each byte keeps a
        // fixed width in the event lines.
        std::snprintf(byte, sizeof(byte), "%02X", data[i]);
        text += byte;
    }
    return text;
}

// The network of `address`: that of the local interface address whose network holds it, an
// interface address of its own first (every 127.x address is loopback's); mask 0 when none does.
void FindNetwork(uint32_t address, uint32_t& network, uint32_t& mask)
{
    // The outputs are written only on a match. On failure the caller keeps the values it passed
    // in, and the zeros that Device and Crowd start with make Hears accept every sender.
    ifaddrs* interfaces = nullptr;
    if (::getifaddrs(&interfaces) != 0)
        return;
    bool exact = false;
    for (const ifaddrs* entry = interfaces; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr || entry->ifa_netmask == nullptr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        const uint32_t local = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr);
        const uint32_t localMask = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_netmask)->sin_addr.s_addr);
        if (((local ^ address) & localMask) != 0 || (exact && local != address))
            continue;
        exact = local == address;
        network = local & localMask;
        mask = localMask;
    }
    ::freeifaddrs(interfaces);
}

}  // namespace

// The output is assigned only after every check has passed, so a false return leaves it untouched.
bool ParseCrowdRow(const std::string& text, CrowdRow& crowd)
{
    std::vector<std::string> parts;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, '/'))
        parts.push_back(part);
    if (parts.size() != 3)
        return false;
    char* end = nullptr;
    const unsigned long count = std::strtoul(parts[0].c_str(), &end, 10);
    in_addr check{};
    // The first two tests reject a count without digits or with trailing characters. A negative or
    // overflowing count comes back from strtoul as a huge value and fails the upper bound. The
    // type needs two characters because the discovery answer carries exactly two.
    if (end == parts[0].c_str() || *end != 0 || count < 1 || count > 65535 || parts[1].size() != 2 ||
        ::inet_pton(AF_INET, parts[2].c_str(), &check) != 1)
        return false;
    crowd.count = static_cast<int>(count);
    crowd.type = parts[1];
    crowd.firstAddress = parts[2];
    return true;
}

// Unlike ParseCrowdRow, this fills the row as it goes, so after a false return the row may be
// partly changed and should be discarded.
bool ParseAdapterRow(const std::string& text, AdapterRow& row)
{
    std::vector<std::string> parts;
    std::stringstream stream(text);
    std::string part;
    while (std::getline(stream, part, '/'))
        parts.push_back(part);
    if (parts.size() < 3)
        return false;
    unsigned bytes[6] = {};
    char s[5] = {};
    // A full MAC gives eleven conversions, six values and five separators. Each separator is read
    // as any character, which is how both '-' and ':' are accepted.
    if (std::sscanf(parts[0].c_str(), "%2x%c%2x%c%2x%c%2x%c%2x%c%2x", &bytes[0], &s[0], &bytes[1], &s[1], &bytes[2],
                    &s[2], &bytes[3], &s[3], &bytes[4], &s[4], &bytes[5]) != 11)
        return false;
    for (int i = 0; i < 6; ++i)
        row.mac[i] = static_cast<uint8_t>(bytes[i]);
    row.type = parts[1];
    row.address = parts[2];
    in_addr check{};
    if (row.type.size() != 2 || ::inet_pton(AF_INET, row.address.c_str(), &check) != 1)
        return false;
    // The optional parts are positional: the terminal name can only be given after a port, and the
    // marker only after a name. The defaults of AdapterRow stay for parts left out.
    if (parts.size() > 3)
        row.port = static_cast<uint16_t>(std::strtoul(parts[3].c_str(), nullptr, 10));
    if (parts.size() > 4)
        row.terminalName = parts[4];
    if (parts.size() > 5)
        row.falconUP = parts[5] == "UP";
    return true;
}

// Needs a type of at least two characters, which both parsers ensure. Byte 3 carries the message
// code, as it does in the queries.
Bytes BuildDiscoveryAnswer(const AdapterRow& row)
{
    Bytes answer(30, 0);
    answer[3] = 0xF7;
    answer[8] = static_cast<uint8_t>(row.type[0]);
    answer[9] = static_cast<uint8_t>(row.type[1]);
    if (row.type == "DX") {
        // Low byte first: port 10001 is 0x2711 and is stored as 0x11, 0x27. Other types leave
        // these two bytes zero.
        answer[10] = static_cast<uint8_t>(row.port);
        answer[11] = static_cast<uint8_t>(row.port >> 8);
    }
    if (row.falconUP) {
        answer[16] = 'U';
        answer[17] = 'P';
    }
    std::memcpy(&answer[24], row.mac.data(), 6);
    return answer;
}

Bytes BuildSetupRecord(const AdapterRow& row)
{
    Bytes record(120, 0);
    in_addr address{};
    ::inet_pton(AF_INET, row.address.c_str(), &address);
    std::memcpy(&record[0], &address, 4);
    record[6] = static_cast<uint8_t>(row.hostBits);  // 8: 255.255.255.0
    // Offsets from here on are relative to byte 16, so the terminal name at channel[32] fills
    // record bytes 48 to 63 and ends just before the block at 64. A shorter name is padded with
    // zeros, a longer one is cut at 16 bytes.
    uint8_t* channel = &record[16];
    channel[0] = 0x4C;
    channel[1] = 9;
    channel[2] = 2;
    channel[4] = static_cast<uint8_t>(row.port);
    channel[5] = static_cast<uint8_t>(row.port >> 8);
    channel[12] = 0xC0;
    std::memcpy(&channel[32], row.terminalName.data(), row.terminalName.size() < 16 ? row.terminalName.size() : 16);
    record[64] = 0x4C;
    record[65] = 9;
    record[66] = 2;
    return record;
}

CSimAdapters::CSimAdapters(std::vector<AdapterRow> rows, std::string takeAddressOn, FILE* events, bool quiet,
                           std::vector<CrowdRow> crowds)
    : m_TakeAddressOn(std::move(takeAddressOn)), m_Events(events), m_Quiet(quiet)
{
    for (auto& row : crowds) {
        Crowd crowd;
        crowd.row = std::move(row);
        m_Crowds.push_back(std::move(crowd));
    }
    for (auto& row : rows) {
        Device device;
        // Built before the row is moved away. The subnet part is provisional until Open calls
        // PlaceInNetwork.
        device.record = BuildSetupRecord(row);
        device.row = std::move(row);
        m_Devices.push_back(std::move(device));
    }
}

// Closes the sockets only; the event stream stays open because it belongs to the caller.
CSimAdapters::~CSimAdapters()
{
    for (auto& device : m_Devices) {
        if (device.fd >= 0)
            ::close(device.fd);
        if (device.temporaryFd >= 0)
            ::close(device.temporaryFd);
    }
    if (m_Listener >= 0)
        ::close(m_Listener);
}

bool CSimAdapters::Open()
{
    m_Listener = BindUdp({}, kSimPort, true);
    if (m_Listener < 0) {
        std::fprintf(stderr, "simadapter: cannot bind port %u: %s\n", kSimPort, std::strerror(errno));
        return false;
    }
    const int on = 1;
    ::setsockopt(m_Listener, IPPROTO_IP, IP_PKTINFO, &on, sizeof(on));
    for (auto& crowd : m_Crowds) {
        in_addr first{};
        ::inet_pton(AF_INET, crowd.row.firstAddress.c_str(), &first);
        // Kept in host order so that a member's address is simply this plus its index. A crowd
        // gets no sockets of its own.
        crowd.first = ntohl(first.s_addr);
        FindNetwork(crowd.first, crowd.network, crowd.mask);
    }
    for (auto& device : m_Devices) {
        // Has to precede serving, because it rebuilds the whole record and would discard one
        // written by a client.
        PlaceInNetwork(device);
        device.fd = BindUdp(device.row.address, kSimPort, false);
        if (device.fd < 0) {
            std::fprintf(stderr, "simadapter: cannot bind %s:%u: %s\n", device.row.address.c_str(), kSimPort,
                         std::strerror(errno));
            // Sockets opened so far stay in the members and are closed by the destructor.
            return false;
        }
    }
    return true;
}

void CSimAdapters::PlaceInNetwork(Device& device)
{
    in_addr own{};
    if (::inet_pton(AF_INET, device.row.address.c_str(), &own) != 1)
        return;
    FindNetwork(ntohl(own.s_addr), device.network, device.mask);
    if (device.mask != 0) {
        device.row.hostBits = 32 - __builtin_popcount(device.mask);
        device.record = BuildSetupRecord(device.row);
    }
}

bool CSimAdapters::Hears(uint32_t network, uint32_t mask, const sockaddr_in& from)
{
    // A mask of 0 clears every difference, so a device whose network is unknown hears all senders.
    return ((ntohl(from.sin_addr.s_addr) ^ network) & mask) == 0;
}

void CSimAdapters::AnswerFromCrowd(const Crowd& crowd, const sockaddr_in& to)
{
    AdapterRow member;
    member.type = crowd.row.type;
    member.mac = {0x02, 0x00, 0x00, 0x00, 0x00, 0x00};
    for (int i = 0; i < crowd.row.count; ++i) {
        // Spread over the last three MAC bytes, high byte first: index 299 is number 300, or
        // 0x012C, and gives 02-00-00-00-01-2C.
        const uint32_t number = static_cast<uint32_t>(i) + 1;
        member.mac[3] = static_cast<uint8_t>(number >> 16);
        member.mac[4] = static_cast<uint8_t>(number >> 8);
        member.mac[5] = static_cast<uint8_t>(number);
        Bytes answer = BuildDiscoveryAnswer(member);
        // The source address is chosen per datagram: the listener is bound to every address.
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
        iovec part{answer.data(), answer.size()};
        msghdr message{};
        message.msg_name = const_cast<sockaddr_in*>(&to);
        message.msg_namelen = sizeof(to);
        message.msg_iov = &part;
        message.msg_iovlen = 1;
        message.msg_control = control;
        message.msg_controllen = sizeof(control);
        cmsghdr* header = CMSG_FIRSTHDR(&message);
        header->cmsg_level = IPPROTO_IP;
        header->cmsg_type = IP_PKTINFO;
        header->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
        in_pktinfo info{};
        info.ipi_spec_dst.s_addr = htonl(crowd.first + static_cast<uint32_t>(i));
        std::memcpy(CMSG_DATA(header), &info, sizeof(info));
        ::sendmsg(m_Listener, &message, 0);
    }
}

void CSimAdapters::Answer(bool ok)
{
    // Written even in quiet mode, and flushed at once, since a controller reading through a pipe
    // waits for this line before it goes on.
    std::fputs(ok ? "OK\n" : "ERR\n", m_Events);
    std::fflush(m_Events);
}

// Adds the newline itself, so formats are passed without one.
void CSimAdapters::Event(const char* format, ...)
{
    if (m_Quiet)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(m_Events, format, args);
    va_end(args);
    std::fputc('\n', m_Events);
    std::fflush(m_Events);
}

void CSimAdapters::Run(int commandFd)
{
    std::string pending;
    while (!m_Quit) {
        // Rebuilt on each pass because a change-IP may have opened or closed a temporary socket.
        // Device i sits at entries 2 + 2i and 3 + 2i, so device 1 uses 4 and 5. An unused
        // descriptor of -1 is ignored by poll and reports no events.
        std::vector<pollfd> fds;
        fds.push_back({commandFd, POLLIN, 0});
        fds.push_back({m_Listener, POLLIN, 0});
        for (const auto& device : m_Devices) {
            fds.push_back({device.fd, POLLIN, 0});
            fds.push_back({device.temporaryFd, POLLIN, 0});
        }
        if (::poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // Tests for any event, not just POLLIN, because a closed pipe may report only a hang-up;
        // the read then returns 0 and ends the loop.
        if (fds[0].revents != 0) {
            char buffer[256];
            const ssize_t n = ::read(commandFd, buffer, sizeof(buffer));
            if (n <= 0)
                return;
            pending.append(buffer, static_cast<size_t>(n));
            size_t end;
            // One read may hold several lines or part of one; an unfinished tail waits in pending
            // for the next read. Commands run before this pass's datagrams, so a new setting
            // already applies to them. Lines that arrive together with "quit" are still carried
            // out and answered.
            while ((end = pending.find('\n')) != std::string::npos) {
                const std::string line = pending.substr(0, end);
                pending.erase(0, end + 1);
                Answer(Command(line));
            }
        }
        if ((fds[1].revents & POLLIN) != 0)
            HandleListener();
        for (size_t i = 0; i < m_Devices.size(); ++i) {
            if ((fds[2 + 2 * i].revents & POLLIN) != 0)
                HandleDevice(m_Devices[i], m_Devices[i].fd);
            if ((fds[3 + 2 * i].revents & POLLIN) != 0)
                HandleDevice(m_Devices[i], m_Devices[i].temporaryFd);
        }
    }
}

bool CSimAdapters::Command(const std::string& line)
{
    std::istringstream words(line);
    std::string verb;
    std::string value;
    words >> verb >> value;
    const bool on = value == "on";
    if (verb == "quit") {
        m_Quit = true;
        return true;
    }
    // Every verb but "quit" needs a value, and a wrong or absent one is answered with ERR before
    // any flag changes.
    if (value != "on" && value != "off")
        return false;
    if (verb == "silent")
        m_Silent = on;
    else if (verb == "noack")
        m_Acknowledge = !on;
    else if (verb == "short")
        m_ShortRecord = on;
    else
        return false;
    return true;
}

void CSimAdapters::HandleListener()
{
    uint8_t datagram[2048];
    sockaddr_in from{};
    socklen_t fromLength = sizeof(from);
    const ssize_t n =
        ::recvfrom(m_Listener, datagram, sizeof(datagram), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
    // Four bytes is the least that holds the message code at index 3; a receive error, being
    // negative, is dropped here too. The result is ignored, so queries and writes that are not
    // broadcasts get no reply from the listener.
    if (n >= 4 && !m_Silent)
        HandleBroadcast(datagram, static_cast<size_t>(n), from);
}

// True means the datagram had a known form, even if no device matched it, and tells HandleDevice
// to stop there. The caller must have checked that at least four bytes arrived.
bool CSimAdapters::HandleBroadcast(const uint8_t* datagram, size_t n, const sockaddr_in& from)
{
    if (n == 4 && datagram[3] == 0xF6) {
        for (const auto& device : m_Devices) {
            if (!Hears(device.network, device.mask, from))
                continue;
            // Sent through the device's own socket, so the client sees the device's address as the
            // source.
            const Bytes answer = BuildDiscoveryAnswer(device.row);
            ::sendto(device.fd, answer.data(), answer.size(), 0, reinterpret_cast<const sockaddr*>(&from),
                     sizeof(from));
        }
        for (const auto& crowd : m_Crowds) {
            if (Hears(crowd.network, crowd.mask, from))
                AnswerFromCrowd(crowd, from);
        }
        char sender[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &from.sin_addr, sender, sizeof(sender));
        Event("QUERY F6 from %s", sender);
        return true;
    }
    // Layout of the 20 bytes: code at 3, marker at 4 to 11, the last two MAC bytes at 14 and 15,
    // new address at 16 to 19. A MAC ending in 00-01 is matched by 00 01, and all rows with the
    // same ending on the sender's network respond.
    if (n == 20 && datagram[3] == 0xFC && std::memcmp(&datagram[4], "IP-SETUP", 8) == 0) {
        for (auto& device : m_Devices) {
            if (device.row.mac[4] == datagram[14] && device.row.mac[5] == datagram[15] &&
                Hears(device.network, device.mask, from))
                TakeTemporaryAddress(device, &datagram[16]);
        }
        return true;
    }
    if (n == 6 && datagram[3] == 0x03 && datagram[4] == 0x58 && datagram[5] == 0x37) {
        Event("RESET");
        return true;
    }
    return false;
}

void CSimAdapters::TakeTemporaryAddress(Device& device, const uint8_t* address)
{
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, address, text, sizeof(text));
    // The previous temporary socket goes first, so a device holds at most one and the same address
    // can be bound again.
    if (device.temporaryFd >= 0) {
        ::close(device.temporaryFd);
        device.temporaryFd = -1;
    }
    // Being given its own address ends the temporary one; the device's main socket was open all
    // along.
    if (text == device.row.address) {
        Event("CHANGEIP %s back", text);
        return;
    }
    // The address must be added before the bind below, which fails for an address that is not
    // local. The call blocks the whole loop until the command ends.
    if (!m_TakeAddressOn.empty()) {
        const std::string command =
            std::string("ip addr add ") + text + "/32 dev " + m_TakeAddressOn + " >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) {
            Event("CHANGEIP %s refused", text);
            return;
        }
    }
    device.temporaryFd = BindUdp(text, kSimPort, false);
    Event("CHANGEIP %s %s", text, device.temporaryFd >= 0 ? "taken" : "refused");
}

// Serves both the device's own socket and its temporary one; replies leave through the socket that
// was asked, so they come from the address the client used.
void CSimAdapters::HandleDevice(Device& device, int fd)
{
    uint8_t datagram[2048];
    sockaddr_in from{};
    socklen_t fromLength = sizeof(from);
    const ssize_t n = ::recvfrom(fd, datagram, sizeof(datagram), 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (n < 4 || m_Silent)
        return;
    // A device at 127.0.0.1 gets the loopback interface's queries before the listener does.
    if (HandleBroadcast(datagram, static_cast<size_t>(n), from))
        return;
    // From here on HandleBroadcast has declined the datagram, so no change-IP has closed fd in
    // between.
    const std::string mac = HexText(device.row.mac.data(), 6);
    if (n == 4 && datagram[3] == 0xF8) {
        // Four header bytes and the 120-byte record make 124 bytes, or 123 when the short setting
        // drops the last one.
        Bytes answer(4, 0);
        answer[3] = 0xF9;
        answer.insert(answer.end(), device.record.begin(), device.record.end());
        if (m_ShortRecord)
            answer.pop_back();
        ::sendto(fd, answer.data(), answer.size(), 0, reinterpret_cast<sockaddr*>(&from), fromLength);
        // Asks the socket for its address, since fd may be bound to either of the device's two
        // addresses and the event names the one that was queried.
        sockaddr_in local{};
        socklen_t localLength = sizeof(local);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &localLength);
        char at[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &local.sin_addr, at, sizeof(at));
        Event("QUERY F8 %s at %s", mac.c_str(), at);
    } else if (n == 124 && datagram[3] == 0xFD) {
        // Stored as it came, without its header. An address inside the new record changes neither
        // the row nor the sockets, so the device keeps answering where it did.
        device.record.assign(datagram + 4, datagram + 124);
        Event("WRITE %s %s", mac.c_str(), HexText(datagram + 4, 120).c_str());
        // Only the reply is withheld under "noack on"; the record has been replaced already.
        if (m_Acknowledge) {
            const uint8_t ack[4] = {0, 0, 0, 0xFB};
            ::sendto(fd, ack, sizeof(ack), 0, reinterpret_cast<sockaddr*>(&from), fromLength);
        }
    }
}

}  // namespace simadapter
