// The fixture of the Harrier loopback tests: a simulated Harrier module at address 5 behind
// loopback TCP, libdevlink connected to it with the PC at address 100, and a recording Harrier
// protocol object with its owner window on a loop thread. Requests run on that thread (Call);
// the test thread waits for the callbacks with bounds (Await).
#pragma once

#include "HarrierTestSupport.h"
#include "SimHarrier.h"
#include "SimModule.h"

#include "vqdll/devlink/Devlink.h"

#include <gtest/gtest.h>

#include <memory>

namespace harriertest {

using simmodule::CSimHarrier;
using simmodule::CSimModule;
using simmodule::kHarrierTypeCode;

inline constexpr BYTE kPc = 100;
inline constexpr BYTE kModule = 5;

inline long long MsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count();
}

class HarrierLoopback : public ::testing::Test {
protected:
    void SetUp() override
    {
        Log();
        SetTransmitAddress(kPc);
        sim = std::make_unique<CSimModule>(std::vector<simmodule::ModuleConfig>{{kModule, kHarrierTypeCode}});
        ASSERT_TRUE(sim->ListenTcp(0));
        harrier = dynamic_cast<CSimHarrier*>(sim->Device(kModule));
        ASSERT_NE(harrier, nullptr);
        loop.Run([this] {
            protocol = std::make_unique<CRecordingHarrier>();
            protocol->forward = [](const BYTE* data, UINT length) { SendRawData(data, static_cast<int>(length)); };
        });
        owner = std::make_unique<COwnerWindow>(loop, *protocol, kModule);
        loop.Run([this] { protocol->AttachToModule(owner->Handle(), kModule); });
        ASSERT_EQ(OpenTCPIPConnection("127.0.0.1", sim->Port()), 1);
        ASSERT_TRUE(kvtest::WaitUntil([] { return IsConnected() == 1; }));
        ASSERT_TRUE(sim->WaitUntil([this] { return sim->IsLinked(); }, kBoundMs));
    }

    void TearDown() override
    {
        owner.reset();
        loop.Run([this] {
            CloseConnection();
            protocol.reset();
        });
        loop.Settle();
        sim.reset();
    }

    // Runs a request on the protocol's thread; its result.
    int Call(const std::function<int(CRecordingHarrier&)>& request)
    {
        int result = 0;
        loop.Run([&] { result = request(*protocol); });
        return result;
    }

    // Runs a request and returns when it was made (the result must be 1).
    Clock::time_point Start(const std::function<int(CRecordingHarrier&)>& request)
    {
        const Clock::time_point start = Clock::now();
        EXPECT_EQ(Call(request), 1);
        return start;
    }

    // The callback's events once `count` of them arrived.
    std::vector<Event> Await(const std::string& callback, size_t count = 1)
    {
        EXPECT_TRUE(protocol->WaitForEvents(callback, count)) << callback;
        return protocol->EventsOf(callback);
    }

    // The telegrams with `command` the module got, in order.
    std::vector<Bytes> ReceivedWith(BYTE command) const
    {
        std::vector<Bytes> found;
        for (const Bytes& telegram : sim->Received()) {
            if (!telegram.empty() && telegram[0] == command)
                found.push_back(telegram);
        }
        return found;
    }

    kvtest::LoopThread loop;
    std::unique_ptr<CSimModule> sim;
    CSimHarrier* harrier = nullptr;
    std::unique_ptr<CRecordingHarrier> protocol;
    std::unique_ptr<COwnerWindow> owner;
};

}  // namespace harriertest
