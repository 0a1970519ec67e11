// Update runs of the bootloader updater against the simulated bus module in bootloader mode, over
// loopback TCP (and once over a pseudo-terminal behind a COM name): what reaches the module, the
// states the callbacks report, the result codes and the error texts; a run that succeeds logs no
// error. Time-outs are shortened through the time-out table where a test waits for one.
#include "FlashRunRecorder.h"
#include "FlashTestBytes.h"

#include "SimBootloader.h"
#include "SimModule.h"
#include "deviceconfiguration/dll/firmwareloader/FlashFalconUP.h"
#include "deviceconfiguration/dll/firmwareloader/FlashLog.h"
#include "deviceconfiguration/dll/firmwareloader/testing/TestFlashTimeouts.h"
#include "platform/core/DebugOutput.h"
#include "platform/core/SerialPort.h"
#include "platform/testing/FreePort.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/loop/MessageLoop.h"
#include "vqlib/vqbas/testing/LogCaptureRoot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

using Flash::FlashFalconUP;
using flashtest::Bytes;
using flashtest::CFlashRunRecorder;
using flashtest::DeviceError;
using flashtest::Image;
using flashtest::U32;
using simmodule::BootAction;

namespace {

// Set during static initialisation, before any test runs. The tests that look for log lines in a
// debug output capture depend on it, so SetUp asserts it.
const bool g_logRouted = kvtest::RouteLogToDebugOutputForTests(Flash::g_pLogFlashTool);

// The command is the little-endian word at the start of a request; the packet must have at least
// two bytes.
WORD RequestCommand(const Bytes& packet)
{
    return static_cast<WORD>(packet[0] | (packet[1] << 8));
}

}  // namespace

// Gives each test its own module, updater and recorder. A test sets the module's rules and the
// time-outs first, then runs the updater and compares what the module received with what the
// recorder saw.
class BootloaderRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(g_logRouted);
        sim.EnableBootloader();
        ASSERT_TRUE(sim.ListenTcp());
        // The module restarts 4000 ms after the start request; the tests need not wait that long.
        kvtest::TestFlashTimeouts().bootWaitForStop = std::chrono::milliseconds(200);
    }
    // The time-out table is shared by the whole test program, so a shortened row would otherwise
    // carry over into the next test.
    void TearDown() override { kvtest::ResetTestFlashTimeouts(); }

    simmodule::CSimBootloader& Bootloader() { return *sim.Bootloader(); }
    // The port is known only once SetUp has made the module listen.
    std::string Connection() const { return "127.0.0.1:" + std::to_string(sim.Port()); }
    std::string WriteImage(const Bytes& image, const std::string& name = "image.bin")
    {
        const std::string path = folder / name;
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the updater opens it. A second call with the same name replaces the
        // content.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
        return path;
    }
    std::vector<WORD> RequestCommands()
    {
        std::vector<WORD> commands;
        for (const Bytes& request : Bootloader().Requests())
            commands.push_back(RequestCommand(request));
        return commands;
    }

    // The order of the members matters: the recorder refers to the updater and must be built after
    // it and destroyed before it, and the module outlives both.
    kvtest::TempDir folder;
    simmodule::CSimModule sim{{}};
    FlashFalconUP updater;
    CFlashRunRecorder recorder{updater};
};

TEST_F(BootloaderRun, WritesA1000ByteImageInTwoPacketsVerifiesAndStarts)
{
    platform::DebugOutputCapture log;
    const Bytes image = Image(1000);
    // The module compares this with what it was sent when the verify request comes; a difference
    // would fail the run.
    Bootloader().SetExpectedImage(image);
    EXPECT_EQ(updater.SyncronousFlash(Connection(), WriteImage(image), false, false), 0);
    EXPECT_EQ(updater.GetState(), FlashFalconUP::IAP_STOPPED);
    // The updater's state numbers, as in its state texts: 4 information, 5 erase, 6 programming, 8
    // verify, 11 waiting for the stop, 12 stopped. 11 occurs twice because the engine reports its
    // finished state twice after a verify.
    EXPECT_EQ(recorder.Numbers(), std::vector<DWORD>({1, 2, 3, 4, 5, 6, 8, 11, 11, 12}));
    EXPECT_EQ(recorder.Texts().back(), "Finished stopped");
    EXPECT_TRUE(recorder.Errors().empty());

    const std::vector<Bytes> requests = Bootloader().Requests();
    ASSERT_EQ(RequestCommands(), std::vector<WORD>({1, 2, 8, 8, 9, 7}));
    EXPECT_EQ(requests[2].size(), 524u);
    EXPECT_EQ(U32(requests[2], 4), 512u);
    EXPECT_EQ(U32(requests[2], 8), 0x08100000u);
    EXPECT_EQ(requests[3].size(), 524u);
    EXPECT_EQ(U32(requests[3], 4), 488u);
    EXPECT_EQ(U32(requests[3], 8), 0x08100200u);
    EXPECT_EQ(requests[5], Bytes({0x07, 0x00, 0x08, 0x00, 0x04, 0x00, 0x00, 0x00}));
    // The second packet carries 24 filler bytes behind its 488, and they must not show up in the
    // module's image.
    EXPECT_EQ(Bootloader().Image(), image);
    // The socket's ready-to-send notification after the connect is part of every run.
    for (const std::string& line : log.Texts())
        EXPECT_EQ(line.find("<Error "), std::string::npos) << line;
}

