// The hex-loader protocol with a recording link in place of a transport: the chain of loaders,
// the hex file's blocks and their time-outs, the file-size limit, refused characters, and the
// loader images missing or too long. The module's bytes are fed in by the test; the protocol's
// own time-outs run as real timers on the test's thread.
#include "HexLoaderTestSupport.h"

#include "SimLoaderImages.h"
#include "deviceconfiguration/dll/firmwareloader/FlashLog.h"
#include "deviceconfiguration/dll/firmwareloader/FlashProtocol.h"
#include "platform/core/DebugOutput.h"
#include "platform/core/MessageBox.h"
#include "platform/testing/loop/MessageLoop.h"
#include "platform/testing/MessageBoxAnswer.h"
#include "vqdll/devlink/core/FrameCodec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using Flash::CFlashProtocol;
using flashtest::CHexLoaderInstallation;

namespace {

using HexBytes = std::vector<BYTE>;

// The protocol with the link replaced by a record of what it sent.
class CHexLoaderProbe : public CFlashProtocol {
public:
    // The reset runs here, while the object is still a CHexLoaderProbe, so a virtual call it makes
    // still lands in the overrides below and finds `sent` and `events` alive. By the time a base
    // destructor runs, both would be gone.
    ~CHexLoaderProbe() override { ResetProtocol(); }

    void Connect() { ConnectToModule(); }
    void Resume() { CommunicationResumed(); }
    // One call is one received piece. Tests depend on where the pieces are cut: {0x70, 0xB0} in
    // one call goes straight on to the connected state, while the same bytes in two calls can be
    // observed in between.
    void Feed(const HexBytes& bytes) { PutReceivedData(bytes.data(), static_cast<DWORD>(bytes.size())); }

    // Brings the protocol to state 7 the way a module answers; true when it got there.
    bool ReachShell()
    {
        Connect();
        Feed({0xC5});
        // The four sends are the 0x00 byte from Connect and the three loaders ahead of the shell:
        // 6000, then 6002 or 6003, then 6004. They don't all go out inside Feed, so the message
        // loop has to run until the last one is recorded.
        if (!kvtest::PumpUntil([&] { return sent.size() == 4; }))
            return false;
        // 0xA0 answers the third loader and makes the protocol send the shell, image 6005. The
        // 0x70 and 0xB0 after it are the shell's success and stand-by.
        Feed({0xA0});
        Feed({0x70, 0xB0});
        return GetState() == StateConnected;
    }

    std::vector<HexBytes> sent;
    std::vector<std::string> events;
    bool refuse = false;
    bool keepNextPending = false;  // the next send is taken but waits, as a full link's would

protected:
    int Send(const BYTE* data, DWORD length) override
    {
        if (refuse)
            return 0;
        // The bytes are recorded before any interruption is signalled, so a send that is kept
        // pending still counts in `sent`.
        sent.emplace_back(data, data + length);
        if (keepNextPending) {
            // Cleared before the protocol is told, so exactly one send is held back and the ones
            // after a resume pass normally. The interruption reaches the protocol while its own
            // call to Send is still running.
            keepNextPending = false;
            CommunicationInterrupted();
        }
        return 1;
    }
    void OnConnectToModule(BOOL ok) override
    {
        events.push_back(ok ? "connect 1" : "connect 0");
        // Takes the owner's part after a failed or closed connection. The protocol has to survive
        // being reset inside its own callback: a closing Reset still reports "reset 1" after this
        // "connect 0".
        if (!ok)
            ResetProtocol();
    }
    void OnHexFileTransferred(BOOL ok) override { events.push_back(ok ? "transfer 1" : "transfer 0"); }
    void OnFlashProgrammed(BOOL ok) override { events.push_back(ok ? "program 1" : "program 0"); }
    void OnSoftwareResetDone(BOOL ok) override { events.push_back(ok ? "reset 1" : "reset 0"); }
    void OnDebugVersionStarted(BOOL ok) override { events.push_back(ok ? "debug 1" : "debug 0"); }
    void OnFactorySettingsDone(BOOL ok) override { events.push_back(ok ? "factory 1" : "factory 0"); }
};

// Writes bare hex pairs, 16 to a line, without record marks or checksums. Each pair becomes one
// byte of a block and the line ends become none: 2500 pairs give 156 full lines and a last line of
// 4 pairs with no line end, and are sent as 2500 bytes.
std::string HexPairLines(size_t pairs)
{
    std::string text;
    for (size_t i = 0; i < pairs; ++i)
        text += i % 16 == 15 ? "5A\r\n" : "5A";
    return text;
}

}  // namespace

