// CDiscoveryAnswerGate: which discovery queries the proxy answers. A query is a 4-byte datagram
// whose sender address anyone can forge, and its answer is one datagram per link: answering
// every sender would make the proxy an amplifier aimed at any address. So only a sender on a
// network of one of the machine's interfaces is answered (the control center's adapter search
// broadcasts on its own networks), and at most kAnswersPerSecond of its queries per second.
//
// Thread: the service thread (the discovery socket's notifications). Owned by the discovery
// socket.
#pragma once

#include "platform/core/Types.h"
#include "platform/service/NetworkInterfaces.h"

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace Proxy {

class CDiscoveryAnswerGate {
public:
    // Queries answered per sender within one second; the adapter search sends one per round.
    static constexpr DWORD kAnswersPerSecond = 4;
    static constexpr DWORD kWindowMs = 1000;
    // Senders remembered at once; while that many are within their second, a new one waits.
    static constexpr size_t kMaxSenders = 256;
    // The interfaces' networks are read again after this time (addresses may change).
    static constexpr DWORD kNetworkRefreshMs = 10000;

    enum class Verdict { Answer, OffNetwork, TooFrequent };

    using NetworkSource = std::function<std::vector<LocalIPv4Network>()>;
    explicit CDiscoveryAnswerGate(NetworkSource networks = GetLocalIPv4Networks);

    // Whether the query from `sender` (IPv4, host byte order) at tick `nowMs` is answered;
    // an answered query is counted.
    Verdict Admit(uint32_t sender, DWORD nowMs);

private:
    struct CSenderWindow {
        DWORD m_Start = 0;     // tick of the first query answered in this window
        DWORD m_Answered = 0;  // queries answered since
    };

    bool IsOnLocalNetwork(uint32_t sender, DWORD nowMs);
    bool TakeAnswer(uint32_t sender, DWORD nowMs);
    void ForgetEndedWindows(DWORD nowMs);

    NetworkSource m_NetworkSource;
    std::vector<LocalIPv4Network> m_Networks;
    bool m_NetworksRead = false;
    DWORD m_NetworksReadAt = 0;
    std::unordered_map<uint32_t, CSenderWindow> m_Senders;
};

}  // namespace Proxy
