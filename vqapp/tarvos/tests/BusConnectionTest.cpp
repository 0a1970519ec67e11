// The control's bus connection against the simulated bus module over loopback TCP: the
// connection report fires ActiveXState(1) once and starts the keep-alive every second; a lost
// link fires ActiveXState(0) but leaves the control connected, and the link's return asks the
// modules again without a second ActiveXState(1); the bus switched on outside the thread's loop
// (as a container switches the control on while making its window) connects on a socket thread
// and moves onto the thread's loop once it runs; switching on twice switches off first; a
// channel that cannot be opened reports ActiveXState(0) and an error; SelectCommMedia's rules.
#include "BusTestSupport.h"

#include "ControlTestAccess.h"
#include "SimBusMembers.h"
#include "SimMechBal.h"
#include "platform/core/MessageLoopState.h"
#include "platform/testing/ThreadCount.h"
#include "platform/testing/Wait.h"
#include "vqapp/tarvos/TarvosInterfaces.h"
#include "vqdll/devlink/Devlink.h"
#include "vqdll/lexicon/Lexicon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

namespace bus_connection_test {

using namespace std::chrono_literals;

namespace {

using Clock = std::chrono::steady_clock;
using kvtest::BusTest;
using kvtest::kBusPc;
using kvtest::PumpUntil;
using simmodule::Bytes;

const Bytes kKeepAlive{4, kBusPc, 0};

using BusConnectionTest = BusTest;

// Threads of this process with the name of the bus library's socket thread.
size_t SocketThreads()
{
    return kvtest::ThreadsNamed("DevlinkSocket");
}

TEST_F(BusConnectionTest, ConnectionFiresActiveXStateOnceAndSendsAKeepAliveEverySecond)
{
    StartBus({{7, simmodule::kKeepAliveOnlyTypeCode}});
    Connect();

    // Five keep-alives, each taken when the module sees it (the test pumps the control's loop).
    std::vector<Clock::time_point> seen;
    for (size_t n = 1; n <= 5; ++n) {
        ASSERT_TRUE(PumpUntil([&] { return Received(kKeepAlive) >= n; })) << n;
        seen.push_back(Clock::now());
    }
    const double averageMs =
        std::chrono::duration<double, std::milli>(seen.back() - seen.front()).count() / (seen.size() - 1);
    // Seen from the test's own loop, which a loaded machine can hold up: one keep-alive seen
    // late makes its gap long and the next one short, so single gaps only rule out a burst.
    EXPECT_GT(averageMs, 850.0);
    EXPECT_LT(averageMs, 1400.0);
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_GT(seen[i] - seen[i - 1], 300ms) << i;

    EXPECT_EQ(m_sink->Count(eventActiveXState), 1u);
    EXPECT_TRUE(Logged("calling FireActiveXState(1)"));
    EXPECT_EQ(m_control->IsEnabled(), 1);
    const auto events = m_logEvents.Events();
    const std::string connected = GetText("STATUS_CONNECTED").GetString();
    EXPECT_TRUE(std::any_of(events.begin(), events.end(),
                            [&](const auto& e) { return e.text == connected && e.level == 0x4u; }));
    // While connected the media stay as they are.
    EXPECT_EQ(SelectCommMedia(101, 1, "127.0.0.1", "1"), 1);
}

TEST_F(BusConnectionTest, ALostLinkFiresStateZeroAndItsReturnAsksTheModulesAgainWithoutAnotherStateOne)
{
    StartBus({{5, 200}});
    Connect();
    const Bytes request{17, kBusPc, 5, 8};
    ASSERT_TRUE(PumpUntil([&] { return ModuleAt(5) != nullptr; }));
    const size_t requestsBefore = Received(request);

    // Silent from now on, so that the only identification request after the return is the
    // control's (a module object asks by itself when its module answers again).
    m_sim->SetSilent(true);
    ASSERT_TRUE(m_sim->DropLink());
    ASSERT_TRUE(PumpUntil([&] { return m_sink->Count(eventActiveXState) == 2; }));
    EXPECT_EQ(m_sink->Of(eventActiveXState).back().numbers, std::vector<long>{0});
    EXPECT_TRUE(Logged("calling FireActiveXState(0) [reason: connection refused]"));
    // Still connected for the container's methods; the modules stay.
    EXPECT_EQ(SelectCommMedia(101, 1, "127.0.0.1", "1"), 1);
    EXPECT_NE(ModuleAt(5), nullptr);

    // The library reconnects by itself (after 5 s): a second report, no second ActiveXState(1),
    // and every module of the list asked again.
    ASSERT_TRUE(PumpUntil([&] { return m_sim->LinksAccepted() == 2 && Received(request) > requestsBefore; }));
    kvtest::Pump();
    EXPECT_EQ(m_sink->Count(eventActiveXState), 2u);
    EXPECT_EQ(CountLogged("calling FireActiveXState(1)"), 1u);
}

TEST_F(BusConnectionTest, TheBusSwitchedOnOutsideTheLoopConnectsOnASocketThreadAndMovesOntoTheLoop)
{
    StartBus({{5, 200}});
    // Switched on as the program's main window does while it is made: outside this thread's loop.
    ASSERT_FALSE(platform::CurrentThreadRunsMessageLoop());
    ASSERT_EQ(EnableActiveX(1), 0);
    // While this thread runs no loop, a socket thread of the library connects.
    EXPECT_EQ(SocketThreads(), 1u);
    kvtest::WaitUntil([] { return IsConnected() == 1; }, 5s, 5ms);
    ASSERT_EQ(IsConnected(), 1);
    EXPECT_EQ(SocketThreads(), 1u);

    // Once this thread's loop runs, the channel moves onto it and its socket thread ends.
    ASSERT_TRUE(PumpUntil([&] { return m_sink->Count(eventActiveXState) >= 1; }));
    EXPECT_EQ(m_sink->Of(eventActiveXState).back().numbers, std::vector<long>{1});
    ASSERT_TRUE(PumpUntil([&] { return ModuleAt(5) != nullptr; }));
    ASSERT_TRUE(PumpUntil([] { return SocketThreads() == 0u; })) << SocketThreads() << " socket threads";
    // Read on this thread's loop from now on: the module's end of the link is seen here.
    ASSERT_TRUE(m_sim->DropLink());
    ASSERT_TRUE(PumpUntil([&] { return m_sink->Count(eventActiveXState) == 2; }));
    EXPECT_EQ(m_sink->Of(eventActiveXState).back().numbers, std::vector<long>{0});
    EXPECT_EQ(SocketThreads(), 0u);
}

TEST_F(BusConnectionTest, SwitchingOnTwiceSwitchesOffFirstAndConnectsAgain)
{
    StartBus({{7, simmodule::kKeepAliveOnlyTypeCode}});
    Connect();
    ASSERT_EQ(EnableActiveX(1), 0);
    EXPECT_TRUE(Logged("calling EnableActiveX(0) {0,1,1} bEnable=1"));
    ASSERT_TRUE(PumpUntil([&] { return m_sink->Count(eventActiveXState) == 2; }));
    EXPECT_EQ(m_sink->Of(eventActiveXState).back().numbers, std::vector<long>{1});
    // The module's side takes the new connection on its own thread.
    EXPECT_TRUE(m_sim->WaitUntil([&] { return m_sim->LinksAccepted() == 2; }, std::chrono::seconds(5)));

    ASSERT_EQ(EnableActiveX(0), 0);
    EXPECT_EQ(m_control->IsEnabled(), 0);
    EXPECT_EQ(SelectCommMedia(101, 1, "127.0.0.1", "1"), 0) << "no longer connected";
}

TEST_F(BusConnectionTest, AChannelThatCannotBeOpenedReportsStateZeroAndAnError)
{
    // An empty host name: the library's open call fails at once and answers 0, as it does for
    // a channel that is open already; only its own state tells the two apart.
    ASSERT_EQ(SelectCommMedia(kBusPc, 1, "", "4001"), 0);
    ASSERT_EQ(SelectCommMedia2(-1, "", ""), 0);
    EXPECT_EQ(EnableActiveX(1), 0);
    ASSERT_TRUE(PumpUntil([&] { return m_sink->Count(eventActiveXState) >= 1; }));
    for (const auto& event : m_sink->Of(eventActiveXState))
        EXPECT_EQ(event.numbers, std::vector<long>{0});
    EXPECT_TRUE(Logged("channel 1 (medium 1) could not be opened"));
    EXPECT_TRUE(Logged("<Error"));
}

TEST_F(BusConnectionTest, AChannelThatIsOpenAlreadyCountsAsConnectedAtOnce)
{
    StartBus({{7, simmodule::kKeepAliveOnlyTypeCode}});
    // The channel opened before the control is switched on (as another control of the process
    // would have): the open call answers 0 and the library reports the channel open.
    ASSERT_EQ(OpenTCPIPConnection("127.0.0.1", m_sim->Port()), 1);
    // Waited for without running the control's loop: the library's connection report stays
    // queued, as it would while the other control had not yet switched this one on.
    kvtest::WaitUntil([] { return IsConnected() == 1; }, 5s, 5ms);
    ASSERT_EQ(IsConnected(), 1);
    ASSERT_EQ(EnableActiveX(1), 0);
    // Reported by the control itself, within the call.
    ASSERT_EQ(m_sink->Count(eventActiveXState), 1u);
    EXPECT_EQ(m_sink->Of(eventActiveXState)[0].numbers, std::vector<long>{1});
    EXPECT_FALSE(Logged("could not be opened"));
    EXPECT_EQ(SelectCommMedia(101, 1, "127.0.0.1", "1"), 1);
}

struct LeaveRow {
    const char* what;
    BYTE address;
    BYTE partner;  // as the module configuration reports it; 0 none
    size_t toPartner;
};

TEST_F(BusConnectionTest, SwitchingOffOnAPrebalancingPageTakesTheBalancerAndItsPartnerOutOfIt)
{
    // Each row with balancers of its own: the module objects outlive the switch-off.
    for (const LeaveRow& row : {LeaveRow{"partner 6", 5, 6, 1}, LeaveRow{"no partner", 15, 0, 0}}) {
        SCOPED_TRACE(row.what);
        const BYTE address = row.address;
        StartBus({{address, 1}, {6, 1}});
        auto* balancer = dynamic_cast<simmodule::CSimMechBal*>(m_sim->Device(address));
        ASSERT_NE(balancer, nullptr);
        balancer->SetRow(17, 4, {4, 0, 0, 0, row.partner, 0});
        Connect();
        ASSERT_TRUE(PumpUntil(
            [&] { return ModuleAt(address) != nullptr && ModuleAt(address)->m_nPartnerAddress == row.partner; }));
        balancer->SetState(7);
        ASSERT_TRUE(balancer->SendState(kBusPc));
        ASSERT_TRUE(PumpUntil([&] { return ModuleAt(address)->m_nModuleState == 7; }));
        m_control->GetModuleList()->ResetModuleSelection();
        ModuleAt(address)->SetSelected(1, 0);
        CTarvosCtrlTestAccess::SetCurrentPage(*m_control, 110);

        m_sim->ClearReceived();
        ASSERT_EQ(EnableActiveX(0), 0);
        const Bytes leaveModule{8, kBusPc, address, 1, 0};
        const Bytes leavePartner{8, kBusPc, 6, 1, 0};
        EXPECT_TRUE(m_sim->WaitUntil([&] { return Received(leaveModule) == 1; }, std::chrono::seconds(5)));
        EXPECT_EQ(Received(leavePartner), row.toPartner);
        CTarvosCtrlTestAccess::SetCurrentPage(*m_control, 1);
        m_sim.reset();
    }
}

struct MediaRow {
    const char* what;
    LONG pcAddress;
    LONG mediaID;
    const char* p1;
    const char* p2;
    SHORT result;
    int pcAfter;
    int mediumAfter;
    int comPortAfter;
    int baudAfter;
    int tcpPortAfter;
};

// From the start values: PC 100 (cockpit.ini absent), channel 1 serial COM1 at 57600 (code 9)
// or as the rows before left it.
const MediaRow kMediaRows[] = {
    {"PC address above 126", 127, 1, "127.0.0.1", "4001", 5, 100, -2, -2, -2, -2},
    {"PC address below 100", 99, 1, "127.0.0.1", "4001", 5, 100, -2, -2, -2, -2},
    {"unknown medium still stores the PC address", 105, 3, "x", "y", 2, 105, -2, -2, -2, -2},
    {"serial at 19200", 101, 0, "4", "19200", 0, 101, 0, 4, 7, -2},
    {"serial with an unknown rate keeps the code", 101, 0, "3", "9600", 0, 101, 0, 3, 7, -2},
    {"serial at 38400", 101, 0, "3", "38400", 0, 101, 0, 3, 8, -2},
    {"TCP", 126, 1, "10.1.2.3", "4001", 0, 126, 1, -2, 8, 4001},
};

TEST_F(BusConnectionTest, SelectCommMediaRules)
{
    for (const MediaRow& row : kMediaRows) {
        SCOPED_TRACE(row.what);
        const CIOSettings before = CTarvosCtrlTestAccess::IOSettings(*m_control);
        EXPECT_EQ(SelectCommMedia(row.pcAddress, row.mediaID, row.p1, row.p2), row.result);
        const CIOSettings& after = CTarvosCtrlTestAccess::IOSettings(*m_control);
        EXPECT_EQ(after.pcAddress, row.pcAfter);
        const CChannelSettings& channel = after.channel[0];
        EXPECT_EQ(channel.medium, row.mediumAfter == -2 ? before.channel[0].medium : row.mediumAfter);
        EXPECT_EQ(channel.comPort, row.comPortAfter == -2 ? before.channel[0].comPort : row.comPortAfter);
        EXPECT_EQ(channel.baudRateCode, row.baudAfter == -2 ? before.channel[0].baudRateCode : row.baudAfter);
        EXPECT_EQ(channel.tcpPort, row.tcpPortAfter == -2 ? before.channel[0].tcpPort : row.tcpPortAfter);
    }
    EXPECT_EQ(CTarvosCtrlTestAccess::IOSettings(*m_control).channel[0].ipAddress, "10.1.2.3");
    EXPECT_TRUE(Logged("SelectCommMedia(pcAddress=127, mediaID=1, lpszParam1=127.0.0.1, lpszParam2=4001) called"));
    EXPECT_TRUE(Logged("SelectCommMedia() returns: 5 ["));

    // The second channel: -1 none, 0 and 1 as the first, anything else 2; no PC address.
    EXPECT_EQ(SelectCommMedia2(1, "127.0.0.2", "4002"), 0);
    EXPECT_EQ(CTarvosCtrlTestAccess::IOSettings(*m_control).channel[1].medium, kMediumTcp);
    EXPECT_EQ(CTarvosCtrlTestAccess::IOSettings(*m_control).channel[1].tcpPort, 4002);
    EXPECT_EQ(SelectCommMedia2(-1, "", ""), 0);
    EXPECT_EQ(CTarvosCtrlTestAccess::IOSettings(*m_control).channel[1].medium, kMediumNone);
    EXPECT_EQ(SelectCommMedia2(4, "", ""), 2);
    EXPECT_EQ(CTarvosCtrlTestAccess::IOSettings(*m_control).pcAddress, 126);
}

}  // namespace

}  // namespace bus_connection_test
