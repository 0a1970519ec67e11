// The older C interface of libdevlink.so as its caller sees it, against the simulated bus
// module: what SetModuleType sends, the values the cache takes from the selected module's
// answers (and not from another address), and Connect opening COM3 at baud-rate code 8 on a
// pseudo-terminal. The library object is the process's own: every test disconnects at its end.
#include "DevlinkTestSupport.h"
#include "SimMechBal.h"
#include "SimModule.h"

#include "platform/core/SerialPort.h"
#include "platform/testing/Wait.h"
#include "vqdll/devlink/DevlinkLegacy.h"

#include <gtest/gtest.h>

#include <vector>

namespace LegacyInterfaceTests {

using namespace devlinktest;
using simmodule::CSimModule;

namespace {

// Maps a COM number to a device path for the life of the object.
class LegacyComPort {
public:
    LegacyComPort(WORD number, const std::string& path) : m_number(number) { platform::SetComPortDevice(number, path); }
    ~LegacyComPort() { platform::SetComPortDevice(m_number, ""); }
    LegacyComPort(const LegacyComPort&) = delete;
    LegacyComPort& operator=(const LegacyComPort&) = delete;

private:
    WORD m_number;
};

void SendTelegram(const Bytes& telegram)
{
    Send(telegram.data(), static_cast<int>(telegram.size()));
}

bool Connected(LoopThread& loop, CSimModule& sim)
{
    int opened = 0;
    loop.Run([&] { opened = OpenTCPIPConnection("127.0.0.1", sim.Port()); });
    return opened == 1 && kvtest::WaitUntil([] { return IsConnected() == 1; });
}

}  // namespace

class LegacyInterface : public ::testing::Test {
protected:
    void TearDown() override
    {
        loop.Run([] { Disconnect(); });
        loop.Run([] {});
        EXPECT_EQ(GetWorkload(), 0.0);
    }

