/*
 * Decides whether a candidate IPv4 address is already taken by asking three sources in turn: the
 * list of known addresses, a chained probe, and the candidate itself through a UDP query. The
 * query leaves before the chained probe runs, so that probe's running time counts against the
 * answer deadline instead of adding to it. The socket belongs to a single call and is closed on
 * whichever return path is taken.
 */
#include "deviceconfiguration/lib/AnsweringAddressProbe.h"

#include "deviceconfiguration/lib/AdapterProtocol.h"
#include "deviceconfiguration/lib/LantronixLog.h"
#include "platform/core/Socket.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace Lantronix {

namespace {

// A datagram socket of the probe, closed when it goes.
class CProbeSocket {
public:
    CProbeSocket() : m_Socket(WSASocket(AF_INET, SOCK_DGRAM, IPPROTO_UDP, nullptr, 0, 0)) {}
    ~CProbeSocket()
    {
        if (m_Socket != INVALID_SOCKET)
            closesocket(m_Socket);
    }
    // A copy would hold the same handle and close it a second time, by when the system may have
    // given that value to another socket.
    CProbeSocket(const CProbeSocket&) = delete;
    CProbeSocket& operator=(const CProbeSocket&) = delete;
    SOCKET Get() const { return m_Socket; }

private:
    SOCKET m_Socket;
};

// Takes both values in host order and swaps them to the network order that bind and sendto expect.
// Port 0 in a bind lets the system pick a free one.
sockaddr_in ProbeSocketAddress(DWORD hostOrder, WORD port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(hostOrder);
    return address;
}

}  // namespace

CAnsweringAddressProbe::CAnsweringAddressProbe(const Base::CIPAddress& localAddress, std::vector<DWORD> knownAddresses,
                                               Base::CIPHelpers::CAddressProbe& next)
    : m_LocalAddress(localAddress), m_KnownAddresses(std::move(knownAddresses)), m_rNext(next)
{
}

Base::CIPHelpers::EProbeResult CAnsweringAddressProbe::Probe(const Base::CIPAddress& candidate)
{
    const DWORD wanted = candidate.GetHostOrder();
    // A hit ends the call before a socket is opened, a datagram sent or the next probe run.
    if (std::find(m_KnownAddresses.begin(), m_KnownAddresses.end(), wanted) != m_KnownAddresses.end()) {
        LX_LOG(LX_LEVEL_DEBUG, "%s is a found adapter's address", candidate.GetAddressText().GetString());
        return Base::CIPHelpers::eAddressInUse;
    }
    // Taken before the next probe runs: if that probe needs 400 ms, about 600 ms of the 1000
    // remain for waiting.
    const auto sent = std::chrono::steady_clock::now();
    CProbeSocket socket;
    bool asked = false;
    if (socket.Get() != INVALID_SOCKET) {
        const sockaddr_in local = ProbeSocketAddress(m_LocalAddress.GetHostOrder(), 0);
        const sockaddr_in to = ProbeSocketAddress(wanted, kAdapterPort);
        const char query[kCommandLength] = {0, 0, 0, static_cast<char>(kDiscoveryQuery)};
        // A failed bind short-circuits the send, and a send of fewer bytes than the whole query
        // counts as not asked.
        asked = bind(socket.Get(), reinterpret_cast<const SOCKADDR*>(&local), sizeof local) == 0 &&
                sendto(socket.Get(), query, sizeof query, 0, reinterpret_cast<const SOCKADDR*>(&to), sizeof to) ==
                    static_cast<int>(sizeof query);
    }
    // Failing to ask does not end the call; the next probe still runs and its result is then
    // returned alone.
    if (!asked)
        LX_LOG(LX_LEVEL_WARNING, "discovery query to %s failed: %d", candidate.GetAddressText().GetString(),
               WSAGetLastError());

    const Base::CIPHelpers::EProbeResult next = m_rNext.Probe(candidate);
    // Results other than eAddressFree are passed on unchanged. Without a query on its way no
    // answer can come, so waiting would only cost time.
    if (next != Base::CIPHelpers::eAddressFree || !asked)
        return next;
    const auto deadline = sent + std::chrono::milliseconds(kAnswerWaitMs);
    for (;;) {
        // Recomputed on each round, so datagrams from other senders use up the wait and cannot
        // prolong it.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // Has to come before the timeout is set, because Winsock takes a receive timeout of 0 as
        // waiting forever. The cast to whole milliseconds turns a remainder of 0.9 ms into 0,
        // which ends the wait here.
        if (left.count() <= 0)
            return Base::CIPHelpers::eAddressFree;
        const DWORD timeout = static_cast<DWORD>(left.count());
        setsockopt(socket.Get(), SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
        char answer[kDiscoveryAnswerLength + 64] = {};
        sockaddr_in from{};
        int fromLength = sizeof from;
        const int got =
            recvfrom(socket.Get(), answer, sizeof answer, 0, reinterpret_cast<SOCKADDR*>(&from), &fromLength);
        if (got < 0)
            continue;  // the wait ran out (the loop ends) or was interrupted
        // Every device that hears the query may answer; only the candidate's own answer counts.
        if (ntohl(from.sin_addr.s_addr) == wanted && got >= kCommandLength) {
            LX_LOG(LX_LEVEL_DEBUG, "%s answers the discovery query", candidate.GetAddressText().GetString());
            return Base::CIPHelpers::eAddressInUse;
        }
    }
}

}  // namespace Lantronix
