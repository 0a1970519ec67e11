// The exported interface of libdevlink.so as a program sees it: windows registered with
// Notify get telegrams of the simulated module through a real TCP channel and give the slots
// back with FreeBuffer; the freeze flag, the transmit address and the channel figures.
// The library object is the process's own, so every test closes what it opened and leaves
// the pool empty.
#include "DevlinkTestSupport.h"
#include "SimModule.h"

#include "platform/core/Messages.h"
#include "platform/core/Window.h"
#include "platform/testing/loop/TestWindow.h"
#include "vqdll/devlink/Devlink.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace ExportedInterfaceTests {

using namespace devlinktest;
using simmodule::CSimModule;

namespace {

// A message-only window on a loop thread that records what it gets and gives every telegram
// slot back through the exported FreeBuffer.
class ExportReceiver {
public:
    explicit ExportReceiver(LoopThread& loop)
        : m_window(loop, [this](HWND, UINT message, WPARAM wParam, LPARAM lParam) {
              return OnMessage(message, wParam, lParam);
          })
    {
    }
    ~ExportReceiver() { Notify(Handle(), 0, -1); }

    HWND Handle() const { return m_window.Handle(); }

    std::vector<Received> Messages() const { return m_messages.Events(); }
    bool WaitFor(const std::function<bool(const std::vector<Received>&)>& condition) const
    {
        return m_messages.WaitUntil(condition);
    }

private:
    std::optional<LRESULT> OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
    {
        const bool telegram = message >= WM_MODULEDEBUGTEXT && message <= WM_MODULERAWDATA;
        if (!telegram && message != WM_DEVICE_CONNECTION && message != WM_DEVICE_FAILURE)
            return std::nullopt;
        Received received{message, -1, wParam, lParam, {}};
        if (telegram) {
            const auto* bytes = reinterpret_cast<const BYTE*>(wParam);
            received.slot = Devlink::SlotIndexOf(wParam);
            received.fromWParam.assign(bytes, bytes + lParam);
            FreeBuffer(static_cast<UINT>(received.slot));
        }
        m_messages.Add(std::move(received));
        return 0;
    }

    kvtest::Recorder<Received> m_messages;
    kvtest::HandlerWindow m_window;  // last: goes first, before what its handler uses
};

bool Has(const std::vector<Received>& messages, UINT message, WPARAM code)
{
    for (const Received& r : messages) {
        if (r.message == message && r.wParam == code)
            return true;
    }
    return false;
}

const Received* FindTelegram(const std::vector<Received>& messages, BYTE command)
{
    for (const Received& r : messages) {
        if (r.slot >= 0 && r.Telegram()[0] == command)
            return &r;
    }
    return nullptr;
}

}  // namespace

class ExportedInterface : public ::testing::Test {
protected:
    void TearDown() override
    {
        loop.Run([] {
            CloseConnection();
            CloseConnection2();
        });
        loop.Run([] {});
        EXPECT_EQ(GetWorkload(), 0.0) << "receive slots left held after the test";
        FreezeIO(0);
        SetTransmitAddress(100);
    }

    LoopThread loop;
};

TEST_F(ExportedInterface, IdentificationAndStateReachTheRegisteredWindowAndTheSlotsComeBack)
{
    CSimModule sim({{5, 17}});
    ASSERT_TRUE(sim.ListenTcp(0));
    ExportReceiver window(loop);
    Notify(window.Handle(), 0x91 | 0x10, -1);  // connection results, module state and sets, all addresses
    ASSERT_EQ(OpenTCPIPConnection("127.0.0.1", sim.Port()), 1);
    ASSERT_TRUE(window.WaitFor([](const auto& m) { return Has(m, WM_DEVICE_CONNECTION, 0); }));
    EXPECT_EQ(IsConnected(), 1);

    const BYTE identify = 8;
    SendData(17, 5, &identify, 1);
    SendData(8, 5, nullptr, 0);
    ASSERT_TRUE(window.WaitFor([](const auto& m) { return FindTelegram(m, 17) && FindTelegram(m, 8); }));
    const std::vector<Received> messages = window.Messages();
    const Received* identification = FindTelegram(messages, 17);
    EXPECT_EQ(identification->message, static_cast<UINT>(WM_MODULESET));
    EXPECT_EQ(identification->lParam, 6 + 1 + static_cast<LPARAM>(simmodule::kIdentificationRecordSize));
    EXPECT_EQ(identification->Telegram()[4], 17);  // the device type code
    const Received* state = FindTelegram(messages, 8);
    EXPECT_EQ(state->message, static_cast<UINT>(WM_MODULESTATE));
    EXPECT_EQ(state->lParam, 11);
    EXPECT_EQ(GetChannelInfo()[5], 0);

    CloseConnection();
    EXPECT_EQ(GetChannelInfo()[5], -1);
    EXPECT_EQ(IsConnected(), 0);
}

TEST_F(ExportedInterface, TheFreezeFlagAndTheTransmitAddressShowInTheTelegrams)
{
    CSimModule sim({{9, 1}});
    ASSERT_TRUE(sim.ListenTcp(0));
    ExportReceiver window(loop);
    Notify(window.Handle(), 0x1 | 0x10, 9);
    SetTransmitAddress(0x100 + 104);
    EXPECT_EQ(GetTransmitAddress(), 104);
    ASSERT_EQ(OpenTCPIPConnection2("127.0.0.1", sim.Port()), 1);
    ASSERT_TRUE(window.WaitFor([](const auto& m) { return Has(m, WM_DEVICE_CONNECTION, 0); }));

    FreezeIO(1);
    SetLoggingMode(1);
    SendData(8, 9, nullptr, 0);
    SetLoggingMode(0);
    ASSERT_TRUE(window.WaitFor([](const auto& m) { return FindTelegram(m, 8) != nullptr; }));
    const std::vector<Received> messages = window.Messages();
    const Received* state = FindTelegram(messages, 8);
    EXPECT_EQ(state->fromWParam[Devlink::kMessageFreezeOffset], 1);
    EXPECT_EQ(state->Telegram()[2], 104);  // the answer goes back to the sender
    EXPECT_EQ(GetChannelInfo()[9], 1);
}

TEST_F(ExportedInterface, DataRatesFollowTheOpenChannels)
{
    CSimModule sim({{5, 1}});
    ASSERT_TRUE(sim.ListenTcp(0));
    const struct {
        const char* step;
        std::function<void()> act;
        int rate;
        int rate2;
    } steps[] = {
        {"nothing open", [] {}, -1, -1},
        {"serial channel 0 at code 7", [] { OpenSerialConnection(60000, 7); }, 1920, -1},
        {"TCP channel 1", [&] { OpenTCPIPConnection2("127.0.0.1", sim.Port()); }, 1920, 5760},
        {"channel 0 closed", [] { CloseConnection(); }, -1, 5760},
        {"channel 1 closed", [] { CloseConnection2(); }, -1, -1},
    };
    for (const auto& s : steps) {
        loop.Run(s.act);  // a serial channel retries from the opening thread's loop
        EXPECT_EQ(GetDataRate(), s.rate) << s.step;
        EXPECT_EQ(GetDataRate2(), s.rate2) << s.step;
    }
    EXPECT_EQ(GetSerialState(), -1);
    EXPECT_EQ(GetFramingErrors(), -1);
}

}  // namespace ExportedInterfaceTests
