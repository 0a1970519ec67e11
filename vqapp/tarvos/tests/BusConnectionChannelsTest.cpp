// The control's bus channels on their own: the media rules of SelectCommMedia and
// SelectCommMedia2, the meaning of the library's connection reports in the order they come, and
// opening the channels against the simulated bus module over loopback TCP (an open channel, one
// open already, one that cannot be opened, a medium no channel has).
#include "vqapp/tarvos/BusConnection.h"

#include "SimBusMembers.h"
#include "SimModule.h"
#include "TarvosTestSupport.h"
#include "vqdll/devlink/Devlink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iterator>
#include <string>

namespace {

using Report = CBusConnection::Report;

TEST(BusConnectionChannelsTest, MediaOfChannelOneFollowTheRules)
{
    struct Case {
        const char* what;
        LONG pcAddress;
        LONG mediaID;
        const char* p1;
        const char* p2;
        SHORT result;
        int medium, comPort, baudCode, tcpPort;  // channel 1 afterwards
        const char* ip;
        int pcAfter;
    };
    // One connection through the table: a row that stores nothing leaves what the row above left.
    const Case cases[] = {
        {"serial at 19200", 101, kMediumSerial, "3", "19200", 0, kMediumSerial, 3, kBaudCode19200, 8000, "", 101},
        {"an unknown rate keeps the last one", 102, kMediumSerial, "4", "9600", 0, kMediumSerial, 4, kBaudCode19200,
         8000, "", 102},
        {"null texts", 100, kMediumSerial, nullptr, nullptr, 0, kMediumSerial, 0, kBaudCode19200, 8000, "", 100},
        {"TCP", 126, kMediumTcp, "10.0.0.7", "4001", 0, kMediumTcp, 0, kBaudCode19200, 4001, "10.0.0.7", 126},
        {"PC address below 100", 99, kMediumSerial, "1", "38400", 5, kMediumTcp, 0, kBaudCode19200, 4001, "10.0.0.7",
         126},
        {"PC address above 126", 127, kMediumSerial, "1", "38400", 5, kMediumTcp, 0, kBaudCode19200, 4001, "10.0.0.7",
         126},
        {"an unknown medium still takes the address", 110, 7, "1", "38400", 2, kMediumTcp, 0, kBaudCode19200, 4001,
         "10.0.0.7", 110},
        {"medium -1 is none for channel 2 only", 111, -1, "", "", 2, kMediumTcp, 0, kBaudCode19200, 4001, "10.0.0.7",
         111},
    };
    CBusConnection connection;
    for (const Case& c : cases) {
        EXPECT_EQ(connection.SelectMedium(c.pcAddress, c.mediaID, c.p1, c.p2), c.result) << c.what;
        const CChannelSettings& channel = connection.Settings().channel[0];
        EXPECT_EQ(channel.medium, c.medium) << c.what;
        EXPECT_EQ(channel.comPort, c.comPort) << c.what;
        EXPECT_EQ(channel.baudRateCode, c.baudCode) << c.what;
        EXPECT_EQ(channel.tcpPort, c.tcpPort) << c.what;
        EXPECT_STREQ(channel.ipAddress.GetString(), c.ip) << c.what;
        EXPECT_EQ(connection.Settings().pcAddress, c.pcAfter) << c.what;
    }
    EXPECT_EQ(connection.Settings().channel[1].medium, kMediumNone) << "channel 2 untouched";
}

TEST(BusConnectionChannelsTest, ChannelTwoIsSwitchedOffByMediumMinusOne)
{
    CBusConnection connection;
    ASSERT_EQ(connection.SelectMedium2(kMediumSerial, "2", "57600"), 0);
    EXPECT_EQ(connection.Settings().channel[1].medium, kMediumSerial);
    EXPECT_EQ(connection.Settings().channel[1].comPort, 2);
    EXPECT_EQ(connection.SelectMedium2(9, "", ""), 2);
    EXPECT_EQ(connection.Settings().channel[1].medium, kMediumSerial);
    EXPECT_EQ(connection.SelectMedium2(-1, nullptr, nullptr), 0);
    EXPECT_EQ(connection.Settings().channel[1].medium, kMediumNone);
}

TEST(BusConnectionChannelsTest, ReportsCountTheConnectionUntilItIsReset)
{
    struct Step {
        WPARAM report;
        Report meaning;
        int connected;
        int connecting;
    };
    // After switching on: refused before any connection, then the link comes, is lost (still
    // counted, so still connected for the container) and comes back; an unknown report changes
    // nothing.
    const Step steps[] = {
        {2, Report::kLost, 0, 0},    {0, Report::kConnected, 1, 0},      {1, Report::kLost, 1, 0},
        {3, Report::kIgnored, 1, 0}, {0, Report::kConnectedAgain, 1, 0}, {2, Report::kLost, 1, 0},
    };
    CBusConnection connection;
    bool reportItself = false;
    bool failed = false;
    ASSERT_EQ(connection.Open(reportItself, failed), 0) << "both channels without a medium";
    EXPECT_FALSE(reportItself || failed);
    EXPECT_EQ(connection.Connecting(), 1);
    connection.SetLastEnable(1);
    for (size_t i = 0; i < std::size(steps); ++i) {
        EXPECT_EQ(connection.OnReport(steps[i].report), steps[i].meaning) << i;
        EXPECT_EQ(connection.Connected(), steps[i].connected) << i;
        EXPECT_EQ(connection.Connecting(), steps[i].connecting) << i;
        EXPECT_TRUE(connection.IsActive()) << i;
    }
    EXPECT_EQ(connection.SelectMedium(101, kMediumTcp, "127.0.0.1", "1"), 1) << "no media while connected";

    connection.Reset();
    EXPECT_FALSE(connection.IsActive());
    EXPECT_EQ(connection.LastEnable(), 0);
    EXPECT_EQ(connection.OnReport(0), Report::kConnected) << "counted afresh after a reset";
    connection.Reset();
}

class BusConnectionOnTheBus : public ::testing::Test {
protected:
    void TearDown() override
    {
        CloseConnection();
        CloseConnection2();
        SetTransmitAddress(simmodule::kDefaultPcAddress);
    }

