// Flash::CFlash against the simulated module in its bootstrap mode, over a pseudo-terminal behind
// a COM name and over loopback TCP: the chain to the shell, a wrong identification byte, a whole
// flash with factory settings whose image must equal the file's records, and the EInit loader.
#include "HexLoaderModule.h"
#include "HexLoaderTestSupport.h"

#include "SimHexLoader.h"
#include "SimLoaderImages.h"
#include "SimModule.h"
#include "deviceconfiguration/dll/firmwareloader/FlashConnection.h"
#include "deviceconfiguration/dll/firmwareloader/FlashLog.h"
#include "platform/core/DebugOutput.h"
#include "platform/core/SerialPort.h"
#include "platform/testing/loop/MessageLoop.h"

#include <gtest/gtest.h>

using flashtest::CHexLoaderInstallation;
using flashtest::CRecordingFlash;
using simmodule::EHexLoaderBehaviour;
using simmodule::EHexLoaderPhase;

namespace flashtest {

// Runs each test on both kinds of link, with a simulated module at one end and a recording CFlash
// at the other. Connect and the later commands return 1 once they are under way; the outcome
// arrives afterwards as an event such as "connect 1" or "connect 0", so the tests pump the message
// loop until it is there. Only then do they compare the events, the connection's state and what
// the module received.
class HexLoaderModuleTest : public ::testing::TestWithParam<EHexLink> {
protected:
    CHexLoaderInstallation install;
};

}  // namespace flashtest

namespace {

using flashtest::CHexLoaderModule;
using flashtest::EHexLink;
using flashtest::HexLoaderModuleTest;

// The name becomes part of the test's name, where GoogleTest takes only letters, digits and
// underscores.
std::string HexLinkName(const ::testing::TestParamInfo<EHexLink>& info)
{
    return info.param == EHexLink::Pty ? "ComPort" : "Tcp";
}

}  // namespace

TEST_P(HexLoaderModuleTest, TheChainOfLoadersReachesTheShell)
{
    CHexLoaderModule module(GetParam(), EHexLoaderBehaviour::kNormal);
    ASSERT_TRUE(module.opened);
    // Declared after the module and therefore destroyed before it, so the flash object never
    // outlives its peer.
    CRecordingFlash flash;
    ASSERT_EQ(module.Connect(flash, FALSE), 1);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return !flash.events.empty(); }));
    EXPECT_EQ(flash.events, std::vector<std::string>{"connect 1"});
    EXPECT_EQ(flash.GetConnection().GetState(), Flash::CFlashProtocol::StateConnected);
    EXPECT_EQ(module.loader->Phase(), EHexLoaderPhase::kCommands);
    const std::map<int, simmodule::Bytes> loaders = module.loader->LoadersReceived();
    // Each of the four loaders must have arrived, and the size check below rules out a fifth.
    // EInit would send 6003 in place of 6002.
    for (const int resource : {6000, 6002, 6004, 6005})
        EXPECT_EQ(loaders.count(resource), 1u) << resource;
    EXPECT_EQ(loaders.size(), 4u);
    flash.Disconnect();
}

// Connect still returns 1 here, because the fault shows only once the module has answered. The
// failure must come as an event, be logged, and leave no transport behind.
TEST_P(HexLoaderModuleTest, AWrongIdentificationByteFailsAfterItsWait)
{
    CHexLoaderModule module(GetParam(), EHexLoaderBehaviour::kWrongIdentification);
    ASSERT_TRUE(module.opened);
    platform::DebugOutputCapture log;
    CRecordingFlash flash;
    ASSERT_EQ(module.Connect(flash, FALSE), 1);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return !flash.events.empty(); }));
    EXPECT_EQ(flash.events, std::vector<std::string>{"connect 0"});
    EXPECT_EQ(flash.GetConnection().GetTimeoutLength(), 500u);
    EXPECT_TRUE(log.Contains("Sending0 failed due timeout calling OnConnectToModule( FALSE);"));
    EXPECT_EQ(flash.GetConnection().GetTransport(), nullptr);
}

