// The receive state machine of a channel: frames found in the byte stream however it is cut,
// odd input, and delivery to message-only windows on a worker thread.
#include "ReceiveTestFixture.h"

#include "vqdll/devlink/core/FrameCodec.h"

#include <random>
#include <thread>

namespace FrameReceiverTests {

using namespace devlinktest;
using namespace Devlink;

namespace {

// Telegrams are command, source address, destination address, then data, without a CRC. The
// command stays below 0x80 because Frame sets bit 7 of the first byte as the start mark.
const Bytes kKeepAlive = {0x04, 0x64, 0x00};
const Bytes kStateQuery = {0x08, 0x64, 0x05};
const Bytes kConfiguration = {0x11, 0x64, 0x05, 0x08};
// 0x80 and 0xFF have bit 7 set, so their top bits must travel in the collector byte. The 9 data
// bytes and 2 CRC bytes fill one group of seven and part of a second, which makes a 16-byte frame.
const Bytes kDataBlock = {0x1C, 0x64, 0x03, 0x80, 0xFF, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07};

std::vector<Bytes> Telegrams(const std::vector<Received>& messages)
{
    std::vector<Bytes> telegrams;
    for (const Received& r : messages)
        telegrams.push_back(r.Telegram());
    return telegrams;
}

}  // namespace

// Sends four telegrams in one chunk and checks how the command picks the window message: 0x04 and
// 0x08 come as module state, 0x11 as a set, 0x1C as data.
TEST_F(ReceiveTest, DeliversEachTelegramWithItsMessageSlotAndLength)
{
    auto receiver = Receiver(kAllTelegrams);
    pool->SetFreeze(1);
    EXPECT_TRUE(Feed(Join({Frame(kKeepAlive), Frame(kStateQuery), Frame(kConfiguration), Frame(kDataBlock)})));
    ASSERT_TRUE(receiver->WaitForCount(4));
    const std::vector<Received> got = receiver->Messages();
    const struct {
        UINT message;
        const Bytes* telegram;
    } expected[] = {
        {WM_MODULESTATE, &kKeepAlive},
        {WM_MODULESTATE, &kStateQuery},
        {WM_MODULESET, &kConfiguration},
        {WM_MODULEDATA, &kDataBlock},
    };
    // Must hold before the loop, which uses the index of `got` on the four-entry table as well.
    ASSERT_EQ(got.size(), 4u);
    for (size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].message, expected[i].message);
        // lParam counts three bytes ahead of the telegram too: the keep-alive has no data and
        // gives 6, the data block with 9 data bytes gives 15.
        EXPECT_EQ(got[i].lParam, static_cast<LPARAM>(expected[i].telegram->size() + 3));  // n + 6
        EXPECT_EQ(got[i].Telegram(), *expected[i].telegram);
        EXPECT_EQ(got[i].fromWParam[kMessageFreezeOffset], 1);
        EXPECT_GE(got[i].slot, 0);
        EXPECT_LT(got[i].slot, kSlotCount);
    }
    // Next fit: consecutive frames take consecutive slots, starting at slot 0.
    EXPECT_EQ(got[0].slot, 0);
    EXPECT_EQ(got[1].slot, 1);
    EXPECT_EQ(channel0.keepAlives.load(), 1);
    EXPECT_EQ(pool->Stats().telegramsDelivered, 4u);
}

// Splits a 29-byte stream (6 + 16 + 7) at each position, so the receiver has to carry its state
// from one Feed call to the next, inside headers, groups and CRCs alike.
TEST_F(ReceiveTest, AStreamCutAnywhereGivesTheSameTelegrams)
{
    auto receiver = Receiver(kAllTelegrams);
    const Bytes stream = Join({Frame(kKeepAlive), Frame(kDataBlock), Frame(kConfiguration)});
    const std::vector<Bytes> expected = {kKeepAlive, kDataBlock, kConfiguration};
    size_t delivered = 0;
    // Both ends are included: cut 0 and cut 29 make one of the two chunks empty, and an empty
    // chunk must count as a success.
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        SCOPED_TRACE(cut);
        EXPECT_TRUE(Feed(Bytes(stream.begin(), stream.begin() + static_cast<long>(cut))));
        EXPECT_TRUE(Feed(Bytes(stream.begin() + static_cast<long>(cut), stream.end())));
        // The recorder is never cleared, so the awaited count is a running total: 30 cuts of 3
        // telegrams, then 3 more from the bytewise pass, 93 in all.
        delivered += expected.size();
        ASSERT_TRUE(receiver->WaitForCount(delivered));
    }
    // One byte at a time.
    for (const BYTE b : stream)
        EXPECT_TRUE(Feed(Bytes{b}));
    delivered += expected.size();
    ASSERT_TRUE(receiver->WaitForCount(delivered));
    const std::vector<Bytes> telegrams = Telegrams(receiver->Messages());
    ASSERT_EQ(telegrams.size(), delivered);
    for (size_t i = 0; i < telegrams.size(); ++i)
        ASSERT_EQ(telegrams[i], expected[i % expected.size()]) << i;
}

