// Flash::FalconUPInstance against the simulated module in bootloader mode over loopback TCP: the
// newest handle's updater gets the frames, copies share one updater, and the last run's success.
#include "SimBootloader.h"
#include "SimModule.h"
#include "deviceconfiguration/dll/firmwareloader/FalconUPInstance.h"
#include "deviceconfiguration/dll/firmwareloader/testing/TestFlashTimeouts.h"
#include "platform/testing/loop/MessageLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Flash::FalconUPInstance;
using Flash::FlashFalconUP;

namespace flashtest {

class FalconUPHandle : public ::testing::Test {
protected:
    void SetUp() override
    {
        sim.EnableBootloader();
        ASSERT_TRUE(sim.ListenTcp());
        kvtest::TestFlashTimeouts().bootWaitForStop = std::chrono::milliseconds(200);
    }
    void TearDown() override { kvtest::ResetTestFlashTimeouts(); }
    std::string Connection() const { return "127.0.0.1:" + std::to_string(sim.Port()); }

    simmodule::CSimModule sim{{}};
};

}  // namespace flashtest

using flashtest::FalconUPHandle;

TEST_F(FalconUPHandle, FramesGoOnlyToTheNewestHandlesUpdater)
{
    FalconUPInstance first;
    FalconUPInstance second;
    ASSERT_NE(first.getInstance(), second.getInstance());
    std::vector<DWORD> firstStates, secondStates;
    first.RegisterStateChangedCallback(FlashFalconUP::StateNumberCallback([&](DWORD s) { firstStates.push_back(s); }));
    second.RegisterStateChangedCallback(
        FlashFalconUP::StateNumberCallback([&](DWORD s) { secondStates.push_back(s); }));

    // The first handle's run connects, but the module's answers reach the second updater only:
    // the first one waits for the bootloader's information until its time-out.
    kvtest::TestFlashTimeouts().bootRequestInformation = std::chrono::milliseconds(300);
    ASSERT_TRUE(first.Flash(Connection(), "", false, true));
    ASSERT_TRUE(kvtest::PumpUntil([&] { return first.getInstance()->GetState() == FlashFalconUP::IAP_ERROR_TIMEOUT; }));
    EXPECT_FALSE(first.WasLastOperationSuccessful());
    EXPECT_EQ(firstStates, std::vector<DWORD>({3, 4, 13}));
    // The idle second updater, which runs nothing, refuses the answer it got.
    EXPECT_EQ(secondStates, std::vector<DWORD>({14}));
    // The updaters outlive the test; so must their callbacks.
    first.RegisterStateChangedCallback(FlashFalconUP::StateNumberCallback());
    second.RegisterStateChangedCallback(FlashFalconUP::StateNumberCallback());
}

TEST_F(FalconUPHandle, ACopySharesTheUpdaterAndSeesItsSuccess)
{
    FalconUPInstance copy;
    FalconUPInstance handle;  // the newest
    copy = handle;
    EXPECT_EQ(copy.getInstance(), handle.getInstance());
    std::vector<std::string> texts;
    copy.RegisterStateChangedCallback(
        FlashFalconUP::StateTextCallback([&](const std::string& t) { texts.push_back(t); }));
    EXPECT_FALSE(handle.WasLastOperationSuccessful());
    ASSERT_TRUE(handle.Flash(Connection(), "", false, true));
    const bool ended = kvtest::PumpUntil([&] { return handle.WasLastOperationSuccessful(); });
    copy.RegisterStateChangedCallback(FlashFalconUP::StateTextCallback());
    ASSERT_TRUE(ended);
    EXPECT_TRUE(copy.WasLastOperationSuccessful());
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "Finished stopped");
    EXPECT_EQ(sim.Bootloader()->Requests().size(), 2u);
}
