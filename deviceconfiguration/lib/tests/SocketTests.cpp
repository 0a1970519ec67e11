// The two datagram sockets of a net adapter on the namespace's loopback: the sender's address
// and port handed to the callback, a datagram too long for the 2048-byte buffer refused with a
// logged receive error, and a send of no bytes counted as a failure.
#include "AdapterTestSupport.h"

#include "deviceconfiguration/lib/UDPCommunication.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

namespace SocketTests {

namespace {

using namespace std::chrono_literals;

class CRecordingCallback : public Lantronix::CUDPCommunicationIF {
public:
    void UDPDataReceived(const BYTE*, int length, const Base::CIPAddress& sender) override
    {
        m_Lengths.push_back(length);
        m_Sender = sender;
    }
    std::vector<int> m_Lengths;
    Base::CIPAddress m_Sender;
};

void SocketTestSend(int fd, UINT port, size_t length)
{
    std::vector<char> datagram(length, 0x55);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::sendto(fd, static_cast<const void*>(datagram.data()), datagram.size(), 0,
                       reinterpret_cast<const sockaddr*>(&to), static_cast<socklen_t>(sizeof(to))),
              static_cast<ssize_t>(length));
}

TEST(AdapterSockets, DeliverSenderRefuseOversizedAndEmptyDatagrams)
{
    if (!adaptertest::NamespaceRefusal().empty())
        GTEST_SKIP() << adaptertest::NamespaceRefusal();
    CRecordingCallback callback;
    Lantronix::CUDPCommunication socket(&callback);
    ASSERT_TRUE(socket.Init(Base::CIPAddress("127.0.0.1")));
    CString address;
    UINT port = 0;
    ASSERT_TRUE(socket.GetSockName(address, port));

    const int sender = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(sender, reinterpret_cast<sockaddr*>(&local), sizeof(local)), 0);
    socklen_t localLength = sizeof(local);
    ::getsockname(sender, reinterpret_cast<sockaddr*>(&local), &localLength);

    SocketTestSend(sender, port, 3000);
    SocketTestSend(sender, port, 124);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return !callback.m_Lengths.empty(); }, 5000ms));
    EXPECT_EQ(callback.m_Lengths, std::vector<int>{124});  // the oversized one never arrives
    EXPECT_TRUE(adaptertest::LogContains("ReceiveFrom failed: "));
    EXPECT_EQ(callback.m_Sender.GetPort(), ntohs(local.sin_port));
    EXPECT_STREQ(callback.m_Sender.GetAddressText().GetString(), "127.0.0.1");
    ::close(sender);

    const BYTE nothing[1] = {0};
    EXPECT_FALSE(socket.SendUDPDataToPort30718(Base::CIPAddress("127.0.0.1"), nothing, 0));
    EXPECT_TRUE(adaptertest::LogContains("CXPort::SendUDPData SendTo failed: "));
}

}  // namespace

}  // namespace SocketTests