TEST_F(BootloaderRun, AFiveByteImageIsPaddedToEight)
{
    const Bytes image = {0x11, 0x22, 0x33, 0x44, 0x55};
    EXPECT_EQ(updater.SyncronousFlash(Connection(), WriteImage(image), false, false), 0);
    ASSERT_EQ(RequestCommands(), std::vector<WORD>({1, 2, 8, 9, 7}));
    // The data length is 8 and not 5, so the three 0xFF bytes are programmed as part of the image.
    // This differs from the filler that only brings a packet to its full size.
    EXPECT_EQ(U32(Bootloader().Requests()[2], 4), 8u);
    EXPECT_EQ(Bootloader().Image(), Bytes({0x11, 0x22, 0x33, 0x44, 0x55, 0xFF, 0xFF, 0xFF}));
}

TEST_F(BootloaderRun, FactorySettingsAloneStartWithParameterTwo)
{
    // An empty path means a run without an image; the last two arguments are unlocked EEPROM and
    // factory settings.
    EXPECT_EQ(updater.SyncronousFlash(Connection(), "", false, true), 0);
    ASSERT_EQ(RequestCommands(), std::vector<WORD>({1, 7}));
    EXPECT_EQ(Bootloader().Requests()[1], Bytes({0x07, 0x00, 0x08, 0x00, 0x02, 0x00, 0x00, 0x00}));
    EXPECT_EQ(recorder.Numbers(), std::vector<DWORD>({1, 2, 3, 4, 9, 11, 12}));
}

TEST_F(BootloaderRun, AnImageWithUnlockedEEPROMSkipsTheVerify)
{
    EXPECT_EQ(updater.SyncronousFlash(Connection(), WriteImage(Image(600)), true, false), 0);
    ASSERT_EQ(RequestCommands(), std::vector<WORD>({1, 2, 8, 8, 7}));
    // Parameter 5 is 4 for the image plus 1 for the unlocked EEPROM. The start request follows the
    // second programming answer directly, with no command 9 in between.
    EXPECT_EQ(U32(Bootloader().Requests()[4], 4), 5u);
}

TEST_F(BootloaderRun, BothFlagsTimeOutInConnected)
{
    // The engine refuses to start with both flags, so no request goes out and the run stays in
    // "Connected" until this time-out ends it. It is shortened so that the test does not wait for
    // the product's value.
    kvtest::TestFlashTimeouts().bootConnected = std::chrono::milliseconds(200);
    EXPECT_EQ(updater.SyncronousFlash(Connection(), "", true, true), 104);
    EXPECT_EQ(updater.GetState(), FlashFalconUP::IAP_ERROR_TIMEOUT);
    EXPECT_EQ(recorder.Errors(), std::vector<std::string>({"Timeout state: Connected timed out"}));
    EXPECT_TRUE(Bootloader().Requests().empty());
}

TEST_F(BootloaderRun, AnEraseErrorIsADeviceError)
{
    // A rule names the command it applies to, what the module does, and a value: here the erase is
    // answered with status 5.
    Bootloader().AddRule({2, BootAction::kStatus, 5});
    EXPECT_EQ(updater.SyncronousFlash(Connection(), WriteImage(Image(100)), false, false), 106);
    EXPECT_EQ(updater.GetState(), FlashFalconUP::IAP_ERROR);
    // Type, status, word 12 (hal), word 8 (address), word 16 (bytes received).
    EXPECT_EQ(recorder.DeviceErrors(), std::vector<DeviceError>({{2, 5, simmodule::kSimBootHal, 0x08100000, 0}}));
    // What the module reports arrives through the device error callback alone; the error texts
    // stay empty.
    EXPECT_TRUE(recorder.Errors().empty());
}

TEST_F(BootloaderRun, AnInvalidFirstAnswerIsLoggedAndADeviceError)
{
    // The capture must exist before the run, since the line is logged while the run is going on.
    platform::DebugOutputCapture capture;
    Bootloader().AddRule({1, BootAction::kAnswerType, 0x00AB});
    EXPECT_EQ(updater.SyncronousFlash(Connection(), WriteImage(Image(100)), false, false), 106);
    EXPECT_EQ(updater.GetState(), FlashFalconUP::IAP_ERROR);
    EXPECT_EQ(recorder.DeviceErrors(), std::vector<DeviceError>({{0xAB, 1, 0, 0, 0}}));
    EXPECT_TRUE(
        capture.Contains("ERROR: Invalid frame received count: 1 \n ... is the application already running?\n"));
}