TEST(HexLoaderProtocol, SendsTheChainOfLoadersUpToTheShell)
{
    CHexLoaderInstallation install;
    // The two runs differ in a single image: the second loader is 6003 with EInit and 6002
    // without.
    for (const BOOL eInit : {FALSE, TRUE}) {
        CHexLoaderProbe probe;
        ASSERT_TRUE(probe.AreResourcesLoaded());
        probe.SetEInit(eInit);
        probe.Connect();
        EXPECT_EQ(probe.GetState(), CFlashProtocol::StateWaitIdentify);
        EXPECT_EQ(probe.GetTimeoutLength(), 500u);
        probe.Feed({0xC4});  // only 0xC5 is taken
        EXPECT_EQ(probe.sent.size(), 1u);
        probe.Feed({0xC5});
        // The second and third loaders follow without any further byte from the module, so only
        // the message loop brings the protocol to this state.
        ASSERT_TRUE(kvtest::PumpUntil([&] { return probe.GetState() == CFlashProtocol::StateHexLoaderSent; }));
        probe.Feed({0xA0});
        EXPECT_EQ(probe.GetState(), CFlashProtocol::StateShellSent);
        probe.Feed({0x70});  // success and stand-by in two pieces pass through state 6
        EXPECT_EQ(probe.GetState(), CFlashProtocol::StateShellSuccess);
        probe.Feed({0xB0});
        EXPECT_EQ(probe.GetState(), CFlashProtocol::StateConnected);
        // The connection is reported once, at the stand-by byte, and not for the loaders on the
        // way.
        EXPECT_EQ(probe.events, std::vector<std::string>{"connect 1"});
        const std::vector<HexBytes> expected = {{0x00},
                                                simmodule::StandInLoaderBytes(6000),
                                                simmodule::StandInLoaderBytes(eInit ? 6003 : 6002),
                                                simmodule::StandInLoaderBytes(6004),
                                                simmodule::StandInLoaderBytes(6005)};
        EXPECT_EQ(probe.sent, expected) << "EInit " << eInit;
    }
}

TEST(HexLoaderProtocol, SendsTheHexFileInBlocksTimedAtLineSpeed)
{
    CHexLoaderInstallation install;
    // The file's end is marked by a block shorter than 1024 bytes, which also gets the long
    // time-out. 2500 is 2 x 1024 + 452, so the rest serves as that block; 2048 is exactly 2 x
    // 1024, so an empty block has to follow.
    const struct {
        const char* name;
        size_t bytes;
        std::vector<size_t> blocks;
        std::vector<DWORD> timeouts;
    } cases[] = {
        {"2500 bytes", 2500, {1024, 1024, 452}, {177, 177, 10000}},
        {"2048 bytes", 2048, {1024, 1024, 0}, {177, 177, 10000}},
    };
    for (const auto& c : cases) {
        CHexLoaderProbe probe;
        ASSERT_TRUE(probe.ReachShell()) << c.name;
        const std::string path = flashtest::WriteHexFile(install.Dir(), "blocks.hex", HexPairLines(c.bytes));
        ASSERT_EQ(probe.TransferHexfile(path.c_str()), 1) << c.name;
        EXPECT_EQ(probe.sent.back(), HexBytes{0x32});
        EXPECT_EQ(probe.GetStep(), CFlashProtocol::StepTransferStart);
        // Taken after the command byte 0x32 was recorded, so block i is the send at index before +
        // i.
        const size_t before = probe.sent.size();
        std::vector<size_t> blocks;
        std::vector<DWORD> timeouts;
        probe.Feed({0xA0});
        for (size_t i = 0; i < c.blocks.size(); ++i) {
            // The loop stops after each block because GetTimeoutLength only tells the current
            // time-out; once the next block is out, the earlier value can't be read any more.
            ASSERT_TRUE(kvtest::PumpUntil([&] { return probe.sent.size() == before + i + 1; })) << c.name;
            blocks.push_back(probe.sent.back().size());
            timeouts.push_back(probe.GetTimeoutLength());
        }
        EXPECT_EQ(blocks, c.blocks) << c.name;
        EXPECT_EQ(timeouts, c.timeouts) << c.name;
        EXPECT_EQ(probe.GetStep(), CFlashProtocol::StepTransferEnd) << c.name;
        probe.Feed({0x70, 0x70, 0xB0});  // all three in one piece complete the transfer
        EXPECT_EQ(probe.GetStep(), CFlashProtocol::StepNone) << c.name;
        EXPECT_EQ(probe.events, (std::vector<std::string>{"connect 1", "transfer 1"})) << c.name;
    }
}

