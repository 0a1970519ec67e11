// The simulated module's bootstrap mode (SimHexLoader.h) as the firmware loader meets it: the
// stand-in loader images have their sizes and text form, the chain of loaders is answered by the
// behaviour's rows, an Intel HEX transfer becomes the module's image, and after a reset the bytes
// are bus frames again. The far end is a plain descriptor: a loopback TCP client or the slave of
// the module's pseudo-terminal.
#include "DevlinkTestSupport.h"
#include "HexLoaderLink.h"

#include "SimHexLoader.h"
#include "SimLoaderImages.h"
#include "SimModule.h"
#include "platform/testing/Wait.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace SimHexLoaderTests {

using namespace devlinktest;
using namespace simmodule;

namespace {

// A module in the bootstrap mode on a link of either kind, and the loader's end of it.
struct HexLoaderBench {
    explicit HexLoaderBench(EHexLoaderBehaviour behaviour, bool pty = false) : sim({{kModule, 1}})
    {
        auto mode = std::make_unique<CSimHexLoader>(
            behaviour, kModule, [this](const Bytes& bytes) { return sim.SendRaw(bytes); },
            [this](const Bytes& telegram) { return sim.SendTelegram(telegram); });
        loader = mode.get();
        sim.SetByteMode(std::move(mode));
        if (pty ? sim.OpenPty() : sim.ListenTcp())
            link = pty ? HexLoaderLink::Pty(sim.PtyPath()) : HexLoaderLink::Tcp(sim.Port());
    }

    // Sends the chain of loaders (with the EInit second level or not) up to the shell's answer.
    Bytes SendChain(bool eInit)
    {
        Bytes answers;
        const auto exchange = [&](const Bytes& bytes, size_t answerLength) {
            EXPECT_TRUE(link->Write(bytes));
            const Bytes got = link->Read(answerLength);
            answers.insert(answers.end(), got.begin(), got.end());
        };
        exchange({0x00}, 1);
        if (answers != Bytes{0xC5})
            return answers;
        EXPECT_TRUE(link->Write(StandInLoaderBytes(kLoaderLevel1)));
        EXPECT_TRUE(link->Write(StandInLoaderBytes(eInit ? kLoaderLevel2EInit : kLoaderLevel2)));
        exchange(StandInLoaderBytes(kLoaderHexLoader), 1);
        exchange(StandInLoaderBytes(kLoaderShell), 2);
        return answers;
    }

    static constexpr BYTE kModule = 7;
    CSimModule sim;
    CSimHexLoader* loader = nullptr;
    std::unique_ptr<HexLoaderLink> link;
};

}  // namespace

TEST(SimLoaderImages, HaveTheSizesAndTextFormOfTheRealOnes)
{
    const struct {
        int resource;
        size_t textLength;
        size_t bytes;
    } cases[] = {{6000, 64, 32}, {6002, 120, 60}, {6003, 120, 60}, {6004, 584, 292}, {6005, 2267, 1180}};
    for (const auto& c : cases) {
        const std::string text = StandInLoaderText(c.resource);
        EXPECT_EQ(text.size(), c.textLength) << c.resource;
        EXPECT_EQ(StandInLoaderBytes(c.resource).size(), c.bytes) << c.resource;
        const bool upperHex = std::all_of(text.begin(), text.end(), [](char ch) {
            return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F') || ch == ':' || ch == '\r' || ch == '\n';
        });
        EXPECT_TRUE(upperHex) << c.resource;
    }
    const std::string shell = StandInLoaderText(6005);
    EXPECT_EQ(std::count(shell.begin(), shell.end(), ':'), 31);
    EXPECT_EQ(std::count(shell.begin(), shell.end(), '\n'), 31);
    EXPECT_EQ(shell.substr(shell.size() - 13), ":00000001FF\r\n");
    EXPECT_NE(StandInLoaderBytes(6002), StandInLoaderBytes(6003));
    EXPECT_TRUE(StandInLoaderText(6001).empty());
}

TEST(SimHexLoader, AnswersTheChainOfLoadersByItsRows)
{
    const struct {
        const char* name;
        EHexLoaderBehaviour behaviour;
        bool pty;
        Bytes answers;
        EHexLoaderPhase phase;
    } cases[] = {
        {"normal over TCP", EHexLoaderBehaviour::kNormal, false, {0xC5, 0xA0, 0x70, 0xB0}, EHexLoaderPhase::kCommands},
        {"normal over a pty", EHexLoaderBehaviour::kNormal, true, {0xC5, 0xA0, 0x70, 0xB0}, EHexLoaderPhase::kCommands},
        {"shell answer in two pieces",
         EHexLoaderBehaviour::kShellInTwoPieces,
         false,
         {0xC5, 0xA0, 0x70, 0xB0},
         EHexLoaderPhase::kCommands},
        {"wrong identification", EHexLoaderBehaviour::kWrongIdentification, false, {0xC4}, EHexLoaderPhase::kIdentify},
    };
    for (const auto& c : cases) {
        HexLoaderBench bench(c.behaviour, c.pty);
        ASSERT_NE(bench.link, nullptr) << c.name;
        EXPECT_EQ(bench.SendChain(false), c.answers) << c.name;
        EXPECT_EQ(bench.loader->Phase(), c.phase) << c.name;
    }
}

