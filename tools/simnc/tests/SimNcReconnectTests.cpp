// The OPC client against the simnc program over its socket when the program dies or stops: the
// loss is logged and every item's last value comes again with the quality "bad, communication
// failure"; once the NC serves again (restarted, or continued) the client adds its group and item
// by itself and values flow with good quality. The times from the fault to the report and from
// the return to the first good value are printed as figures. An NC that starts after the client's
// connect is reported once and found when it serves.
#include "SimNcProgram.h"
#include "SimNcToolTestSupport.h"

#include "vqdll/ncbridge/OPCConnection.h"
#include "vqdll/ncbridge/OPCGroup.h"
#include "vqdll/ncbridge/OPCItem.h"
#include "vqdll/ncbridge/testing/ShortReconnectWaits.h"

#include "platform/core/DebugOutput.h"
#include "platform/core/MessageBox.h"
#include "platform/opc/simnc/SimNc.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/loop/MessageLoop.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "vqlib/vqbas/testing/LogCaptureRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string_view>

namespace {

using Clock = std::chrono::steady_clock;

// The OPC client's log reaches the captured debug output.
CLogComponent* g_pLogReconnectTest = nullptr;
CLogComponent g_componentReconnectTest("simnc_tests", &g_pLogReconnectTest);
[[maybe_unused]] const bool g_logToDebugOutput = kvtest::RouteLogToDebugOutputForTests(g_pLogReconnectTest);

// The axis row of the simulated NC, which moves all the time: the qualities that reached it.
class CAxisItem : public COPCItem {
public:
    explicit CAxisItem(COPCGroup* group) : COPCItem(group, "axis", simnc::kPathAxisPosition, VT_R8) {}
    int good = 0;
    int bad = 0;
    WORD lastQuality = 0;

protected:
    void OnItemChanged(const COleVariant&, const FILETIME&, WORD quality) override
    {
        lastQuality = quality;
        if ((quality & OPC_QUALITY_MASK) == OPC_QUALITY_GOOD)
            ++good;
        else
            ++bad;
    }
};

struct Fault {
    const char* name;
    std::function<bool(simnctest::CSimNcProgram&)> breakNc;
    const char* cause;
    // Serves again: the same program continued, or a new one.
    std::function<bool(std::unique_ptr<simnctest::CSimNcProgram>&)> restore;
};

std::unique_ptr<simnctest::CSimNcProgram> StartNc()
{
    auto program = std::make_unique<simnctest::CSimNcProgram>(std::vector<std::string>{"--register"});
    EXPECT_EQ(program->FirstLine().rfind("READY ", 0), 0u);
    return program;
}

double Seconds(Clock::duration span)
{
    return std::chrono::duration<double>(span).count();
}

size_t CountLines(const platform::DebugOutputCapture& log, std::string_view part)
{
    const std::vector<std::string> texts = log.Texts();
    return static_cast<size_t>(std::count_if(texts.begin(), texts.end(),
                                             [&](const std::string& text) { return text.find(part) != text.npos; }));
}

TEST(SimNcReconnect, ALostNcIsReportedAndFoundAgain)
{
    simnctest::Install();
    kvtest::TempDir dir;
    kvtest::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.Path().c_str());
    kvtest::ScopedEnv registry("KV_REGISTRY_FILE", (dir / "registry.reg").c_str());
    platform::DebugOutputCapture log;
    platform::ScopedMessageBoxAnswer boxes;
    std::unique_ptr<simnctest::CSimNcProgram> nc = StartNc();
    platform::SetRegistryFile(dir / "registry.reg");  // what the program wrote

