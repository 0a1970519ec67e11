/*
 * Judges a query in two steps: the sender must lie in a cached list of local networks, then its
 * own time window must have an answer left. The network test comes first, so senders from
 * elsewhere take no place in m_Senders.
 */
#include "proxy/lib/proxylib/DiscoveryAnswerGate.h"

#include <algorithm>
#include <utility>

namespace Proxy {

CDiscoveryAnswerGate::CDiscoveryAnswerGate(NetworkSource networks) : m_NetworkSource(std::move(networks)) {}

CDiscoveryAnswerGate::Verdict CDiscoveryAnswerGate::Admit(uint32_t sender, DWORD nowMs)
{
    if (!IsOnLocalNetwork(sender, nowMs))
        return Verdict::OffNetwork;
    return TakeAnswer(sender, nowMs) ? Verdict::Answer : Verdict::TooFrequent;
}

bool CDiscoveryAnswerGate::IsOnLocalNetwork(uint32_t sender, DWORD nowMs)
{
    // The flag is needed because 0 is also a valid tick: without it, a first query at tick 5000
    // would meet an empty list.
    if (!m_NetworksRead || nowMs - m_NetworksReadAt > kNetworkRefreshMs) {
        m_Networks = m_NetworkSource();
        m_NetworksRead = true;
        m_NetworksReadAt = nowMs;
    }
    return std::any_of(m_Networks.begin(), m_Networks.end(),
                       [sender](const LocalIPv4Network& network) { return network.Contains(sender); });
}

bool CDiscoveryAnswerGate::TakeAnswer(uint32_t sender, DWORD nowMs)
{
    auto it = m_Senders.find(sender);
    if (it == m_Senders.end()) {
        if (m_Senders.size() >= kMaxSenders)
            ForgetEndedWindows(nowMs);
        // Still full after the cleanup: the sender is refused and not stored.
        if (m_Senders.size() >= kMaxSenders)
            return false;
        m_Senders.emplace(sender, CSenderWindow{nowMs, 1});
        return true;
    }
    CSenderWindow& window = it->second;
    // Unsigned difference: survives the tick's wrap-around.
    if (nowMs - window.m_Start >= kWindowMs) {
        window = CSenderWindow{nowMs, 1};
        return true;
    }
    // Queries at 0, 100, 200 and 300 ms are answered and one at 400 is not. Refusals leave the
    // window unchanged, so a query at 1000 opens a new one.
    if (window.m_Answered >= kAnswersPerSecond)
        return false;
    ++window.m_Answered;
    return true;
}

void CDiscoveryAnswerGate::ForgetEndedWindows(DWORD nowMs)
{
    for (auto it = m_Senders.begin(); it != m_Senders.end();) {
        if (nowMs - it->second.m_Start >= kWindowMs)
            it = m_Senders.erase(it);
        else
            ++it;
    }
}

}  // namespace Proxy
