// The simnc program: READY with its socket, registered for creation by ProgID, the minimum rate,
// "quit"; with --link-database the installation's selected connection is linked before READY.
#include "SimNcToolTestSupport.h"

#include "platform/opc/OpcInterfaces.h"

#include "platform/com/Creation.h"
#include "platform/core/Registry.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/Wait.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The program run with arguments, its standard input and output on pipes; killed when still
// running at the end.
class CSimNcProgram {
public:
    explicit CSimNcProgram(const std::vector<std::string>& arguments)
    {
        int input[2];
        int output[2];
        if (::pipe(input) != 0 || ::pipe(output) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::dup2(input[0], 0);
            ::dup2(output[1], 1);
            std::vector<char*> argv{const_cast<char*>("simnc")};
            for (const std::string& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            ::execv(KV_SIMNC_PROGRAM, argv.data());
            ::_exit(127);
        }
        ::close(input[0]);
        ::close(output[1]);
        m_input = input[1];
        m_output = output[0];
    }
    ~CSimNcProgram()
    {
        if (m_pid > 0 && ::waitpid(m_pid, nullptr, WNOHANG) == 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
        if (m_input >= 0)
            ::close(m_input);
        if (m_output >= 0)
            ::close(m_output);
    }
    CSimNcProgram(const CSimNcProgram&) = delete;
    CSimNcProgram& operator=(const CSimNcProgram&) = delete;

    // The first line of output without its end; empty when none came within the bound.
    std::string FirstLine()
    {
        std::string text;
        kvtest::WaitUntil([&] { return text.find('\n') != std::string::npos; }, kvtest::kBoundMs,
                          [&](std::chrono::milliseconds left) {
                              pollfd fd{m_output, POLLIN, 0};
                              if (::poll(&fd, 1, static_cast<int>(left.count())) != 1)
                                  return;
                              char c[64];
                              const ssize_t n = ::read(m_output, c, sizeof(c));
                              if (n > 0)
                                  text.append(c, static_cast<size_t>(n));
                          });
        const size_t end = text.find('\n');
        return end == std::string::npos ? std::string() : text.substr(0, end);
    }
    // Sends "quit"; the exit code, or -1 when the program did not end within the bound.
    int Quit()
    {
        if (::write(m_input, "quit\n", 5) != 5)
            return -1;
        int status = 0;
        if (!kvtest::WaitUntil([&] { return ::waitpid(m_pid, &status, WNOHANG) == m_pid; }))
            return -1;
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
};

TEST(SimNcProgram, ServesRegisteredAndQuits)
{
    kvtest::TempDir dir;
    kvtest::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.Path().c_str());
    kvtest::ScopedEnv registry("KV_REGISTRY_FILE", (dir / "registry.reg").c_str());
    CSimNcProgram program({"--register", "--min-rate", "50"});
    EXPECT_EQ(program.FirstLine(), "READY " + dir / "simnc-OPC.SINUMERIK.Machineswitch.sock");

    platform::SetRegistryFile(dir / "registry.reg");   // what the program wrote
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(u"OPC.SINUMERIK.Machineswitch", &clsid), S_OK);
    CComPtr<OPC_IF::IOPCServer> server;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_SERVER, OPC_IF::IID_IOPCServer, reinterpret_cast<void**>(&server)),
              S_OK);
    OPC_IF::OPCHANDLE handle = 0;
    DWORD revised = 0;
    CComPtr<IUnknown> group;
    EXPECT_EQ(server->AddGroup(u"G", TRUE, 10, 1, nullptr, nullptr, 0x400, &handle, &revised, IID_IUnknown, &group),
              OPC_S_UNSUPPORTEDRATE);
    EXPECT_EQ(revised, 50u);
    group.Release();
    server.Release();
    EXPECT_EQ(program.Quit(), 0);
    platform::SetRegistryFile(simnctest::Install().Dir() / "registry.reg");
}

TEST(SimNcProgram, LinkDatabaseFillsTheSelectedConnectionBeforeItServes)
{
    simnctest::Install();   // the program finds the installation and its ODBC set-up in the environment
    COpcDatabase::GetInstance().AddRef("test");
    COpcDatabase::GetInstance().DeleteAllOpcConnections();
    COpcDatabase::GetInstance().Release("test");   // closed while the program works on the file

    kvtest::TempDir dir;
    kvtest::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.Path().c_str());
    CSimNcProgram program({"--link-database"});
    EXPECT_EQ(program.FirstLine().rfind("READY ", 0), 0u);

    COpcDatabase::GetInstance().AddRef("test");
    EXPECT_EQ(simnctest::Cell("Default", "Language"), "BSTR#/Sim/Language");
    EXPECT_EQ(simnctest::Cell("Default", "trimpageInterfaceFromNcTargetUnbalance"), "UI4#/Sim/PreBal/TargetUnbalance");
    EXPECT_EQ(simnctest::Cell("Default", "ActualSpindleSpeed"), "R8#/Channel/Spindle/actSpeed");
    COpcDatabase::GetInstance().Release("test");
    EXPECT_EQ(program.Quit(), 0);
}

}  // namespace