    LoopThread loop;
};

TEST_F(LegacyInterface, AnUnknownKindOnlyAsksForTheHardwareID)
{
    CSimModule sim({{5, 1}});
    ASSERT_TRUE(sim.ListenTcp(0));
    ASSERT_TRUE(Connected(loop, sim));
    EXPECT_EQ(0, SetModuleType(2, 5));
    // The module answers; nothing is selected, so nothing is taken.
    ASSERT_TRUE(kvtest::WaitUntil([&] { return sim.CountReceived([](const Bytes& t) { return t[0] == 24; }) == 1; }));
    EXPECT_EQ(std::vector<Bytes>({{0x18, 0x64, 0x05, 0x00}}), sim.Received());
    SendTelegram({31, kPc, 5});
    ASSERT_TRUE(kvtest::WaitUntil([&] { return sim.Received().size() == 2; }));
    EXPECT_EQ(0, GetHardwareID());
    EXPECT_EQ(-1, ZUV_GetRPM());
}

TEST_F(LegacyInterface, ABalancerKindTakesItsModulesValuesOnly)
{
    // 5 answers from the value rows (speed 10000, X -1, Y -32768); 6 is a mechanical balancer
    // turning at 1234 revolutions per minute.
    CSimModule sim({{5, simmodule::kValueRowBalancerTypeCode}, {6, simmodule::kMechBalTypeCode}});
    ASSERT_TRUE(sim.ListenTcp(0));
    dynamic_cast<simmodule::CSimMechBal&>(*sim.Device(6)).SetMeasured(1234, 5, 6);
    ASSERT_TRUE(Connected(loop, sim));
    SetTransmitAddress(101);  // SetModuleType sends from 100 whatever the transmit address is

    EXPECT_EQ(1, SetModuleType(1, 5));
    const std::vector<Bytes> asked = {{24, 100, 5, 0}, {17, 100, 5, 8}, {28, 100, 5},   {29, 100, 5},
                                      {30, 100, 5},    {8, 100, 5},     {16, 100, 5, 0}};
    ASSERT_TRUE(kvtest::WaitUntil([&] { return sim.Received().size() == asked.size(); }));
    EXPECT_EQ(asked, sim.Received());
    ASSERT_TRUE(kvtest::WaitUntil([] { return ZUV_GetSetinformation(nullptr) > 0; }));
    EXPECT_EQ(10000, ZUV_GetRPM());
    EXPECT_EQ(0x2A5, ZUV_GetBALValue());
    int x = 0;
    int y = 0;
    ZUV_GetXYValues(&x, &y);
    EXPECT_EQ(-1, x);
    EXPECT_EQ(-32768, y);
    EXPECT_EQ(0x40 + simmodule::kValueRowBalancerTypeCode, GetHardwareID());
    std::vector<BYTE> record(1000, 0);
    EXPECT_EQ(static_cast<int>(simmodule::kIdentificationRecordSize), ZUV_GetIdentification(record.data()));
    EXPECT_EQ(simmodule::kValueRowBalancerTypeCode, record[0]);  // the device type code
    EXPECT_EQ(5, ZUV_GetSetinformation(record.data()));
    EXPECT_EQ(simmodule::kValueRowBalancerTypeCode, record[0]);
    EXPECT_EQ(0x01, ZUV_GetStatus());
    EXPECT_EQ(0, ZUV_GetErrorFlags());

    // The same speed command answered from address 6 changes nothing; the diagnosis value
    // (0x70 + address) asked afterwards from 5 comes behind it on the same link.
    SendTelegram({28, kPc, 6});
    SendTelegram({31, kPc, 5});
    ASSERT_TRUE(kvtest::WaitUntil([] { return ZUV_GetDiagValue() == 0x70 + 5; }));
    EXPECT_EQ(10000, ZUV_GetRPM());
    SetTransmitAddress(100);
}

TEST_F(LegacyInterface, AnEmissionKindTakesMeansOfItsSamples)
{
    CSimModule sim({{7, simmodule::kValueRowEmissionTypeCode}});
    ASSERT_TRUE(sim.ListenTcp(0));
    ASSERT_TRUE(Connected(loop, sim));
    EXPECT_EQ(1, SetModuleType(8, 7));
    const std::vector<Bytes> asked = {{24, 100, 7, 0}, {17, 100, 7, 8}, {8, 100, 7}, {16, 100, 7, 0}, {17, 100, 7, 0}};
    ASSERT_TRUE(kvtest::WaitUntil([&] { return sim.Received().size() == asked.size(); }));
    EXPECT_EQ(asked, sim.Received());
    ASSERT_TRUE(kvtest::WaitUntil([] { return AE_GetConfiguration(nullptr) > 0; }));
    std::vector<BYTE> record(1000, 0);
    EXPECT_EQ(3, AE_GetConfiguration(record.data()));
    EXPECT_EQ(Bytes({simmodule::kValueRowEmissionTypeCode, 0x10, 0x20}), Bytes(record.begin(), record.begin() + 3));
    EXPECT_EQ(5, AE_GetSetinformation(record.data()));
    EXPECT_EQ(static_cast<int>(simmodule::kIdentificationRecordSize), AE_GetIdentification(nullptr));
    EXPECT_EQ(0x01, AE_GetStatus());
    EXPECT_EQ(0, AE_GetErrorFlags());
    EXPECT_EQ(0x40 + simmodule::kValueRowEmissionTypeCode, GetHardwareID());

    SendTelegram({28, kPc, 7});
    SendTelegram({29, kPc, 7});
    SendTelegram({30, kPc, 7});
    SendTelegram({31, kPc, 7});
    // The diagnosis value (0x70 + address) comes last on the link.
    ASSERT_TRUE(kvtest::WaitUntil([] { return ZUV_GetDiagValue() == 0x70 + 7; }));
    EXPECT_EQ(32, AE_GetAEValue());
    EXPECT_EQ(2, AE_GetCrashValue());
    EXPECT_EQ(102, AE_GetVoltageValue());
    EXPECT_EQ(-1, ZUV_GetRPM());  // no balancer values for an emission kind

    // Disconnect empties the module's values and keeps the emission values.
    loop.Run([] { Disconnect(); });
    EXPECT_EQ(0, GetHardwareID());
    EXPECT_EQ(0, AE_GetConfiguration(nullptr));
    EXPECT_EQ(32, AE_GetAEValue());
    EXPECT_EQ(0, IsConnected());
}

TEST_F(LegacyInterface, ConnectOpensComThreeAtCode8)
{
    CSimModule sim({{9, simmodule::kValueRowEmissionTypeCode}});
    ASSERT_TRUE(sim.OpenPty());
    LegacyComPort port(3, sim.PtyPath());
    int opened = 0;
    loop.Run([&] { opened = Connect(3, "38400"); });
    ASSERT_EQ(1, opened);
    EXPECT_EQ(3840, GetDataRate());  // code 8: 38400 bits/s
    ASSERT_TRUE(kvtest::WaitUntil([] { return IsConnected() == 1; }));
    EXPECT_EQ(1, SetModuleType(11, 9));  // kind 11 asks for the identification only
    ASSERT_TRUE(kvtest::WaitUntil([] { return AE_GetIdentification(nullptr) > 0; }));
    EXPECT_EQ(std::vector<Bytes>({{24, 100, 9, 0}, {17, 100, 9, 8}}), sim.Received());
    EXPECT_EQ(static_cast<int>(simmodule::kIdentificationRecordSize), AE_GetIdentification(nullptr));
}

}  // namespace LegacyInterfaceTests
