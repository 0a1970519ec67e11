// The sensor configuration page's editing against the simulated Merlin module: the Edit mode and
// its menus, connecting the typed identification, the release written inverted, a reset of a
// running action, and the keys of a module in automatic operation.
#include "ProbesetupFixture.h"

#include <algorithm>

namespace probesetup {
namespace {

using simmodule::Bytes;

enum { kStep = 2, kStepReleased = 3, kArrow = 32 };
enum { kConnectCommand = 1, kResetCommand = 5, kEnterEdit = 6, kLeaveEdit = 7, kRetractJaw = 3 };

TEST_F(ProbesetupPage, ConnectInEditSendsTheTypedIdentificationAndReadsTheConfigurationAgain)
{
    Open();
    host->Send(WM_SENSORCOMMAND, kEnterEdit, 0);
    EXPECT_EQ(page->GetMenu(), CProbesetupWnd::Edit);
    ASSERT_EQ(page->ChannelDialog().GetIdentifikation(), 1) << "sensor 0's identification";
    host->Send(WM_MODULEACTION, kStep, 1);  // the marker is on the identification: one up
    host->Send(WM_MODULEACTION, kStepReleased, 1);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return page->ChannelDialog().GetIdentifikation() == 2; }));
    sim.ClearReceived();
    host->Send(WM_SENSORCOMMAND, kConnectCommand, 0);
    EXPECT_EQ(Menus().back(), std::make_pair(14, 192));
    // The command, its progress, then the whole chain from the basic settings on.
    ASSERT_TRUE(pagetest::PumpUntil([&] {
        const std::vector<Bytes> requests = Requests();
        return std::count(requests.begin(), requests.end(), Bytes{16, 7, 0}) == 1 &&
               page->GetState() == Merlin::CMerlinProtocol::eIdle;
    }));
    const std::vector<Bytes> expected = {{16, 8, 0, 2, 'C'}, {16, 5}, {17, 2}, {16, 7, 0}};
    const std::vector<Bytes> requests = Requests();
    ASSERT_GE(requests.size(), expected.size());
    EXPECT_EQ(std::vector<Bytes>(requests.begin(), requests.begin() + 4), expected);
    EXPECT_FALSE(page->ProgressBar().GetStyle() & WS_VISIBLE);
    EXPECT_EQ(Menus().back(), std::make_pair(13, 255)) << "back in Edit";

    host->Send(WM_SENSORCOMMAND, kLeaveEdit, 0);
    EXPECT_EQ(page->GetMenu(), CProbesetupWnd::kNormal);
    EXPECT_EQ(Menus().back(), std::make_pair(12, 255));
}

TEST_F(ProbesetupPage, ChangingTheReleaseInEditWritesThePropertiesWithTheReleaseInverted)
{
    Open();
    host->Send(WM_SENSORCOMMAND, kEnterEdit, 0);
    host->Send(WM_MODULEACTION, kArrow, 34);
    host->Send(WM_MODULEACTION, kArrow, 34);  // identification -> action -> release
    ASSERT_EQ(page->ChannelDialog().GetArrowPos(), CEditChannelDialog::kReleaseField);
    sim.ClearReceived();
    host->Send(WM_MODULEACTION, kStep, 1);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return merlin->State().sensorProperties.at(0).at(6) == 0; }));
    const std::vector<Bytes> requests = Requests();
    ASSERT_FALSE(requests.empty());
    ASSERT_EQ(requests[0].size(), 3u + 33u);
    EXPECT_EQ(requests[0][6 + 3], 0) << "the release of sensor 0 was 1";
    EXPECT_NE(std::find(Menus().begin(), Menus().end(), std::make_pair(13, 192)), Menus().end());
    ASSERT_TRUE(pagetest::PumpUntil([&] { return Menus().back() == std::make_pair(13, 255); }));
    EXPECT_EQ(page->ChannelDialog().GetFreigabe(), 0);
}

TEST_F(ProbesetupPage, AResetOfARunningActionSendsItAgainAsReset)
{
    ChangeState([](simmodule::MerlinState& s) {
        s.progressSteps.clear();
        for (int p = 120; p >= 0; --p)
            s.progressSteps.push_back(static_cast<BYTE>(p));  // about 2.4 s of progress
    });
    Open();
    sim.ClearReceived();
    host->Send(WM_SENSORCOMMAND, kRetractJaw, 0);
    ASSERT_TRUE(pagetest::PumpUntil([&] { return page->ProgressBar().GetPos() > 0; })) << "the action runs";
    host->Send(WM_SENSORCOMMAND, kResetCommand, 0);
    EXPECT_EQ(Menus().back(), std::make_pair(14, 128));
    ASSERT_TRUE(pagetest::PumpUntil([&] {
        return !(page->ProgressBar().GetStyle() & WS_VISIBLE) && page->GetState() == Merlin::CMerlinProtocol::eIdle;
    }));
    const std::vector<Bytes> requests = Requests();
    ASSERT_GE(requests.size(), 3u);
    EXPECT_EQ(requests[0], (Bytes{16, 9, 0, 1, 20, 'S'}));
    EXPECT_EQ(requests[1], (Bytes{16, 9, 0, 1, 20, 'R'}));
    EXPECT_EQ(requests[2], (Bytes{16, 7, 0}));
}

TEST_F(ProbesetupPage, AResetWithNothingRunningRestoresTheKeysOfThePageMode)
{
    Open();
    const size_t menus = Menus().size();
    host->Send(WM_SENSORCOMMAND, kResetCommand, 0);
    ASSERT_EQ(Menus().size(), menus + 1);
    EXPECT_EQ(Menus().back(), std::make_pair(12, 255));
}

TEST_F(ProbesetupPage, InAutomaticOperationTheOperatorKeysAndAReadOnlyDialog)
{
    ChangeState([](simmodule::MerlinState& s) { s.moduleState[0] = 2; });
    Open(kExpert);
    EXPECT_EQ(page->GetMenu(), CProbesetupWnd::kAutomatic);
    EXPECT_EQ(Menus().back(), std::make_pair(12, 241));
    host->Send(WM_SENSORCOMMAND, kEnterEdit, 0);
    host->Send(WM_SENSORCOMMAND, kLeaveEdit, 0);
    EXPECT_EQ(Menus().back(), std::make_pair(12, 241));
    EXPECT_EQ(page->GetMenu(), CProbesetupWnd::kAutomatic);
}

TEST_F(ProbesetupPage, AStateIndicationWithTheSameStateStartsNothingAndANewOneTheChain)
{
    Open();
    sim.ClearReceived();
    ASSERT_TRUE(merlin->IndicateState());  // manual operation, as before
    ChangeState([](simmodule::MerlinState& s) { s.moduleState[0] = 2; });
    ASSERT_TRUE(merlin->IndicateState());  // automatic operation
    ASSERT_TRUE(pagetest::PumpUntil([&] { return page->GetMenu() == CProbesetupWnd::kAutomatic; }));
    ASSERT_TRUE(WaitForProperties(0));
    const std::vector<Bytes> requests = Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0], (Bytes{16, 5})) << "only the second indication starts the chain";
    EXPECT_EQ(std::count(requests.begin(), requests.end(), Bytes{16, 5}), 1);
}

}  // namespace
}  // namespace probesetup