    // A connection whose channel 1 is the simulated module, channel 2 none.
    void PointAt(CBusConnection& connection, uint16_t port)
    {
        ASSERT_EQ(connection.SelectMedium(simmodule::kDefaultPcAddress, kMediumTcp, "127.0.0.1",
                                          std::to_string(port).c_str()),
                  0);
        ASSERT_EQ(connection.SelectMedium2(-1, nullptr, nullptr), 0);
    }
};

TEST_F(BusConnectionOnTheBus, AnOpenedChannelReportsByItselfAndOneOpenAlreadyIsToldApart)
{
    simmodule::CSimModule sim({{7, simmodule::kKeepAliveOnlyTypeCode}});
    ASSERT_TRUE(sim.ListenTcp(0));
    CBusConnection first;
    PointAt(first, sim.Port());
    bool reportItself = false;
    bool failed = false;
    ASSERT_EQ(first.Open(reportItself, failed), 0);
    EXPECT_FALSE(reportItself) << "the library reports the new link itself";
    EXPECT_FALSE(failed);
    ASSERT_TRUE(kvtest::PumpUntil([] { return IsConnected() == 1; }));
    EXPECT_TRUE(sim.WaitUntil([&] { return sim.LinksAccepted() == 1; }, std::chrono::seconds(5)));

    // A second control of the process switching on finds the channel open: the open call answers
    // 0 and only the library's state says it is not a failure.
    CBusConnection second;
    PointAt(second, sim.Port());
    ASSERT_EQ(second.Open(reportItself, failed), 0);
    EXPECT_TRUE(reportItself);
    EXPECT_FALSE(failed);

    first.CloseChannels();
    EXPECT_EQ(IsConnected(), 0);
}

TEST_F(BusConnectionOnTheBus, AChannelThatCannotBeOpenedFailsAndAnUnknownMediumGivesOne)
{
    CBusConnection connection;
    // An empty host name: the library's open call fails at once and answers 0.
    ASSERT_EQ(connection.SelectMedium(simmodule::kDefaultPcAddress, kMediumTcp, "", "4001"), 0);
    bool reportItself = false;
    bool failed = false;
    EXPECT_EQ(connection.Open(reportItself, failed), 0);
    EXPECT_TRUE(failed);
    EXPECT_FALSE(reportItself);
    EXPECT_EQ(IsConnected(), 0);

    // A medium read from a damaged INI file: that channel is not tried.
    connection.Settings().channel[0].medium = -1;
    failed = false;
    EXPECT_EQ(connection.Open(reportItself, failed), 1);
    EXPECT_FALSE(failed);
}

}  // namespace