TEST_P(HexLoaderModuleTest, AFlashWithFactorySettingsLeavesTheFilesImageInTheModule)
{
    CHexLoaderModule module(GetParam(), EHexLoaderBehaviour::kNormal);
    ASSERT_TRUE(module.opened);
    std::vector<BYTE> data(3000);
    // The second term keeps the pattern from repeating every 256 bytes: offset 0 gives 0, but
    // offset 256 gives 1792 + 1, which is 1 as a byte. A block stored at the wrong place therefore
    // shows up in the image comparison.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<BYTE>(i * 7 + i / 251);
    const std::string path = flashtest::WriteHexFile(install.Dir(), "firmware.hex", flashtest::IntelHexText(data, 32));

    CRecordingFlash flash;
    // Each step is started from the callback that reports the end of the one before it, so the
    // commands never overlap. The callbacks must be set before Connect, which starts the chain.
    flash.onConnect = [&] { EXPECT_EQ(flash.TransferHexFile(path.c_str()), 1); };
    flash.onTransfer = [&] { EXPECT_EQ(flash.ProgramFlash(), 1); };
    flash.onProgram = [&] { EXPECT_EQ(flash.SoftwareReset(FALSE), 1); };
    flash.onReset = [&] { EXPECT_EQ(flash.FactorySettings(), 1); };
    ASSERT_EQ(module.Connect(flash, FALSE), 1);
    // Waits for either outcome, so that a failed last step ends the wait at once and shows in the
    // list of events.
    ASSERT_TRUE(kvtest::PumpUntil([&] { return flash.Saw("factory 1") || flash.Saw("factory 0"); }));
    EXPECT_EQ(flash.events, (std::vector<std::string>{"connect 1", "transfer 1", "program 1", "reset 1", "factory 1"}));
    EXPECT_EQ(module.loader->Image(), data);
    EXPECT_EQ(module.loader->TransfersCompleted(), 1);
    // The third byte counts down from 127, so the 18 telegrams run from 127 to 110. The wait is
    // needed because the module takes them in on its own thread.
    ASSERT_TRUE(module.sim.WaitUntil([&] { return module.sim.Received().size() == 18; }, kvtest::kBound));
    const std::vector<simmodule::Bytes> telegrams = module.sim.Received();
    for (size_t i = 0; i < telegrams.size(); ++i)
        EXPECT_EQ(telegrams[i], (simmodule::Bytes{0x08, 0x66, static_cast<BYTE>(127 - i), 0xFF, 0x00})) << i;
    // The end of the factory settings closes the connection.
    EXPECT_EQ(flash.GetConnection().GetTransport(), nullptr);
}

TEST_P(HexLoaderModuleTest, EInitSendsItsOwnSecondLevelLoader)
{
    CHexLoaderModule module(GetParam(), EHexLoaderBehaviour::kShellInTwoPieces);
    ASSERT_TRUE(module.opened);
    CRecordingFlash flash;
    ASSERT_EQ(module.Connect(flash, TRUE), 1);
    ASSERT_TRUE(kvtest::PumpUntil([&] { return !flash.events.empty(); }));
    EXPECT_EQ(flash.events, std::vector<std::string>{"connect 1"});
    // The flag passed to Connect swaps the second loader: 6003 must have arrived and 6002 must
    // not.
    const std::map<int, simmodule::Bytes> loaders = module.loader->LoadersReceived();
    EXPECT_EQ(loaders.count(6003), 1u);
    EXPECT_EQ(loaders.count(6002), 0u);
    flash.Disconnect();
}

TEST_P(HexLoaderModuleTest, AHexFileWithLowerCaseDigitsAbortsTheTransfer)
{
    CHexLoaderModule module(GetParam(), EHexLoaderBehaviour::kNormal);
    ASSERT_TRUE(module.opened);
    platform::DebugOutputCapture log;
    const std::string path =
        flashtest::WriteHexFile(install.Dir(), "lower.hex", ":0400100001020304e2\r\n:00000001FF\r\n");
    CRecordingFlash flash;
    flash.onConnect = [&] { EXPECT_EQ(flash.TransferHexFile(path.c_str()), 1); };
    ASSERT_EQ(module.Connect(flash, FALSE), 1);
    // TransferHexFile has already returned 1 by now; the bad digit is reported later, through the
    // transfer event.
    ASSERT_TRUE(kvtest::PumpUntil([&] { return flash.Saw("transfer 0") || flash.Saw("transfer 1"); }));
    EXPECT_EQ(flash.events, (std::vector<std::string>{"connect 1", "transfer 0"}));
    EXPECT_TRUE(log.Contains("SendHexFile failed"));
    EXPECT_EQ(flash.GetConnection().GetTransport(), nullptr);
    EXPECT_EQ(module.loader->Phase(), EHexLoaderPhase::kHexRecords);  // the module got '2', then nothing
}

INSTANTIATE_TEST_SUITE_P(Links, HexLoaderModuleTest, ::testing::Values(EHexLink::Pty, EHexLink::Tcp), HexLinkName);

TEST(HexLoaderFlash, CommandsWithoutAConnectionAreRefused)
{
    CHexLoaderInstallation install;
    platform::DebugOutputCapture log;
    CRecordingFlash flash;
    EXPECT_EQ(flash.ProgramFlash(), 0);
    // Checked before TransferHexFile runs, because that call's message contains the same words and
    // would hide a missing one from ProgramFlash.
    EXPECT_TRUE(log.Contains("not connected"));
    EXPECT_EQ(flash.TransferHexFile("any.hex"), 0);
    EXPECT_TRUE(log.Contains("not connected or no Filename"));
    EXPECT_EQ(flash.SoftwareReset(TRUE), 0);
    EXPECT_EQ(flash.FactorySettings(), 0);
    // A refused command reports through its return value of 0 alone and must not call back as
    // well.
    EXPECT_TRUE(flash.events.empty());
}
