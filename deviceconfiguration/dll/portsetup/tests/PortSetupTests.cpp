// portsetup through its eight exports, in a private network namespace with simulated adapters on
// its loopback interface: calls before Init and after Done, null texts and buffers, the search
// on one local address, the MAC addresses of the found adapters and a whole address assignment.
#include "deviceconfiguration/dll/portsetup/PortSetup.h"

#include "SimAdapterProcess.h"
#include "platform/testing/NetNamespace.h"
#include "platform/testing/loop/MessageLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace PortSetupTests {

namespace {

using namespace std::chrono_literals;

class PortSetup : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string refused = kvtest::EnterPrivateNetwork();
        if (!refused.empty())
            GTEST_SKIP() << refused;
    }
};

TEST_F(PortSetup, CallsWithoutConfigurationOrWithNullInputReturnZero)
{
    unsigned char mac[6] = {};
    EXPECT_EQ(FindAdapters("127.0.0.1"), 0);
    EXPECT_EQ(GetNumberFoundAdapters(), 0);
    EXPECT_EQ(GetAdapter(0, mac), 0);
    EXPECT_EQ(SetIPAddress(mac, "127.0.0.50", "255.0.0.0", ""), 0);
    EXPECT_EQ(GetSetIPAddress(), 0);
    Init();
    EXPECT_EQ(FindAdapters(nullptr), 0);
    EXPECT_EQ(GetAdapter(0, nullptr), 0);
    EXPECT_EQ(SetIPAddress(nullptr, "127.0.0.50", "255.0.0.0", ""), 0);
    EXPECT_EQ(SetIPAddress(mac, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(SetIPAddressWithFalconUpExtension(mac, "127.0.0.50", nullptr, "", 12, 1, 1), 0);
    EXPECT_EQ(FindAdapters("192.0.2.99"), 0);  // no local interface has it
    EXPECT_EQ(FindAdapters("not an address"), 0);
    Done();
    Done();
}

TEST_F(PortSetup, FindsAdaptersAndAssignsAnAddress)
{
    kvtest::SimAdapterProcess sim({"--adapter", "00-20-4A-00-01-01/X7/127.0.0.101/10001/KVQ-X7MOD-0001", "--adapter",
                                   "00-20-4A-00-01-02/X8/127.0.0.102/10002/other"});
    ASSERT_TRUE(sim.WaitReady());
    Init();
    ASSERT_EQ(FindAdapters("127.0.0.1"), 1);
    EXPECT_EQ(GetNumberFoundAdapters(), 0);  // the list is filled when the search ends
    ASSERT_TRUE(kvtest::PumpUntil([] { return GetNumberFoundAdapters() == 2; }, 8000ms));
    Init();  // a second Init keeps the list
    EXPECT_EQ(GetNumberFoundAdapters(), 2);
    unsigned char mac[6] = {};
    EXPECT_EQ(GetAdapter(4294967295u, mac), 0);
    EXPECT_EQ(GetAdapter(2, mac), 0);
    unsigned char found[2][6] = {};
    ASSERT_EQ(GetAdapter(0, found[0]), 1);
    ASSERT_EQ(GetAdapter(1, found[1]), 1);
    const int first = found[0][5] == 0x01 ? 0 : 1;
    EXPECT_EQ(found[first][5], 0x01);
    EXPECT_EQ(found[1 - first][5], 0x02);

    const unsigned char unknown[6] = {0x00, 0x20, 0x4A, 0x00, 0x09, 0x09};
    EXPECT_EQ(SetIPAddress(unknown, "127.0.0.150", "255.0.0.0", ""), 0);

    ASSERT_EQ(SetIPAddressWithFalconUpExtension(found[first], "127.0.0.150", "255.255.0.0", "", 12, 1, 2), 1);
    EXPECT_EQ(GetSetIPAddress(), 0);
    ASSERT_TRUE(kvtest::PumpUntil([] { return GetSetIPAddress() == 1; }, 16000ms));
    size_t from = 0;
    const std::string write = sim.WaitForLine("WRITE 00204A000101 ", from);
    ASSERT_FALSE(write.empty());
    const std::string record = write.substr(std::string("WRITE 00204A000101 ").size());
    EXPECT_EQ(record.substr(0, 8), "7F000096");       // 127.0.0.150
    EXPECT_EQ(record.substr(8, 8), "00001000");       // no extension carried, 16 host bits
    EXPECT_EQ(record.substr(2 * 20, 4), "401F");      // own TCP port 8000
    EXPECT_EQ(record.substr(2 * 48, 8), "4B56512D");  // the adapter's own terminal name stays: "KVQ-"
    EXPECT_EQ(sim.LinesWith("CHANGEIP 127.0.0.2 taken").size(), 1u);
    Done();
    EXPECT_EQ(GetNumberFoundAdapters(), 0);
}

}  // namespace

}  // namespace PortSetupTests
