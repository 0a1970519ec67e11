// The proxy service's discovery answer as the adapter search sees it: FalconService -debug with
// one proxy link, alone in a private network namespace, is listed as "DX" with the link's port.
#include "AdapterTestSupport.h"

#include "platform/testing/FreePort.h"
#include "platform/testing/TestTree.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"
#include "vqlib/vqbas/testing/VqbasTestInstall.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

// POSIX leaves this declaration to the program; it stands at global scope because inside the
// namespace it would name a different variable.
extern char** environ;

namespace ProxyDiscoveryTests {

namespace {

using namespace std::chrono_literals;

bool ProxyAcceptsOn(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof(to)) == 0;
    ::close(fd);
    return connected;
}

TEST(ProxyDiscovery, ProxyServiceAloneIsListedAsDXWithItsLinksPort)
{
    if (!adaptertest::NamespaceRefusal().empty())
        GTEST_SKIP() << adaptertest::NamespaceRefusal();
    kvtest::TestInstallation installation;
    const std::string events = installation.Root() + "/events";
    kvtest::ScopedEnv eventDir("KV_EVENTLOG_DIR", events.c_str());
    const int port = kvtest::FreeLoopbackPort();
    {
        CVQXMLConfig store;
        ASSERT_EQ(store.Open(), 1);
        // With port 40000 this gives "1,0,1,|40000,;"; the same port is polled below and expected
        // in the search result.
        const std::string links = "1,0,1,|" + std::to_string(port) + ",;";
        ASSERT_EQ(store.SetString("system_4700\\proxy", "ProxyLinks", links.c_str()), 1);
        ASSERT_EQ(store.Save(), 1);
    }
    std::string program = kvtest::BuildPath(KV_FALCONSERVICE_PROGRAM);
    char option[] = "-debug";
    char* argv[] = {program.data(), option, nullptr};
    pid_t pid = -1;
    // The child gets this process's environment, so the variable set above must be in place before
    // this call.
    ASSERT_EQ(::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
    // The search starts only once the link accepts connections, since a service still starting
    // could miss the queries.
    ASSERT_TRUE(kvtest::WaitUntil([&] { return ProxyAcceptsOn(port); }, 10000ms, 20ms));

    adaptertest::CRecordingFinder finder;
    ASSERT_TRUE(finder.FindAdapters());
    // Kept instead of asserted here: a failing ASSERT returns from the test and would leave the
    // service running.
    const bool reported = kvtest::PumpUntil([&] { return finder.m_FoundReports == 1; }, 8000ms);
    ::kill(pid, SIGTERM);
    int status = 0;
    // With WNOHANG waitpid returns 0 while the child runs and its pid once it is reaped; after 5 s
    // SIGKILL makes the blocking wait end.
    if (!kvtest::WaitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 5000ms)) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    ASSERT_TRUE(reported);
    ASSERT_EQ(finder.m_Found.GetSize(), 1);
    const auto& proxy = finder.m_Found[0];
    EXPECT_EQ(proxy.SoftwareType, "DX");
    EXPECT_EQ(proxy.GetProxyPort(), port);
    EXPECT_STREQ(proxy.AdapterIP.GetAddressText().GetString(), "127.0.0.1");
    EXPECT_EQ(proxy.AdapterIP.GetPort(), 30718);
    // A proxy service is never asked for a setup record.
    EXPECT_FALSE(finder.QueryConfiguration(proxy));
}

}  // namespace

}  // namespace ProxyDiscoveryTests