    COPCConnection& connection = COPCConnection::CreateInstance();
    connection.AddRef("test");
    {
        CAxisItem axis(&connection.CreateGroup(100, COPCGroup::OPCAsync));
        ASSERT_EQ(connection.Connect(simnc::kDefaultProgId, 0), 1);
        ASSERT_TRUE(kvtest::PumpUntil([&] { return axis.good > 0; }));

        const Fault kFaults[] = {
            {"killed", [](simnctest::CSimNcProgram& p) { return p.Signal(SIGKILL); },
             "the server closed the connection",
             [](std::unique_ptr<simnctest::CSimNcProgram>& p) {
                 p = StartNc();
                 return true;
             }},
            {"stopped", [](simnctest::CSimNcProgram& p) { return p.Signal(SIGSTOP); }, "the server does not answer",
             [](std::unique_ptr<simnctest::CSimNcProgram>& p) { return p->Signal(SIGCONT); }},
        };
        for (const Fault& fault : kFaults) {
            SCOPED_TRACE(fault.name);
            log.Clear();
            const int badBefore = axis.bad;
            const auto broken = Clock::now();
            ASSERT_TRUE(fault.breakNc(*nc));
            const std::string line = std::string("connection lost (") + fault.cause + ")";
            ASSERT_TRUE(kvtest::PumpUntil([&] { return axis.bad > badBefore && log.Contains(line); }));
            const auto reported = Clock::now();
            EXPECT_EQ(axis.lastQuality, OPC_QUALITY_BAD | OPC_QUALITY_COMM_FAILURE);
            EXPECT_EQ(axis.bad, badBefore + 1) << "reported once";
            EXPECT_EQ(connection.IsConnected(), 0);
            EXPECT_EQ(connection.IsReconnecting(), 1);

            const int goodBefore = axis.good;
            const auto restored = Clock::now();
            ASSERT_TRUE(fault.restore(nc));
            ASSERT_TRUE(kvtest::PumpUntil([&] { return axis.good > goodBefore + 1; }));
            const auto flowing = Clock::now();
            EXPECT_EQ(axis.lastQuality & OPC_QUALITY_MASK, OPC_QUALITY_GOOD);
            EXPECT_EQ(connection.IsConnected(), 1);
            EXPECT_TRUE(log.Contains("reconnected"));
            std::printf("[ FIGURE   ] NC %s: loss reported after %.2f s, values flowing %.2f s after it served again\n",
                        fault.name, Seconds(reported - broken), Seconds(flowing - restored));
        }
        log.Clear();
        connection.Disconnect();
        EXPECT_FALSE(log.Contains("RemoveGroup failed"));
    }
    connection.Release("test");
    EXPECT_EQ(nc->Quit(), 0);
    platform::SetRegistryFile(simnctest::Install().Dir() / "registry.reg");
}

// The control center often starts before the NC: its connect to the NC, registered by an earlier
// run but not serving yet, fails and is reported once; the client tries again by itself (here
// with short waits) and the item's values flow once the NC serves.
TEST(SimNcReconnect, AnNcStartedAfterTheConnectIsReportedOnceAndFound)
{
    simnctest::Install();
    kvtest::TempDir dir;
    kvtest::ScopedEnv runtime("XDG_RUNTIME_DIR", dir.Path().c_str());
    kvtest::ScopedEnv registry("KV_REGISTRY_FILE", (dir / "registry.reg").c_str());
    platform::DebugOutputCapture log;
    platform::ScopedMessageBoxAnswer boxes;
    const kvtest::CShortReconnectWaits shortWaits;
    EXPECT_EQ(StartNc()->Quit(), 0);
    platform::SetRegistryFile(dir / "registry.reg");  // what the program wrote

    COPCConnection& connection = COPCConnection::CreateInstance();
    connection.AddRef("test");
    {
        CAxisItem axis(&connection.CreateGroup(100, COPCGroup::OPCAsync));
        EXPECT_EQ(connection.Connect(simnc::kDefaultProgId, 0), 0);
        EXPECT_EQ(connection.IsReconnecting(), 1);
        kvtest::PumpFor(std::chrono::milliseconds(300));  // tries that find nobody
        EXPECT_EQ(CountLines(log, "CoCreateInstance(...) failed!"), 1u);

        const auto started = Clock::now();
        std::unique_ptr<simnctest::CSimNcProgram> nc = StartNc();
        ASSERT_TRUE(kvtest::PumpUntil([&] { return axis.good > 0; }));
        std::printf("[ FIGURE   ] NC started after the connect: values flowing %.2f s after its start\n",
                    Seconds(Clock::now() - started));
        EXPECT_EQ(connection.IsConnected(), 1);
        EXPECT_EQ(CountLines(log, "CoCreateInstance(...) failed!"), 1u) << "reported once";
        connection.Disconnect();
        EXPECT_EQ(nc->Quit(), 0);
    }
    connection.Release("test");
    platform::SetRegistryFile(simnctest::Install().Dir() / "registry.reg");
}

}  // namespace