TEST(HexLoaderProtocol, RefusesAnEmptyHexFileAndOneOf500000BytesOrMore)
{
    CHexLoaderInstallation install;
    platform::DebugOutputCapture log;
    // The limit counts bytes of the file, not bytes of the image, and 499999 is the largest size
    // accepted. A single 'A' is only half a hex pair, yet the transfer starts: the return value
    // says nothing about whether the content can be converted.
    const struct {
        size_t size;
        int started;
        const char* refusal;
    } cases[] = {{0, 0, "is empty"}, {1, 1, nullptr}, {499999, 1, nullptr}, {500000, 0, "HexFile too large!"}};
    for (const auto& c : cases) {
        CHexLoaderProbe probe;
        ASSERT_TRUE(probe.ReachShell());
        // The capture is shared by all four cases. Clearing it after the connection is up leaves
        // only what this case's TransferHexfile logs.
        log.Clear();
        const std::string path = flashtest::WriteHexFile(install.Dir(), "size.hex", std::string(c.size, 'A'));
        EXPECT_EQ(probe.TransferHexfile(path.c_str()), c.started) << c.size;
        if (c.refusal != nullptr) {
            EXPECT_TRUE(log.Contains(c.refusal)) << c.size;
            EXPECT_EQ(probe.GetStep(), CFlashProtocol::StepNone) << c.size;
        }
    }
}

TEST(HexLoaderProtocol, LowerCaseDigitsFailTheFirstBlock)
{
    CHexLoaderInstallation install;
    platform::DebugOutputCapture log;
    CHexLoaderProbe probe;
    ASSERT_TRUE(probe.ReachShell());
    // The first record is sound except for its lower-case 'e': 04 + 10 + 01 + 02 + 03 + 04 is 1E
    // in hex, and its two's complement is E2. So the refusal comes from the case of the digit and
    // not from a wrong checksum.
    const std::string path =
        flashtest::WriteHexFile(install.Dir(), "lower.hex", ":0400100001020304e2\r\n:00000001FF\r\n");
    // The start still succeeds, since the digits are only looked at when the first block is built
    // after 0xA0.
    ASSERT_EQ(probe.TransferHexfile(path.c_str()), 1);
    const size_t before = probe.sent.size();
    probe.Feed({0xA0});
    EXPECT_TRUE(log.WaitFor("SendHexFile failed", kvtest::kBound));
    EXPECT_TRUE(log.Contains("--> TransferHexfile failed - aborting connection"));
    // Nothing of the failed block reaches the link. The failure ends the whole connection, not
    // just the transfer, which is why "connect 0" follows "transfer 0".
    EXPECT_EQ(probe.sent.size(), before);
    EXPECT_EQ(probe.events, (std::vector<std::string>{"connect 1", "transfer 0", "connect 0"}));
    EXPECT_EQ(probe.GetState(), CFlashProtocol::StateIdle);
}

TEST(HexLoaderProtocol, CommandsNeedTheShellAndNoRunningCommand)
{
    CHexLoaderInstallation install;
    CHexLoaderProbe probe;
    // Without a connection the command is refused by its return value alone; no event is recorded
    // for it.
    EXPECT_EQ(probe.ProgramFlash(), 0);
    ASSERT_TRUE(probe.ReachShell());
    EXPECT_EQ(probe.ProgramFlash(), 1);
    EXPECT_EQ(probe.sent.back(), HexBytes{0x33});
    EXPECT_EQ(probe.GetTimeoutLength(), 15000u);
    EXPECT_EQ(probe.Reset(TRUE), 0);  // the programming runs
    probe.Feed({0x71, 0xB0});
    EXPECT_EQ(probe.events, (std::vector<std::string>{"connect 1", "program 1"}));
    // Accepted again because the answer 0x71, 0xB0 ended the programming. Unlike programming,
    // starting the debug version also ends the connection, so "connect 0" follows "debug 1".
    EXPECT_EQ(probe.RunDebugVersion(), 1);
    EXPECT_EQ(probe.sent.back(), (HexBytes{0xD0, 0x00, 0x00, 0x00}));
    probe.Feed({0x12, 0x34});  // the first byte counts, the rest of the piece goes
    EXPECT_EQ(probe.events, (std::vector<std::string>{"connect 1", "program 1", "debug 1", "connect 0"}));
}