TEST_F(BootloaderRun, ASilentVerifyEndsAsATimeOut)
{
    kvtest::TestFlashTimeouts().bootVerify = std::chrono::milliseconds(200);
    Bootloader().AddRule({9, BootAction::kSilent});
    EXPECT_EQ(updater.SyncronousFlash(Connection(), WriteImage(Image(40)), false, false), 104);
    EXPECT_EQ(updater.GetState(), FlashFalconUP::IAP_ERROR_TIMEOUT);
    EXPECT_EQ(recorder.Errors(), std::vector<std::string>({"Timeout state: VerifyFlash timed out"}));
    // 40 bytes fit in one packet, and without a verify answer the start request (7) is never sent.
    EXPECT_EQ(RequestCommands(), std::vector<WORD>({1, 2, 8, 9}));
}

TEST_F(BootloaderRun, AnswerRowsEndTheRunAsTheyShould)
{
    // One row for each way an answer can go wrong: silence ends in 104 with the text of the state
    // that waited, a failed status in 106 with a device error and no text.
    struct Case {
        const char* name;
        simmodule::BootRule rule;
        int result;
        FlashFalconUP::IAP_STATE state;
        const char* error;  // "" none
    } cases[] = {
        {"silent information",
         {1, BootAction::kSilent},
         104,
         FlashFalconUP::IAP_ERROR_TIMEOUT,
         "Timeout state: Request Bootloader information timed out"},
        {"silent erase",
         {2, BootAction::kSilent},
         104,
         FlashFalconUP::IAP_ERROR_TIMEOUT,
         "Timeout state: Start erase of application flash timed out"},
        {"silent programming",
         {8, BootAction::kSilent},
         104,
         FlashFalconUP::IAP_ERROR_TIMEOUT,
         "Timeout state: Start programming flash timed out"},
        // A command error leaves the run idle until its time-out.
        {"command error",
         {2, BootAction::kAnswerType, 0xFFFF},
         104,
         FlashFalconUP::IAP_ERROR_TIMEOUT,
         "Timeout state: Idle timed out"},
        {"program status", {8, BootAction::kStatus, 0x12}, 106, FlashFalconUP::IAP_ERROR, ""},
        {"verify status", {9, BootAction::kStatus, 0x13}, 106, FlashFalconUP::IAP_ERROR, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row gets its own module and updater, because rules stay with a module and an
        // updater that has ended does not run again.
        simmodule::CSimModule module{{}};
        module.EnableBootloader();
        ASSERT_TRUE(module.ListenTcp());
        module.Bootloader()->AddRule(c.rule);
        // Only the rows that end in a time-out wait for one; the others keep the long ones, so
        // that a slow run cannot turn their error into a time-out.
        const auto wait = std::chrono::milliseconds(c.result == 104 ? 200 : 45000);
        kvtest::TestFlashTimeouts().bootRequestInformation = wait;
        kvtest::TestFlashTimeouts().bootErase = wait;
        kvtest::TestFlashTimeouts().bootProgramming = wait;
        FlashFalconUP run;
        CFlashRunRecorder runRecorder(run);
        EXPECT_EQ(
            run.SyncronousFlash("127.0.0.1:" + std::to_string(module.Port()), WriteImage(Image(700)), false, false),
            c.result);
        EXPECT_EQ(run.GetState(), c.state);
        EXPECT_EQ(runRecorder.Errors(),
                  std::string(c.error).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.error});
    }
}

TEST_F(BootloaderRun, AnotherImageFailsTheVerify)
{
    // The module expects 64 bytes and gets 60. Programming succeeds, and the difference shows only
    // in the status of the verify answer, which makes it a device error of type 9.
    Bootloader().SetExpectedImage(Image(64));
    EXPECT_EQ(updater.SyncronousFlash(Connection(), WriteImage(Image(60)), false, false), 106);
    ASSERT_EQ(recorder.DeviceErrors().size(), 1u);
    EXPECT_EQ(recorder.DeviceErrors()[0].type, 9u);
    EXPECT_EQ(recorder.DeviceErrors()[0].status, simmodule::kSimBootVerifyMismatch);
}