TEST_F(ReceiveTest, GarbageAndABadCrcBetweenGoodFramesCostOnlyTheBadFrame)
{
    auto receiver = Receiver(kAllTelegrams);
    Bytes damaged = Frame(kConfiguration);
    // Turns the data byte 0x08 into 0x09. Bit 7 stays clear, so the frame still ends at the same
    // byte and only its CRC check fails.
    damaged[4] ^= 0x01;  // one data bit
    // Each value is below 0x80, so none can pass for a start byte. Between frames such bytes are
    // skipped and do not count as CRC errors.
    const Bytes noise = {0x00, 0x13, 0x7F, 0x42};
    const Bytes stream = Join({noise, Frame(kStateQuery), noise, damaged, Frame(kDataBlock), noise});
    EXPECT_FALSE(Feed(stream));  // a frame of this chunk failed its check
    ASSERT_TRUE(receiver->WaitForCount(2));
    EXPECT_EQ(Telegrams(receiver->Messages()), (std::vector<Bytes>{kStateQuery, kDataBlock}));
    EXPECT_EQ(pool->Stats().crcErrors, 1u);
    // Frames too short to hold a CRC are errors too.
    EXPECT_FALSE(Feed({0x84, 0x64, 0x00, 0x81}));
    // The smallest frame has 6 bytes: three of header, a collector and two of CRC. These two have
    // 4 and 5 bytes, so they raise the error count from 1 to 3, and the next good frame must still
    // get through.
    EXPECT_FALSE(Feed({0x84, 0x64, 0x00, 0x01, 0x81}));
    EXPECT_EQ(pool->Stats().crcErrors, 3u);
    EXPECT_TRUE(Feed(Frame(kKeepAlive)));
    ASSERT_TRUE(receiver->WaitForCount(3));
}

// A start byte this early drops the stored bytes without an error, so Feed still returns true and
// only the command 6 telegrams arrive.
TEST_F(ReceiveTest, AStartByteAfterOneOrTwoBytesStartsTheFrameAgain)
{
    auto receiver = Receiver(kAllTelegrams);
    const Bytes command6 = {0x06, 0x64, 0x05, 0x01};
    // 85 64 86 ...: the second start byte after two stored bytes restarts with command 6.
    EXPECT_TRUE(Feed(Join({{0x85, 0x64}, Frame(command6)})));
    EXPECT_TRUE(Feed(Join({{0x85}, Frame(command6)})));
    ASSERT_TRUE(receiver->WaitForCount(2));
    EXPECT_EQ(Telegrams(receiver->Messages()), (std::vector<Bytes>{command6, command6}));
    EXPECT_EQ(receiver->Messages()[0].message, static_cast<UINT>(WM_MODULEOTHER));
}

TEST_F(ReceiveTest, FrameLengthLimit)
{
    auto receiver = Receiver(kAllTelegrams);
    // The largest frame: 1176 bytes, 1024 data bytes, lParam 1030.
    Bytes largest = {0x1D, 0x64, 0x05};
    // The values wrap around at 256 and many have bit 7 set. With the CRC there are 1026 bytes to
    // pack, which need 147 collectors: 3 + 1026 + 147 = 1176.
    for (int i = 0; i < 1024; ++i)
        largest.push_back(static_cast<BYTE>(i * 7));
    const Bytes frame = Frame(largest);
    ASSERT_EQ(frame.size(), kMaxReceivedFrame);
    EXPECT_TRUE(Feed(frame));
    ASSERT_TRUE(receiver->WaitForCount(1));
    EXPECT_EQ(receiver->Messages()[0].lParam, 1030);
    EXPECT_EQ(receiver->Messages()[0].Telegram(), largest);

    // 1176 bytes without an end: the next byte, even a start byte, goes with the frame; the
    // start byte after it opens a new frame.
    Bytes overlong = {0x9D};
    overlong.resize(kMaxReceivedFrame, 0x11);
    const Bytes stream = Join({overlong, {0x84}, Frame(kKeepAlive)});
    // Running over the length limit is counted in overlongFrames and is not a failed check, so the
    // result is still true.
    EXPECT_TRUE(Feed(stream));
    ASSERT_TRUE(receiver->WaitForCount(2));
    EXPECT_EQ(receiver->Messages()[1].Telegram(), kKeepAlive);
    EXPECT_EQ(pool->Stats().overlongFrames, 1u);
}