TEST(HexLoaderProtocol, AResetKeepsOrClosesTheConnection)
{
    CHexLoaderInstallation install;
    for (const BOOL close : {FALSE, TRUE}) {
        CHexLoaderProbe probe;
        ASSERT_TRUE(probe.ReachShell());
        ASSERT_EQ(probe.Reset(close), 1);
        // The same byte goes out in both runs; `close` only decides what the protocol does with
        // its own connection once 0x98 arrives.
        EXPECT_EQ(probe.sent.back(), HexBytes{0xD1});
        probe.Feed({0x98});
        // The connection's event comes before the reset's own. When the connection is kept, it is
        // reported as a second "connect 1", so an owner that starts work on that event sees it
        // again after each such reset.
        if (close)
            EXPECT_EQ(probe.events, (std::vector<std::string>{"connect 1", "connect 0", "reset 1"}));
        else
            EXPECT_EQ(probe.events, (std::vector<std::string>{"connect 1", "connect 1", "reset 1"}));
        EXPECT_EQ(probe.GetState(), close ? CFlashProtocol::StateIdle : CFlashProtocol::StateConnected);
    }
}

TEST(HexLoaderProtocol, FactorySettingsSendTheirTelegramsOnTheModulesFirstData)
{
    CHexLoaderInstallation install;
    // Shortens the factory wait to 1500 ms, since the run with the silent module has to sit
    // through it.
    flashtest::CShortFlashTimeouts shortWaits;
    for (const bool moduleSpeaks : {true, false}) {
        CHexLoaderProbe probe;
        ASSERT_TRUE(probe.ReachShell());
        const size_t before = probe.sent.size();
        ASSERT_EQ(probe.FactorySettings(), 1);
        EXPECT_EQ(probe.sent.size(), before);  // nothing goes before the module speaks
        if (moduleSpeaks) {
            probe.Feed({0x84, 0x09, 0x00});  // its keep-alive, in one piece: the first byte counts
            // All 18 telegrams leave inside the one Feed call, with no pumping and no answer
            // between them.
            ASSERT_EQ(probe.sent.size(), before + 18);
            EXPECT_EQ(probe.GetTimeoutLength(), 500u);
            for (size_t i = 0; i < 18; ++i) {
                // A copy, because decoding works in place and would otherwise alter the record.
                // Only the first telegramLength bytes are compared; the third counts down from 127
                // for i = 0 to 110 for i = 17.
                HexBytes frame = probe.sent[before + i];
                const Devlink::DecodedFrame decoded = Devlink::DecodeFrame(frame);
                ASSERT_TRUE(decoded.good) << i;
                EXPECT_EQ(HexBytes(frame.begin(), frame.begin() + static_cast<std::ptrdiff_t>(decoded.telegramLength)),
                          (HexBytes{0x08, 0x66, static_cast<BYTE>(127 - i), 0xFF, 0x00}))
                    << i;
            }
        }
        // After the telegrams the module stays quiet and the command still ends in success, by its
        // 500 ms time-out. A module that never spoke gives "factory 0" and gets no telegram at
        // all.
        ASSERT_TRUE(kvtest::PumpUntil([&] { return probe.events.size() == 3; }));
        const std::string result = moduleSpeaks ? "factory 1" : "factory 0";
        EXPECT_EQ(probe.events, (std::vector<std::string>{"connect 1", result, "connect 0"}));
        EXPECT_EQ(probe.sent.size(), before + (moduleSpeaks ? 18 : 0));
    }
}

