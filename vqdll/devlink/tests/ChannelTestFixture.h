// The fixture of the channel tests: a library object of its own with short link intervals, a
// worker thread with a message loop for the receiver windows (and for opening serial channels,
// whose retry timer runs on the opening thread), simulated modules as the far end, and bounded
// waits on what the windows got. After every test the channels are closed and every receive
// slot must be free again.
#pragma once

#include "DevlinkTestSupport.h"
#include "SimModule.h"

#include "platform/testing/Wait.h"
#include "vqdll/devlink/app/DevlinkApp.h"
#include "vqdll/devlink/delivery/ReceiveSlot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace devlinktest {

using simmodule::CSimModule;
using simmodule::ModuleConfig;

static_assert(kPc == CDevlinkApp::kDefaultTransmitAddress, "the channel tests send from the default address");

// Intervals short enough for tests, long enough for a loaded machine, ms.
inline SocketCommTiming FastTiming()
{
    SocketCommTiming timing;
    timing.keepAliveMs = 600;
    timing.reconnectMs = 150;
    timing.retryAfterFailureMs = 150;
    timing.connectTimeoutMs = 3000;
    return timing;
}

// Every telegram kind.
inline constexpr DWORD kAllTelegrams = Devlink::kNotifyModuleState | Devlink::kNotifyModuleData |
                                       Devlink::kNotifyModuleOther | Devlink::kNotifyModuleSet |
                                       Devlink::kNotifyModuleVector | Devlink::kNotifyDebugText;
inline constexpr DWORD kEverything = kAllTelegrams | Devlink::kNotifyConnection | Devlink::kNotifyFailure;

// Waits until `condition` holds for the messages the window got; at most `bound`.
inline bool WaitForMessages(const ReceiverWindow& window,
                            const std::function<bool(const std::vector<Received>&)>& condition,
                            std::chrono::milliseconds bound = kBound)
{
    // Between two checks: until one more message came, or the time left passed.
    size_t seen = 0;
    return kvtest::WaitUntil(
        [&] {
            const std::vector<Received> messages = window.Messages();
            seen = messages.size();
            return condition(messages);
        },
        bound, [&](std::chrono::milliseconds left) { window.WaitForCount(seen + 1, left); });
}

// The codes of the WM_DEVICE_CONNECTION messages, in order.
inline std::vector<WPARAM> ConnectionCodes(const std::vector<Received>& messages)
{
    std::vector<WPARAM> codes;
    for (const Received& received : messages) {
        if (received.message == WM_DEVICE_CONNECTION)
            codes.push_back(received.wParam);
    }
    return codes;
}

// Telegram messages whose telegram equals `telegram`.
inline size_t CountTelegram(const std::vector<Received>& messages, const Bytes& telegram)
{
    return static_cast<size_t>(std::count_if(messages.begin(), messages.end(), [&](const Received& received) {
        return received.slot >= 0 && received.message != WM_MODULERAWDATA && received.Telegram() == telegram;
    }));
}

class ChannelTest : public ::testing::Test {
protected:
    ChannelTest() { app->SetSocketTiming(FastTiming()); }

    void TearDown() override
    {
        loop.Run([&] {
            app->CloseConnection(0);
            app->CloseConnection(1);
        });
        loop.Run([] {});  // what was posted before the close has been handled
        EXPECT_EQ(app->Pool().UsedSlots(), 0) << "receive slots left held after the test";
    }

    // A simulated bus on loopback TCP with the given modules.
    static std::unique_ptr<CSimModule> TcpModule(std::vector<ModuleConfig> modules)
    {
        auto sim = std::make_unique<CSimModule>(std::move(modules));
        EXPECT_TRUE(sim->ListenTcp(0));
        return sim;
    }

    // A receiver window on the loop thread, registered for `mask` and `address`.
    std::unique_ptr<ReceiverWindow> Receiver(DWORD mask, int address = Devlink::kAllAddresses,
                                             bool freeOnReceipt = true)
    {
        auto window = std::make_unique<ReceiverWindow>(app->Pool(), &loop, freeOnReceipt);
        app->Notify(window->Handle(), mask, address);
        return window;
    }

    int OpenTcp(int channel, const CSimModule& sim)
    {
        return app->OpenTCPIPConnection(channel, "127.0.0.1", sim.Port());
    }

    // Opens the channel and waits until the window is told it is connected.
    void ConnectTcp(int channel, const CSimModule& sim, const ReceiverWindow& window)
    {
        ConnectTcpBy([&] { return OpenTcp(channel, sim); }, sim, window);
    }

    // The same, opened by `open` (which returns what the opening returned).
    static void ConnectTcpBy(const std::function<int()>& open, const CSimModule& sim, const ReceiverWindow& window)
    {
        const size_t before = ConnectionCodes(window.Messages()).size();
        ASSERT_EQ(open(), 1);
        ASSERT_TRUE(WaitForMessages(window, [&](const std::vector<Received>& messages) {
            const std::vector<WPARAM> codes = ConnectionCodes(messages);
            return codes.size() > before && codes.back() == 0;
        }));
        // The module's side takes the connection on a thread of its own.
        ASSERT_TRUE(sim.WaitUntil([&] { return sim.IsLinked(); }, kBound));
    }

    // The sim got at least `count` telegrams equal to `telegram`.
    static bool SimGot(const CSimModule& sim, const Bytes& telegram, size_t count = 1)
    {
        return sim.WaitUntil([&] { return sim.CountReceived([&](const Bytes& t) { return t == telegram; }) >= count; },
                             kBound);
    }

    LoopThread loop;
    std::unique_ptr<CDevlinkApp> app = std::make_unique<CDevlinkApp>();
};

}  // namespace devlinktest
