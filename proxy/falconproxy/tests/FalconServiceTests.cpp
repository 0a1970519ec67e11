// The proxy service as a program (FalconService -debug) and in-process: readiness through a
// test-owned NOTIFY_SOCKET, the stop on SIGTERM, the start that fails on a port in use, and
// suspend/resume with a configuration changed in between. Each test has a private
// installation root and a private event-log folder.
#include "proxy/falconproxy/FalconProxyService.h"

#include "platform/testing/FreePort.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/TestTree.h"
#include "platform/testing/loop/MessageLoop.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"
#include "vqlib/vqbas/testing/VqbasTestInstall.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

// Handed to posix_spawn, so a child sees the variables that are set in this process at the moment
// of its start.
extern char** environ;

namespace {

// A connected client socket, or -1.
int ConnectTo(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof(to)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Probes by a real connection that is closed at once, so the link under test sees a short-lived
// client with each call.
bool Accepts(int port)
{
    const int fd = ConnectTo(port);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// Base of both kinds of test: those that run CFalconProxyService on a thread of their own, and
// through FalconServiceProgram those that spawn the program.
class FalconService : public ::testing::Test {
protected:
    FalconService() : m_events(m_installation.Root() + "/events"), m_eventDir("KV_EVENTLOG_DIR", m_events.c_str()) {}

    // A failed ASSERT here returns from this helper only; the calling test goes on, with the
    // failure recorded.
    void Configure(const std::string& links)
    {
        CVQXMLConfig store;
        ASSERT_EQ(store.Open(), 1);
        ASSERT_EQ(store.SetString(CFalconProxy::kSection, "ProxyLinks", links.c_str()), 1);
        ASSERT_EQ(store.SetDWord(CFalconProxy::kSection, "ProxyPriority", 0x20), 1);
        ASSERT_EQ(store.Save(), 1);
    }
    std::string EventLogText() const
    {
        // A missing file gives an empty text, so a search for an event then fails as not found.
        std::ifstream file(m_events + "/Falcon Proxy Service.evt");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // The order of these three members matters: the folder's path is built from the root, and the
    // variable is set from that path.
    kvtest::TestInstallation m_installation;
    std::string m_events;
    kvtest::ScopedEnv m_eventDir;
};

// The program in the foreground with a NOTIFY_SOCKET of the test.
class FalconServiceProgram : public FalconService {
protected:
    FalconServiceProgram()
        : m_notifyPath(m_installation.Root() + "/notify.sock"), m_notifyEnv("NOTIFY_SOCKET", m_notifyPath.c_str())
    {
        // Bound before any Start, so a notification sent before the test polls waits in the
        // socket's queue.
        m_notify = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", m_notifyPath.c_str());
        EXPECT_EQ(::bind(m_notify, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0) << m_notifyPath;
    }
    ~FalconServiceProgram() override
    {
        // Only a child not yet reaped is killed. The guard matters because kill with -1 would
        // signal every process the user may signal.
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        ::close(m_notify);
    }
    // May be called again in one test, but only after WaitForExit: m_pid holds a single child, and
    // a second start overwrites it.
    void Start(const char* option = "-debug")
    {
        std::string program = kvtest::BuildPath(KV_FALCONSERVICE_PROGRAM);
        std::string argument = option;
        char* argv[] = {program.data(), argument.data(), nullptr};
        // posix_spawn returns the error number itself rather than setting errno, hence the
        // comparison with 0.
        ASSERT_EQ(::posix_spawn(&m_pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
    }
    // The next notification text within the bound; empty when none came.
    std::string Notification()
    {
        pollfd p{m_notify, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(kvtest::kBoundMs.count())) != 1)
            return {};
        char text[512] = {};
        // One read takes one whole datagram, so messages never run together; one longer than 511
        // bytes is cut.
        const ssize_t n = ::read(m_notify, text, sizeof(text) - 1);
        return n > 0 ? std::string(text, static_cast<size_t>(n)) : std::string();
    }
    bool WaitForNotification(const std::string& part)
    {
        // Messages without the part are consumed and lost, so waits must follow the order of
        // sending. The time bound starts anew with every message.
        for (std::string text = Notification(); !text.empty(); text = Notification()) {
            if (text.find(part) != std::string::npos)
                return true;
        }
        return false;
    }
    // The exit status once the program ended within the bound.
    std::optional<int> WaitForExit()
    {
        int status = 0;
        // With WNOHANG waitpid returns 0 while the child runs and its pid once it has ended, which
        // also reaps it.
        const bool ended = kvtest::WaitUntil([&] { return ::waitpid(m_pid, &status, WNOHANG) == m_pid; });
        if (!ended)
            return std::nullopt;
        // The pid is free for reuse after the reaping; clearing it keeps the destructor from
        // killing a stranger.
        m_pid = -1;
        // A death by signal is told as a shell tells it: SIGKILL (9) gives 137, so it can't pass
        // for exit status 0.
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    std::string m_notifyPath;
    kvtest::ScopedEnv m_notifyEnv;
    int m_notify = -1;
    pid_t m_pid = -1;
};

TEST_F(FalconServiceProgram, ReportsReadyAndStopsOnSigtermClosingItsLinks)
{
    const int port = kvtest::FreeLoopbackPort();
    Configure("1,0,1,|" + std::to_string(port) + ",;");
    Start();
    // The connect below is tried once, without a retry, so the link must already be listening.
    ASSERT_TRUE(WaitForNotification("READY=1"));
    const int client = ConnectTo(port);
    ASSERT_GE(client, 0);
    ASSERT_EQ(::kill(m_pid, SIGTERM), 0);
    EXPECT_TRUE(WaitForNotification("STOPPING=1"));
    // An empty optional is unequal to 0, so a program that doesn't end in time fails here too.
    EXPECT_EQ(WaitForExit(), 0);
    // The link closed the control center's connection.
    pollfd p{client, POLLIN, 0};
    // End of stream also makes the socket readable. The read then tells the cases apart: 0 is an
    // orderly close, 1 would be data, -1 an error such as a reset.
    ASSERT_EQ(::poll(&p, 1, static_cast<int>(kvtest::kBoundMs.count())), 1);
    char byte = 0;
    EXPECT_EQ(::read(client, &byte, 1), 0);
    ::close(client);
    const std::string events = EventLogText();
    EXPECT_NE(events.find("0x40000001\t\"Falcon Proxy Service\" started successfully."), std::string::npos) << events;
    EXPECT_NE(events.find("Information\t0x40000004\t\"Falcon Proxy Service\" stopped successfully."), std::string::npos)
        << events;
}

TEST_F(FalconServiceProgram, APortInUseFailsTheStartWithItsEvents)
{
    const int holder = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    socklen_t length = sizeof(address);
    // Port 0 lets the kernel choose a free port, which getsockname reads back. The holder stays
    // open until the program has ended, so the port is taken throughout its start.
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::listen(holder, 1), 0);
    ASSERT_EQ(::getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string port = std::to_string(ntohs(address.sin_port));
    Configure("1,0,1,|" + port + ",;");
    Start();
    const std::string reason = "could not open TCP port " + port + ": Address already in use";
    EXPECT_TRUE(WaitForNotification("STATUS=starting - " + reason));
    const std::optional<int> exitCode = WaitForExit();
    ::close(holder);
    // Must be fatal, since the next line dereferences the optional.
    ASSERT_TRUE(exitCode.has_value());
    EXPECT_NE(*exitCode, 0);
    const std::string events = EventLogText();
    const size_t listen =
        events.find("Error\t0xC0000066\tListen on Port: " + port + " failed. Check, that this port is unused.");
    const size_t failed =
        events.find("Error\t0xC000000B\tFailed to start the service, Error:ProxyInitialization failed.");
    const size_t notOpened =
        events.find("Error\t0xC0000012\tCould not open TCP port " + port + ": Address already in use.");
    EXPECT_NE(listen, std::string::npos) << events;
    EXPECT_NE(failed, std::string::npos) << events;
    EXPECT_NE(notOpened, std::string::npos) << events;
    // npos is the largest size_t, so a missing summary would satisfy both comparisons; the checks
    // for npos above rule that out. Between the two causes no order is required.
    EXPECT_LT(listen, failed);
    EXPECT_LT(notOpened, failed);
}

TEST_F(FalconService, ABusyDiscoveryPortIsToldWithItsReasonWhileTheLinksRun)
{
    const int holder = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    socklen_t length = sizeof(address);
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::getsockname(holder, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string udpPort = std::to_string(ntohs(address.sin_port));
    const int linkPort = kvtest::FreeLoopbackPort();
    Configure("1,0,1,|" + std::to_string(linkPort) + ",;");
    CFalconProxyService service;
    // Set before the thread exists, so ServiceMain finds the changed port from its beginning.
    service.GetProxy().SetDiscoveryPort(ntohs(address.sin_port));
    // The lambda refers to the local service, so the thread must be joined before the test
    // returns. The checks up to the join are therefore EXPECT: an early return would destroy a
    // joinable thread and terminate the process.
    std::thread serviceThread([&] { service.ServiceMain(); });
    EXPECT_TRUE(kvtest::WaitUntil([&] { return Accepts(linkPort); })) << "the links run without the discovery";
    const std::string reason = "UDP port " + udpPort + ": Address already in use";
    // Waited for on its own, as an accepting link doesn't prove the status; the status text is
    // read after it.
    EXPECT_TRUE(kvtest::WaitUntil([&] { return service.GetStatus() == SERVICE_RUNNING; }));
    EXPECT_EQ(service.GetStatusText(), "could not open " + reason);
    service.OnStop();
    serviceThread.join();
    ::close(holder);
    const std::string events = EventLogText();
    EXPECT_NE(events.find("Error\t0xC0000012\tCould not open " + reason + "."), std::string::npos) << events;
}

TEST_F(FalconServiceProgram, InstallWritesTheUnitAndRemoveDeletesIt)
{
    const std::string units = m_installation.Root() + "/units";
    // Both variables are set before Start because the child receives its environment when it is
    // spawned.
    kvtest::ScopedEnv unitDir("KV_SYSTEMD_UNIT_DIR", units.c_str());
    kvtest::ScopedEnv systemctl("KV_SYSTEMCTL", "true");
    Start("/INSTALL");
    ASSERT_EQ(WaitForExit(), 0);
    std::ifstream unit(units + "/FalconProxyService.service");
    std::stringstream text;
    text << unit.rdbuf();
    EXPECT_NE(text.str().find("Description=Falcon Proxy Service\n"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("Type=notify\n"), std::string::npos) << text.str();
    EXPECT_NE(text.str().find("ExecStart=\"" + kvtest::BuildPath(KV_FALCONSERVICE_PROGRAM) + "\"\n"), std::string::npos)
        << text.str();
    // The two starts also cover the spelling of options: a slash with capitals, and a dash with
    // mixed case.
    Start("-Remove");
    ASSERT_EQ(WaitForExit(), 0);
    EXPECT_FALSE(std::ifstream(units + "/FalconProxyService.service").good());
    const std::string events = EventLogText();
    EXPECT_NE(events.find("0x40000002\t\"Falcon Proxy Service\" was successfully installed."), std::string::npos);
    EXPECT_NE(events.find("0x40000003\t\"Falcon Proxy Service\" was successfully uninstalled."), std::string::npos);
}

TEST_F(FalconService, AResumeReopensTheLinksWithTheConfigurationChangedMeanwhile)
{
    const int before = kvtest::FreeLoopbackPort();
    const int after = kvtest::FreeLoopbackPort();
    Configure("1,0,1,|" + std::to_string(before) + ",;");
    CFalconProxyService service;
    std::thread serviceThread([&] { service.ServiceMain(); });
    EXPECT_TRUE(kvtest::WaitUntil([&] { return Accepts(before); }));

    // Saved while the service still runs on the old port; the suspend and resume that follow have
    // to bring it into effect.
    Configure("1,0,1,|" + std::to_string(after) + ",;");
    service.OnPowerEvent(PBT_APMSUSPEND);
    // Probed once without waiting: the links must be closed by the time OnPowerEvent returns, and
    // open again likewise after the resume.
    EXPECT_FALSE(Accepts(before));
    EXPECT_FALSE(Accepts(after));
    service.OnPowerEvent(PBT_APMRESUMESUSPEND);
    EXPECT_TRUE(Accepts(after));
    EXPECT_FALSE(Accepts(before));

    service.OnPause();
    EXPECT_TRUE(Accepts(after)) << "a pause request changes nothing";
    service.OnStop();
    serviceThread.join();
    // After the join ServiceMain has returned, so the port must be closed and the stop event
    // already written.
    EXPECT_FALSE(Accepts(after));
    const std::string events = EventLogText();
    EXPECT_NE(events.find("0x40000011\tFalconProxy PauseRequest."), std::string::npos) << events;
    EXPECT_NE(events.find("0x40000004"), std::string::npos) << events;
}

}  // namespace
