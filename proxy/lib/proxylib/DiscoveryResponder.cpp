/*
 * Turns a received datagram into the list of answers to send, without touching a socket itself.
 * Respond filters by binding, content and sender in that order, then asks the port source for the
 * current ports and builds one answer for each.
 */
#include "proxy/lib/proxylib/DiscoveryResponder.h"

#include "vqlib/vqbas/IPAddress.h"

#include <cstring>
#include <utility>

namespace Proxy {

namespace {

constexpr BYTE kDiscoveryQuery[CDiscoveryResponder::kQueryLength] = {0x00, 0x00, 0x00, 0xF6};
constexpr BYTE kDiscoveryAnswerCode[4] = {0x00, 0x00, 0x00, 0xF7};
constexpr BYTE kDiscoveryHardwareAddress[6] = {0x00, 0xAF, 0xFE, 0xAF, 0xFE, 0x42};
constexpr char kDiscoveryLoopback[] = "127.0.0.1";

}  // namespace

CDiscoveryResponder::CDiscoveryResponder(CProxyPortSource& ports, const CString& binding,
                                         CDiscoveryAnswerGate::NetworkSource networks)
    : m_Ports(ports), m_Binding(binding), m_Gate(std::move(networks))
{
}

CDiscoveryResponder::Answer CDiscoveryResponder::BuildAnswer(WORD port)
{
    // Starts as all zeros, so bytes 4, 5 and 12 to 23, which are not written below, go out as 0.
    Answer answer{};
    std::memcpy(answer.data(), kDiscoveryAnswerCode, sizeof(kDiscoveryAnswerCode));
    answer[6] = 0x20;
    answer[7] = 0x2A;
    answer[8] = 'D';
    answer[9] = 'X';
    // Port 0x1234 is sent as 0x34, 0x12.
    answer[10] = static_cast<BYTE>(port & 0xFF);
    answer[11] = static_cast<BYTE>(port >> 8);
    std::memcpy(answer.data() + 24, kDiscoveryHardwareAddress, sizeof(kDiscoveryHardwareAddress));
    return answer;
}

bool CDiscoveryResponder::IsQuery(const BYTE* datagram, int length)
{
    // The length is tested before memcmp, which would otherwise read past a shorter datagram.
    return datagram != nullptr && length == kQueryLength && std::memcmp(datagram, kDiscoveryQuery, kQueryLength) == 0;
}

uint32_t CDiscoveryResponder::SenderAddress(const CString& text)
{
    Base::CIPAddress sender;
    if (!sender.SetFromString(text.GetString()))
        return 0;
    return sender.GetHostOrder();
}

std::vector<CDiscoveryResponder::Answer> CDiscoveryResponder::Respond(const BYTE* datagram, int length,
                                                                      const CString& senderAddress, DWORD nowMs)
{
    std::vector<Answer> answers;
    // A proxy bound to a network address does not answer queries from the loopback address.
    const bool boundElsewhere = !m_Binding.IsEmpty() && m_Binding != kDiscoveryLoopback;
    if (boundElsewhere && senderAddress == kDiscoveryLoopback)
        return answers;
    // The gate is asked last because an admitted query uses up one of the sender's answers; other
    // datagrams must not cost any.
    if (!IsQuery(datagram, length) ||
        m_Gate.Admit(SenderAddress(senderAddress), nowMs) != CDiscoveryAnswerGate::Verdict::Answer)
        return answers;
    std::vector<WORD> ports;
    // Asked anew for each query, so the answers follow the links as they are now. If no ports come
    // back, the result is empty although the gate has counted the query.
    m_Ports.OnGetProxyPorts(ports);
    answers.reserve(ports.size());
    for (WORD port : ports)
        answers.push_back(BuildAnswer(port));
    return answers;
}

}  // namespace Proxy
