#include "proxy/lib/proxylib/BroadcastSocket.h"

#include "platform/core/Time.h"
#include "proxy/lib/communication/IPv4Target.h"
#include "proxy/lib/proxylib/ProxyLog.h"

#include <cstring>
#include <vector>

namespace {

constexpr BYTE kQuery[4] = {0x00, 0x00, 0x00, 0xF6};
constexpr BYTE kAnswerCode[4] = {0x00, 0x00, 0x00, 0xF7};
constexpr BYTE kHardwareAddress[6] = {0x00, 0xAF, 0xFE, 0xAF, 0xFE, 0x42};
constexpr char kLoopback[] = "127.0.0.1";

uint32_t DiscoverySenderAddress(const CString& text)
{
    Proxy::CIPv4Target target;
    if (!target.SetFromString(text))
        return 0;
    return (uint32_t{target.m_Bytes[0]} << 24) | (uint32_t{target.m_Bytes[1]} << 16) |
           (uint32_t{target.m_Bytes[2]} << 8) | uint32_t{target.m_Bytes[3]};
}

}  // namespace

CBroadcastSocket::CBroadcastSocket(Proxy::CProxyPortSource& owner, const CString& binding)
    : m_Owner(owner), m_Binding(binding)
{
}

BOOL CBroadcastSocket::CreateDiscoverySocket(UINT port)
{
    return Create(port, SOCK_DGRAM, FD_READ, m_Binding.IsEmpty() ? nullptr : m_Binding.GetString());
}

std::array<BYTE, CBroadcastSocket::kAnswerLength> CBroadcastSocket::BuildAnswer(WORD port)
{
    std::array<BYTE, kAnswerLength> answer{};
    std::memcpy(answer.data(), kAnswerCode, sizeof(kAnswerCode));
    answer[6] = 0x20;
    answer[7] = 0x2A;
    answer[8] = 'D';
    answer[9] = 'X';
    answer[10] = static_cast<BYTE>(port & 0xFF);
    answer[11] = static_cast<BYTE>(port >> 8);
    std::memcpy(answer.data() + 24, kHardwareAddress, sizeof(kHardwareAddress));
    return answer;
}

void CBroadcastSocket::OnReceive(int errorCode)
{
    if (errorCode == 0) {
        CString senderAddress;
        UINT senderPort = 0;
        const int received = ReceiveFrom(m_ReceiveBuffer.data(), kReceiveBufferSize, senderAddress, senderPort);
        // A proxy bound to a network address does not answer queries from the loopback address.
        const bool boundElsewhere = !m_Binding.IsEmpty() && m_Binding != kLoopback;
        const bool ignored = boundElsewhere && senderAddress == kLoopback;
        if (!ignored && received == static_cast<int>(sizeof(kQuery)) &&
            std::memcmp(m_ReceiveBuffer.data(), kQuery, sizeof(kQuery)) == 0 &&
            m_Gate.Admit(DiscoverySenderAddress(senderAddress), GetTickCount()) ==
                Proxy::CDiscoveryAnswerGate::Verdict::Answer) {
            std::vector<WORD> ports;
            m_Owner.OnGetProxyPorts(ports);
            for (WORD port : ports) {
                const auto answer = BuildAnswer(port);
                SendTo(answer.data(), m_nSendLength, senderPort, senderAddress.GetString());
            }
        }
    }
    CAsyncSocket::OnReceive(errorCode);
}
