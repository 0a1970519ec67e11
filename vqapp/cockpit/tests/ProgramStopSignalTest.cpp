// The program as a process ended from outside: SIGTERM and SIGINT (Ctrl+C in its terminal)
// close it as its Exit key does, so it ends with the exit code of its exit sequence and its log
// file is closed with its end, also right after a hostile peer flooded its bus link.
#include "CockpitProcess.h"

#include "vqdll/devlink/core/FrameCodec.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <utility>
#include <vector>

#include <arpa/inet.h>
#include <linux/sockios.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using kvtest::cockpit::kProcessBound;
using ProgramStopSignalTest = kvtest::cockpit::CockpitProcessTest;

TEST_F(ProgramStopSignalTest, StopSignalsCloseTheProgramAndItsLog)
{
    RegisterControl();
    for (const auto& [name, signal] : {std::pair{"sigterm", SIGTERM}, std::pair{"sigint", SIGINT}}) {
        SCOPED_TRACE(name);
        const std::string root = Root(name);
        auto running = Start(root, {});
        ASSERT_TRUE(WaitForMainWindow(root)) << Output(root);
        ASSERT_EQ(::kill(running->Pid(), signal), 0);
        EXPECT_EQ(running->Wait(kProcessBound), 0) << Output(root);
        const std::string log = kvtest::ReadFile(root + "/log/log_Falcon.htm");
        EXPECT_TRUE(log.ends_with("\t\t</pre>\r\n\t</body>\r\n</html>\r\n")) << log;
    }
}

// A hostile peer on the bus's TCP link: 20 000 frames whose check fails, all read by the program,
// then the stop signal. The program ends through its exit sequence all the same.
TEST_F(ProgramStopSignalTest, StopSignalAfterAFloodOfBadFramesStillClosesTheProgram)
{
    RegisterControl();
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string root =
        Root("flood", "[Communication]\nSelected=1\nPC_Address=100\n[TCPIP]\nIP_Address=127.0.0.1\n"
                      "TCP_Port=" +
                          std::to_string(ntohs(address.sin_port)) + "\n");
    auto running = Start(root, {});
    ASSERT_TRUE(WaitForMainWindow(root)) << Output(root);
    pollfd incoming{listener, POLLIN, 0};
    ASSERT_EQ(::poll(&incoming, 1, static_cast<int>(kProcessBound.count())), 1) << Output(root);
    const int peer = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    ::close(listener);
    ASSERT_GE(peer, 0);

    std::vector<BYTE> telegram(3 + 20);
    for (size_t i = 0; i < telegram.size(); ++i)
        telegram[i] = static_cast<BYTE>(0x11 * i);
    telegram[0] = 0x1C;
    telegram[1] = 0x05;
    telegram[2] = 0x01;
    std::vector<BYTE> frame(Devlink::FrameLength(20) + 8);
    frame.resize(static_cast<size_t>(Devlink::EncodeFrame(telegram, frame)));
    frame[frame.size() - 2] ^= 0x01;
    std::vector<BYTE> flood;
    for (int i = 0; i < 20000; ++i)
        flood.insert(flood.end(), frame.begin(), frame.end());
    size_t sent = 0;
    while (sent < flood.size()) {
        const ssize_t n = ::send(peer, flood.data() + sent, flood.size() - sent, MSG_NOSIGNAL);
        ASSERT_GT(n, 0);
        sent += static_cast<size_t>(n);
    }
    // The program has read it all when nothing waits in the link any more.
    EXPECT_TRUE(kvtest::WaitUntil(
        [&] {
            int queued = 0;
            return ::ioctl(peer, SIOCOUTQ, &queued) == 0 && queued == 0;
        },
        kProcessBound));
    ASSERT_EQ(::kill(running->Pid(), SIGTERM), 0);
    const int code = running->Wait(kProcessBound);
    ::close(peer);
    EXPECT_EQ(code, 0) << Output(root);
    const std::string log = kvtest::ReadFile(root + "/log/log_Falcon.htm");
    EXPECT_TRUE(log.ends_with("\t\t</pre>\r\n\t</body>\r\n</html>\r\n")) << log.size();
}

}  // namespace
