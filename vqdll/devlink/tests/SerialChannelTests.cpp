// The serial channel against the simulated module on a pseudo-terminal that stands for a COM
// port: connection results, delivery, the serial state, a port that is not there, and routing
// between a serial and a TCP channel. Serial channels are opened and closed on the loop
// thread, whose message loop runs their retry timer.
#include "ChannelTestFixture.h"

#include "platform/core/SerialPort.h"

namespace SerialChannelTests {

using namespace devlinktest;
using namespace Devlink;

namespace {

constexpr int kBaud57600 = 9;

// Maps a COM number to a device path for the life of the object.
class ScopedComPort {
public:
    ScopedComPort(WORD number, const std::string& path) : m_number(number) { platform::SetComPortDevice(number, path); }
    ~ScopedComPort() { platform::SetComPortDevice(m_number, ""); }
    ScopedComPort(const ScopedComPort&) = delete;
    ScopedComPort& operator=(const ScopedComPort&) = delete;
    WORD Number() const { return m_number; }

private:
    WORD m_number;
};

}  // namespace

class SerialChannelTest : public ChannelTest {
protected:
    std::unique_ptr<CSimModule> PtyModule(std::vector<ModuleConfig> modules)
    {
        auto sim = std::make_unique<CSimModule>(std::move(modules));
        EXPECT_TRUE(sim->OpenPty());
        return sim;
    }

    int OpenSerial(int channel, WORD port, int baudCode = kBaud57600)
    {
        int result = -1;
        loop.Run([&] { result = app->OpenSerialConnection(channel, port, baudCode); });
        return result;
    }
};

TEST_F(SerialChannelTest, APortThatOpensIsReportedOnceAndCarriesTelegramsBothWays)
{
    auto sim = PtyModule({{5, 8}});
    ScopedComPort port(241, sim->PtyPath());
    auto window = Receiver(kEverything);
    ASSERT_EQ(OpenSerial(0, port.Number()), 1);
    ASSERT_TRUE(WaitForMessages(*window, [](const auto& m) { return !ConnectionCodes(m).empty(); }));
    EXPECT_EQ(app->IsConnected(), 1);
    EXPECT_EQ(app->GetSerialState(0), 1);  // a pseudo-terminal's lines are always ready
    EXPECT_EQ(app->GetFramingErrors(0), 0);
    EXPECT_EQ(app->GetDataRate(), 5760);

    const BYTE identify = 8;
    app->SendData(17, 5, &identify, 1);
    app->SendData(8, 5, nullptr, 0);
    const Bytes state{8, 5, kPc, 0, 0, 1, 0, 0};
    ASSERT_TRUE(WaitForMessages(*window, [&](const auto& m) { return CountTelegram(m, state) == 1; }));
    bool identified = false;
    for (const Received& r : window->Messages()) {
        if (r.slot >= 0 && r.Telegram()[0] == 17) {
            identified = true;
            EXPECT_EQ(r.message, static_cast<UINT>(WM_MODULESET));
            EXPECT_EQ(r.Telegram()[4], 8);  // device type code
        }
    }
    EXPECT_TRUE(identified);
    EXPECT_EQ(app->GetChannelInfo()[5], 0);
    // The port reports a connection once, however often it says so.
    EXPECT_EQ(ConnectionCodes(window->Messages()), std::vector<WPARAM>{0});
}

TEST_F(SerialChannelTest, APortThatIsNotThereIsReportedAsAFailureAndRetried)
{
    auto window = Receiver(kEverything);
    EXPECT_EQ(OpenSerial(0, 60001, 7), 0);
    ASSERT_TRUE(WaitForMessages(*window, [](const auto& m) { return !m.empty(); }));
    const Received first = window->Messages().front();
    EXPECT_EQ(first.message, static_cast<UINT>(WM_DEVICE_FAILURE));
    EXPECT_EQ(first.wParam, 0xFFFFu);
    EXPECT_EQ(app->IsConnected(), 0);
    EXPECT_EQ(app->GetSerialState(0), -1);
    EXPECT_EQ(app->GetDataRate(), 1920);  // code 7: 19200 bits/s
}

TEST_F(SerialChannelTest, SendsFollowTheModuleAcrossASerialAndATcpChannel)
{
    auto serialSim = PtyModule({{5, 1}});
    auto tcpSim = TcpModule({{6, 1}});
    serialSim->SetSilent(true);
    tcpSim->SetSilent(true);
    ScopedComPort port(242, serialSim->PtyPath());
    auto window = Receiver(kEverything);
    ASSERT_EQ(OpenSerial(0, port.Number()), 1);
    ASSERT_TRUE(WaitForMessages(*window, [](const auto& m) { return ConnectionCodes(m) == std::vector<WPARAM>{0}; }));
    ConnectTcp(1, *tcpSim, *window);

    // A TCP open of a channel whose serial port is connected changes nothing.
    EXPECT_EQ(OpenTcp(0, *tcpSim), 0);
    EXPECT_EQ(app->GetSerialState(0), 1);

    app->SendData(4, 0, nullptr, 0);  // nobody heard from address 0: both channels
    EXPECT_TRUE(SimGot(*serialSim, {4, kPc, 0}));
    EXPECT_TRUE(SimGot(*tcpSim, {4, kPc, 0}));

    ASSERT_TRUE(tcpSim->SendTelegram({8, 6, kPc, 0, 0, 1, 0, 0}));
    ASSERT_TRUE(WaitForMessages(*window, [](const auto& m) {
        return CountTelegram(m, {8, 6, kPc, 0, 0, 1, 0, 0}) == 1;
    }));
    const BYTE value = 0x42;
    app->SendData(0x30, 6, &value, 1);
    app->SendData(0x30, 7, &value, 1);  // unheard marker: both, in order behind the first
    EXPECT_TRUE(SimGot(*tcpSim, {0x30, kPc, 6, 0x42}));
    ASSERT_TRUE(SimGot(*serialSim, {0x30, kPc, 7, 0x42}));
    EXPECT_EQ(serialSim->CountReceived([](const Bytes& t) { return t[2] == 6; }), 0u);
}

}  // namespace SerialChannelTests