TEST_F(BootloaderRun, RunsThatCannotStart)
{
    // The file is opened before anything is sent, so a missing one leaves the module without a
    // request.
    EXPECT_EQ(updater.SyncronousFlash(Connection(), folder / "missing.bin", false, false), 102);
    EXPECT_EQ(updater.GetState(), FlashFalconUP::IAP_ERROR);
    EXPECT_EQ(recorder.Errors(), std::vector<std::string>({"Cannot open file: " + (folder / "missing.bin")}));
    // The last run ended: a second synchronous run does nothing.
    EXPECT_EQ(updater.SyncronousFlash(Connection(), "", false, true), 0);
    EXPECT_TRUE(Bootloader().Requests().empty());

    // "COMX" has no port number. The result is 102 as for the missing file, but the state stays at
    // connecting instead of going to error.
    FlashFalconUP letters;
    EXPECT_EQ(letters.SyncronousFlash("COMX", "", false, true), 102);
    EXPECT_EQ(letters.GetState(), FlashFalconUP::IAP_CONNECTING);

    FlashFalconUP refused;
    CFlashRunRecorder refusedRecorder(refused);
    const uint16_t port = kvtest::FreeLoopbackPort();  // nothing listens there
    // A refused connection is found only after the start, so it gives 106 and an error text, not
    // 102.
    EXPECT_EQ(refused.SyncronousFlash("127.0.0.1:" + std::to_string(port), "", false, true), 106);
    EXPECT_EQ(refused.GetState(), FlashFalconUP::IAP_ERROR);
    EXPECT_EQ(refusedRecorder.Errors(),
              std::vector<std::string>({"Could not Connect - Device still running? Ethernet cable unplugged?"}));
}

TEST_F(BootloaderRun, AnExpiredWaitEndsAndJoinsTheWorker)
{
    // The module never answers and the state's own time-out lies far ahead.
    Bootloader().AddRule({1, BootAction::kSilent});
    kvtest::TestFlashTimeouts().bootRequestInformation = std::chrono::minutes(10);
    // This limits how long the calling thread waits for the whole run. At 300 ms it expires long
    // before the state's ten minutes, which gives 107 and not the 104 of a state time-out.
    kvtest::TestFlashTimeouts().bootSynchronousRun = std::chrono::milliseconds(300);
    EXPECT_EQ(updater.SyncronousFlash(Connection(), "", false, true), 107);
    // The worker must have ended by the time the call returns, or it would go on using an updater
    // that its owner may destroy.
    EXPECT_FALSE(updater.Base::CThread::IsActive());
    // A slow start may not have sent the first request before the wait ran out.
    EXPECT_LE(RequestCommands().size(), 1u);
}

TEST_F(BootloaderRun, FlashRunsOnTheCallingThread)
{
    const Bytes image = Image(1500);
    Bootloader().SetExpectedImage(image);
    ASSERT_TRUE(updater.Flash(Connection(), WriteImage(image), false, false));
    // Flash returns once the run has begun, and the rest happens in this thread's message loop.
    // Without pumping, the state would never reach stopped.
    ASSERT_TRUE(kvtest::PumpUntil([&] { return updater.GetState() == FlashFalconUP::IAP_STOPPED; }));
    EXPECT_EQ(updater.GetResult(), 0);
    // Without a worker the states "Start" and "Connecting" do not occur.
    EXPECT_EQ(recorder.Numbers(), std::vector<DWORD>({3, 4, 5, 6, 8, 11, 11, 12}));
    EXPECT_EQ(Bootloader().Image(), image);
}

TEST(BootloaderSerialRun, FactorySettingsOverACOMPort)
{
    constexpr unsigned kComNumber = 232;
    // This test has no fixture, so it shortens the time-out and puts the table back itself.
    kvtest::TestFlashTimeouts().bootWaitForStop = std::chrono::milliseconds(200);
    simmodule::CSimModule sim{{}};
    sim.EnableBootloader();
    ASSERT_TRUE(sim.OpenPty());
    // Ties the port number to the module's pseudo-terminal; it must be in place before the updater
    // opens the port.
    platform::SetComPortDevice(kComNumber, sim.PtyPath());
    {
        // The inner block ends the updater, and with it its use of the port, before the port
        // number is released below.
        FlashFalconUP updater;
        EXPECT_EQ(updater.SyncronousFlash(std::to_string(kComNumber), "", false, true), 0);
        EXPECT_EQ(updater.GetState(), FlashFalconUP::IAP_STOPPED);
        // The port closes right after the start request: the request must still reach the module.
        ASSERT_TRUE(sim.WaitUntil([&] { return sim.Bootloader()->Requests().size() == 2; }, kvtest::kBoundMs));
        const std::vector<Bytes> requests = sim.Bootloader()->Requests();
        EXPECT_EQ(RequestCommand(requests[0]), 1);
        EXPECT_EQ(requests[1], Bytes({0x07, 0x00, 0x08, 0x00, 0x02, 0x00, 0x00, 0x00}));
    }
    platform::SetComPortDevice(kComNumber, "");
    kvtest::ResetTestFlashTimeouts();
}
