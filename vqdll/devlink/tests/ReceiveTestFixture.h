// The fixture of the receive tests: a receive pool, a worker thread with a message loop for the
// receiver windows, and channels that feed bytes into the pool. After every test the pool must
// be empty again.
#pragma once

#include "DevlinkTestSupport.h"

#include "vqdll/devlink/core/BasicIO.h"
#include "vqdll/devlink/core/ReceivePool.h"
#include "vqdll/devlink/delivery/ReceiveSlot.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace devlinktest {

// A channel without a port: the receive side only. Counts keep-alives.
class TestChannel : public CBasicIO {
public:
    explicit TestChannel(int channel) : CBasicIO(channel) {}
    BOOL IsConnected() override { return FALSE; }
    int SendRawData(const BYTE*, int) override { return 0; }
    int SendData(BYTE, BYTE, BYTE, const BYTE*, int) override { return 0; }
    void OnKeepAlive() override
    {
        ++keepAlives;
        if (onKeepAlive)
            onKeepAlive();
    }

    std::atomic<int> keepAlives{0};
    std::function<void()> onKeepAlive;
};

class ReceiveTest : public ::testing::Test {
protected:
    ReceiveTest()
    {
        channel0.SetNotifyList(pool.get());
        channel1.SetNotifyList(pool.get());
    }

    void TearDown() override
    {
        channel0.SetNotifyList(nullptr);
        channel1.SetNotifyList(nullptr);
        EXPECT_EQ(pool->UsedSlots(), 0) << "slots left held after the test";
    }

    bool Feed(const Bytes& bytes, TestChannel& channel)
    {
        return channel.ProcessData(bytes.data(), static_cast<int>(bytes.size()));
    }
    bool Feed(const Bytes& bytes) { return Feed(bytes, channel0); }

    // A receiver window on the loop thread, registered for `mask` and `address`.
    std::unique_ptr<ReceiverWindow> Receiver(DWORD mask, int address = Devlink::kAllAddresses,
                                             bool freeOnReceipt = true)
    {
        auto window = std::make_unique<ReceiverWindow>(*pool, &loop, freeOnReceipt);
        pool->Notify(window->Handle(), mask, address);
        return window;
    }

    // Every delivery kind and the raw frames.
    static constexpr DWORD kAllTelegrams = Devlink::kNotifyModuleState | Devlink::kNotifyModuleData |
                                           Devlink::kNotifyModuleOther | Devlink::kNotifyModuleSet |
                                           Devlink::kNotifyModuleVector | Devlink::kNotifyDebugText;

    std::unique_ptr<Devlink::CReceivePool> pool = std::make_unique<Devlink::CReceivePool>();
    LoopThread loop;
    TestChannel channel0{0};
    TestChannel channel1{1};
};

}  // namespace devlinktest
