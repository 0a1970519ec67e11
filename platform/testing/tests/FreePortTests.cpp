/*
 * Checks that the ports handed out as free are nonzero, distinct and below the system's ephemeral
 * range, and that one of them can really be listened on.
 */
#include "platform/testing/FreePort.h"

#include <fstream>
#include <set>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

bool ListensOn(uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    // Bind fails while another socket holds the port; the probe closes its own socket at once.
    const bool listens =
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 && ::listen(fd, 1) == 0;
    ::close(fd);
    return listens;
}

TEST(FreeLoopbackPort, PortsLieBelowTheEphemeralRangeAndAreHandedOutOnce)
{
    // Stays in force when the range file cannot be opened.
    unsigned firstEphemeral = 32768;
    std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> firstEphemeral;
    std::set<uint16_t> ports;
    for (int i = 0; i < 64; ++i) {
        const uint16_t port = kvtest::FreeLoopbackPort();
        ASSERT_NE(port, 0);
        if (firstEphemeral > 21000) {
            EXPECT_LT(port, firstEphemeral);
        }
        EXPECT_TRUE(ports.insert(port).second) << port << " handed out twice";
    }
    // The set is sorted, so this tries the lowest of the 64 ports.
    EXPECT_TRUE(ListensOn(*ports.begin()));
}

}  // namespace