// A missing image is the installation's state (the images come with the module firmware): one
// warning naming the folder, no assertion and no box; an oversized one is a fault of the image.
TEST(HexLoaderProtocol, MissingOrOversizedLoaderImagesFailTheConnection)
{
    // The two shell rows fail at different steps. A missing image stops the chain before the first
    // loader, even if it is the last one needed, while an oversized one is noticed only when its
    // turn to be sent comes.
    const struct {
        const char* name;
        int missing;
        int oversized;
        const char* report;
        size_t boxes;
        const char* failure;
    } cases[] = {
        {"missing first level", 6000, 0, "loader images missing in ", 0, "SendLevel1 failed"},
        {"missing shell", 6005, 0, "loader images missing in ", 0, "SendLevel1 failed"},
        {"oversized first level", 0, 6000, "internal buffer too small!", 1, "SendLevel1 failed"},
        {"oversized shell", 0, 6005, "internal buffer too small!", 1, "SendShell failed"},
    };
    for (const auto& c : cases) {
        CHexLoaderInstallation install(c.missing, c.oversized);
        platform::DebugOutputCapture log;
        platform::ScopedMessageBoxAnswer boxes;
        CHexLoaderProbe probe;
        probe.Connect();
        probe.Feed({0xC5});
        // Only the oversized shell gets past the first loader. The other cases have already failed
        // inside Feed, and waiting for the later state would run into the bound.
        if (probe.GetState() == CFlashProtocol::StateLevel1Sent) {
            ASSERT_TRUE(kvtest::PumpUntil([&] { return probe.GetState() == CFlashProtocol::StateHexLoaderSent; }));
            probe.Feed({0xA0});
        }
        EXPECT_TRUE(log.Contains(c.report)) << c.name;
        if (c.missing != 0) {
            const std::vector<std::string> texts = log.Texts();
            EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const std::string& text) {
                return text.find("<Warning") != text.npos && text.find(c.report + install.ImageFolder()) != text.npos;
            })) << c.name;
            EXPECT_FALSE(log.Contains("ASSERT(")) << c.name;
        }
        EXPECT_EQ(boxes.Count(), c.boxes) << c.name;
        EXPECT_TRUE(log.Contains(c.failure)) << c.name;
        EXPECT_EQ(probe.events, std::vector<std::string>{"connect 0"}) << c.name;
        EXPECT_EQ(probe.GetState(), CFlashProtocol::StateIdle) << c.name;
    }
}

TEST(HexLoaderProtocol, ABlockKeptPendingGoesOnOnlyWhenTheSendResumes)
{
    CHexLoaderInstallation install;
    flashtest::CShortFlashTimeouts shortWaits;
    platform::DebugOutputCapture log;
    for (const bool resumes : {true, false}) {
        CHexLoaderProbe probe;
        ASSERT_TRUE(probe.ReachShell());
        const std::string path = flashtest::WriteHexFile(install.Dir(), "pending.hex", HexPairLines(2500));
        ASSERT_EQ(probe.TransferHexfile(path.c_str()), 1);
        const size_t before = probe.sent.size();
        // Set after the transfer command has gone out, so it is the first block that is held and
        // not the command byte.
        probe.keepNextPending = true;
        probe.Feed({0xA0});
        ASSERT_EQ(probe.sent.size(), before + 1);
        EXPECT_EQ(probe.GetTimeoutLength(), 177u);  // the block's own length is kept for the restart
        if (resumes) {
            probe.Resume();
            ASSERT_TRUE(kvtest::PumpUntil([&] { return probe.GetStep() == CFlashProtocol::StepTransferEnd; }));
            // The held block isn't sent again: the count rises only by the 1024 and 452 bytes
            // still to come. No transfer event is due yet, as the module hasn't confirmed the end.
            EXPECT_EQ(probe.sent.size(), before + 3);
            EXPECT_EQ(probe.events, std::vector<std::string>{"connect 1"});
        } else {
            // Without a resume the interruption runs into its own time-out, shortened to 1500 ms
            // above, and that ends the transfer and the connection.
            ASSERT_TRUE(kvtest::PumpUntil([&] { return probe.events.size() == 3; }));
            EXPECT_EQ(probe.events, (std::vector<std::string>{"connect 1", "transfer 0", "connect 0"}));
            EXPECT_EQ(probe.sent.size(), before + 1);
            EXPECT_TRUE(log.Contains("--> TransferHexfile failed - aborting connection"));
        }
    }
}

TEST(HexLoaderProtocol, ADebugVersionWithoutAnswerStillSucceeds)
{
    CHexLoaderInstallation install;
    CHexLoaderProbe probe;
    ASSERT_TRUE(probe.ReachShell());
    ASSERT_EQ(probe.RunDebugVersion(), 1);
    EXPECT_EQ(probe.GetTimeoutLength(), 200u);
    // No byte is fed after the command. When the 200 ms run out, the events are the same as for a
    // module that answered: success, then the end of the connection.
    ASSERT_TRUE(kvtest::PumpUntil([&] { return probe.events.size() == 3; }));
    EXPECT_EQ(probe.events, (std::vector<std::string>{"connect 1", "debug 1", "connect 0"}));
}