// A frame that lies whole in one chunk is decoded from the chunk into its slot; one that comes
// byte by byte is stored first and decoded there. Both leave the slot's frame bytes alike.
TEST_F(ReceiveTest, AFrameInOneChunkLeavesItsSlotAsOneStoredByteByByte)
{
    // The window keeps its slots here, because the test reads the slot memory after the messages
    // have come. A slot given back could be taken by a later frame and overwritten.
    auto receiver = Receiver(kAllTelegrams, kAllAddresses, false);
    std::mt19937 random(9);
    std::vector<Bytes> frames;
    // The lengths lie around full groups of seven, counting the two CRC bytes: 5, 12 and 61 data
    // bytes fill exactly 1, 2 and 9 groups. 0 and 1024 are the two ends of the range.
    for (size_t dataLength : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 12u, 13u, 14u, 20u, 61u, 62u, 63u, 255u, 1024u}) {
        Bytes telegram(3 + dataLength);
        for (BYTE& b : telegram)
            b = static_cast<BYTE>(random());
        telegram[0] = 0x1C;
        // Addresses travel unpacked in the header, where a set bit 7 would be taken for a mark.
        telegram[1] &= 0x7F;
        telegram[2] &= 0x7F;
        frames.push_back(Frame(telegram));
    }
    // All frames go in whole first and then bytewise in the same order, so message i and message
    // frames.size() + i belong to the same frame.
    for (const Bytes& frame : frames)
        EXPECT_TRUE(Feed(frame));
    for (const Bytes& frame : frames) {
        for (const BYTE b : frame)
            EXPECT_TRUE(Feed(Bytes{b}));
    }
    ASSERT_TRUE(receiver->WaitForCount(2 * frames.size()));
    const std::vector<Received> got = receiver->Messages();
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        const BYTE* whole = pool->Slot(got[i].slot);
        const BYTE* bytewise = pool->Slot(got[frames.size() + i].slot);
        const size_t length = frames[i].size();
        // Compares from the freeze byte over the full packed length, so the CRC and the bytes left
        // behind the shorter decoded telegram must match too.
        EXPECT_EQ(Bytes(whole + kSlotFreezeOffset, whole + kSlotFrameOffset + length),
                  Bytes(bytewise + kSlotFreezeOffset, bytewise + kSlotFrameOffset + length));
        EXPECT_EQ(got[i].Telegram(), got[frames.size() + i].Telegram());
    }
    receiver->FreeHeld();
}

TEST_F(ReceiveTest, RawReceiversGetTheFrameAsItArrivedAlsoWhenItFailsItsCheck)
{
    auto raw = Receiver(kNotifyRawData);
    auto telegrams = Receiver(kAllTelegrams);
    Bytes damaged = Frame(kConfiguration);
    // Changes the first CRC byte from 0x54 to 0x55 and leaves the marks alone, so the frame is
    // complete but fails its check.
    damaged[5] ^= 0x01;
    const Bytes good = Frame(kDataBlock);
    EXPECT_FALSE(Feed(Join({good, damaged})));
    ASSERT_TRUE(raw->WaitForCount(2));
    ASSERT_TRUE(telegrams->WaitForCount(1));
    const std::vector<Received> rawMessages = raw->Messages();
    ASSERT_EQ(rawMessages.size(), 2u);
    for (const auto& [message, frame] : {std::pair{rawMessages[0], good}, std::pair{rawMessages[1], damaged}}) {
        EXPECT_EQ(message.message, static_cast<UINT>(WM_MODULERAWDATA));
        // For raw messages the length is that of the packed frame: 16 + 3 = 19 for the data block,
        // 7 + 3 = 10 for the damaged one.
        EXPECT_EQ(message.lParam, static_cast<LPARAM>(frame.size() + 3));
        EXPECT_EQ(message.Telegram(), frame);  // start byte and end mark untouched
    }
    // The telegram was decoded in a slot of its own.
    const Received telegram = telegrams->Messages()[0];
    EXPECT_EQ(telegram.Telegram(), kDataBlock);
    // Decoding rewrites the frame's bytes, so a shared slot would spoil what the raw receiver
    // reads.
    EXPECT_NE(telegram.slot, rawMessages[0].slot);
}