TEST(SimHexLoader, KeepsTheLoadersItGotAndTellsTheSecondLevelsApart)
{
    for (const bool eInit : {false, true}) {
        HexLoaderBench bench(EHexLoaderBehaviour::kNormal);
        ASSERT_EQ(bench.SendChain(eInit), (Bytes{0xC5, 0xA0, 0x70, 0xB0}));
        const std::map<int, Bytes> loaders = bench.loader->LoadersReceived();
        for (const int resource :
             {kLoaderLevel1, eInit ? kLoaderLevel2EInit : kLoaderLevel2, kLoaderHexLoader, kLoaderShell}) {
            ASSERT_EQ(loaders.count(resource), 1u) << resource;
            EXPECT_EQ(loaders.at(resource), StandInLoaderBytes(resource)) << resource;
        }
        EXPECT_EQ(loaders.size(), 4u);
    }
}

// Silence is shown by the next request: the module has not moved on, so a second 0x00 of a
// module that answered would be taken as part of the first-level loader.
TEST(SimHexLoader, SilentModuleStaysWaitingForTheIdentificationRequest)
{
    HexLoaderBench bench(EHexLoaderBehaviour::kSilent);
    ASSERT_TRUE(bench.link->Write({0x00, 0x00, 0x00}));
    ASSERT_TRUE(bench.sim.WaitUntil([&] { return bench.loader->Phase() == EHexLoaderPhase::kIdentify; }, kBound));
    ASSERT_TRUE(bench.link->Write({'3'}));  // a shell command: answered only by a running shell
    // Bounded wait for an answer that must not come (200 ms: several times a loopback round trip).
    EXPECT_TRUE(bench.link->Read(1, 200ms).empty());
}

TEST(SimHexLoader, TakesAnIntelHexTransferIntoItsImage)
{
    HexLoaderBench bench(EHexLoaderBehaviour::kNormal);
    ASSERT_EQ(bench.SendChain(false), (Bytes{0xC5, 0xA0, 0x70, 0xB0}));
    ASSERT_TRUE(bench.link->Write({'2'}));
    ASSERT_EQ(bench.link->Read(1), Bytes{0xA0});
    // Two data records with a gap, a linear base of 0 on the way, and the end record.
    const std::string text = ":020000040000FA\r\n"
                             ":0400100001020304E2\r\n"
                             ":02001600AABB83\r\n"
                             ":00000001FF\r\n";
    ASSERT_TRUE(bench.link->Write(HexStream(text)));
    EXPECT_EQ(bench.link->Read(3), (Bytes{0x70, 0x70, 0xB0}));
    EXPECT_EQ(bench.loader->Image(), (Bytes{1, 2, 3, 4, 0xFF, 0xFF, 0xAA, 0xBB}));
    EXPECT_EQ(bench.loader->TransfersCompleted(), 1);
    EXPECT_EQ(bench.loader->Phase(), EHexLoaderPhase::kCommands);
    ASSERT_TRUE(bench.link->Write({'3'}));
    EXPECT_EQ(bench.link->Read(2), (Bytes{0x71, 0xB0}));
}

TEST(SimHexLoader, SaysNothingMoreAfterABadChecksum)
{
    HexLoaderBench bench(EHexLoaderBehaviour::kNormal, true);
    ASSERT_EQ(bench.SendChain(false), (Bytes{0xC5, 0xA0, 0x70, 0xB0}));
    ASSERT_TRUE(bench.link->Write({'2'}));
    ASSERT_EQ(bench.link->Read(1), Bytes{0xA0});
    ASSERT_TRUE(bench.link->Write(HexStream(":0400100001020304E3\r\n:00000001FF\r\n")));
    ASSERT_TRUE(bench.sim.WaitUntil([&] { return bench.loader->BadChecksums() == 1; }, kBound));
    EXPECT_EQ(bench.loader->Phase(), EHexLoaderPhase::kTransferFailed);
    EXPECT_EQ(bench.loader->TransfersCompleted(), 0);
    // Bounded wait for an answer that must not come (200 ms: several times a pty round trip).
    EXPECT_TRUE(bench.link->Read(1, 200ms).empty());
}

TEST(SimHexLoader, AfterAResetSendsAKeepAliveAndRecordsTelegrams)
{
    HexLoaderBench bench(EHexLoaderBehaviour::kNormal);
    ASSERT_EQ(bench.SendChain(false), (Bytes{0xC5, 0xA0, 0x70, 0xB0}));
    const Bytes keepAlive = Frame({4, HexLoaderBench::kModule, 0});
    ASSERT_TRUE(bench.link->Write({0xD1}));
    EXPECT_EQ(bench.link->Read(1 + keepAlive.size()), Join({{0x98}, keepAlive}));
    EXPECT_EQ(bench.loader->Phase(), EHexLoaderPhase::kFirmware);
    Bytes telegrams;
    for (BYTE destination = 127; destination >= 110; --destination) {
        const Bytes frame = Frame({0x08, 0x66, destination, 0xFF, 0x00});
        telegrams.insert(telegrams.end(), frame.begin(), frame.end());
    }
    ASSERT_TRUE(bench.link->Write(telegrams));
    ASSERT_TRUE(bench.sim.WaitUntil([&] { return bench.sim.Received().size() == 18; }, kBound));
    EXPECT_EQ(bench.sim.Received().front(), (Bytes{0x08, 0x66, 127, 0xFF, 0x00}));
    EXPECT_EQ(bench.sim.Received().back(), (Bytes{0x08, 0x66, 110, 0xFF, 0x00}));
}

TEST(SimHexLoader, ImageDigestIsTheSha256OfItsBytes)
{
    EXPECT_EQ(Sha256Hex({}), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256Hex({'a', 'b', 'c'}), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace SimHexLoaderTests