TEST_F(ReceiveTest, KeepAliveHookRunsBeforeTheTelegramIsDelivered)
{
    auto receiver = Receiver(kNotifyModuleState);
    // A value the count cannot reach with two telegrams, so a hook that never ran shows up in the
    // check below.
    uint64_t deliveredAtHook = 99;
    channel0.onKeepAlive = [&] { deliveredAtHook = pool->Stats().telegramsDelivered; };
    EXPECT_TRUE(Feed(Join({Frame(kStateQuery), Frame(kKeepAlive)})));
    ASSERT_TRUE(receiver->WaitForCount(2));
    EXPECT_EQ(channel0.keepAlives.load(), 1);
    // 2 would mean that the keep-alive had been delivered before its hook ran.
    EXPECT_EQ(deliveredAtHook, 1u);  // the state query only
    EXPECT_EQ(receiver->Messages()[1].message, static_cast<UINT>(WM_MODULESTATE));
}

TEST_F(ReceiveTest, ModuleAddressTableFollowsTheChannelOfTheLastGoodTelegram)
{
    auto receiver = Receiver(kAllTelegrams);
    EXPECT_EQ(pool->ChannelOf(5), -1);
    EXPECT_TRUE(Feed(Frame(kStateQuery), channel0));  // source 0x64
    // The addresses are swapped against the state query, so 5 is now the source and is entered for
    // channel 1.
    EXPECT_TRUE(Feed(Frame({0x08, 0x05, 0x64}), channel1));
    ASSERT_TRUE(receiver->WaitForCount(2));
    EXPECT_EQ(pool->ChannelOf(0x64), 0);
    EXPECT_EQ(pool->ChannelOf(5), 1);
    EXPECT_EQ(pool->GetChannelInfo()[5], 1);
    // Clears only the entries that point to channel 1; address 0x64 stays with channel 0.
    pool->ForgetChannel(1);
    EXPECT_EQ(pool->ChannelOf(5), -1);
    EXPECT_EQ(pool->ChannelOf(0x64), 0);
}

TEST_F(ReceiveTest, TwoChannelsOnTheirOwnThreadsShareThePool)
{
    constexpr int kFramesPerChannel = 1500;  // both together fit the pool even if nothing were freed
    auto receiver = Receiver(kAllTelegrams);
    auto feedChannel = [&](TestChannel& channel, BYTE source) {
        Bytes stream;
        for (int i = 0; i < 50; ++i) {
            const Bytes frame = Frame({0x1C, source, 0x64, static_cast<BYTE>(i), 0x80});
            stream.insert(stream.end(), frame.begin(), frame.end());
        }
        // 30 rounds of the 50-frame stream make the 1500 frames of a channel.
        for (int sent = 0; sent < kFramesPerChannel; sent += 50)
            EXPECT_TRUE(Feed(stream, channel));
    };
    std::thread first([&] { feedChannel(channel0, 0x05); });
    std::thread second([&] { feedChannel(channel1, 0x06); });
    // Both threads use locals of this test by reference, so they must end before the results are
    // read and the locals go away.
    first.join();
    second.join();
    ASSERT_TRUE(receiver->WaitForCount(2 * kFramesPerChannel));
    int fromFive = 0;
    for (const Received& r : receiver->Messages()) {
        // Two data bytes make a 5-byte telegram, plus the three bytes ahead of it. The check also
        // guards the index into the telegram below.
        ASSERT_EQ(r.fromWParam.size(), 8u);
        fromFive += r.Telegram()[1] == 0x05;
    }
    EXPECT_EQ(fromFive, kFramesPerChannel);
    EXPECT_EQ(pool->ChannelOf(5), 0);
    EXPECT_EQ(pool->ChannelOf(6), 1);
}

}  // namespace FrameReceiverTests
