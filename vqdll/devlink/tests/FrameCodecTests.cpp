// The frame coder: the example frames byte for byte both ways, the CRC, the packing and the
// size limits of sending.
#include "DevlinkTestSupport.h"

#include "vqdll/devlink/core/BasicIO.h"
#include "vqdll/devlink/core/FrameCodec.h"

#include <gtest/gtest.h>

#include <random>
#include <span>
#include <string>
#include <vector>

namespace FrameCodecTests {

using namespace devlinktest;
using namespace Devlink;

namespace {

struct Example {
    Bytes telegram;
    uint16_t crc;
    Bytes frame;
};

const Example kExamples[] = {
    // keep-alive from 100 to 0
    {{0x04, 0x64, 0x00}, 0x1B2E, {0x84, 0x64, 0x00, 0x00, 0x1B, 0xAE}},
    // module-state query to 5
    {{0x08, 0x64, 0x05}, 0x3EEA, {0x88, 0x64, 0x05, 0x02, 0x3E, 0xEA}},
    {{0x11, 0x64, 0x05, 0x08}, 0x5445, {0x91, 0x64, 0x05, 0x00, 0x08, 0x54, 0xC5}},
    // data bytes with bit 7 set, two groups
    {{0x1C, 0x64, 0x03, 0x80, 0xFF, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07},
     0x2245,
     {0x9C, 0x64, 0x03, 0x03, 0x00, 0x7F, 0x01, 0x02, 0x03, 0x04, 0x05, 0x00, 0x06, 0x07, 0x22, 0xC5}},
};

// CRC-16 bit by bit, most significant bit first: the yardstick for the table.
uint16_t BitwiseCrc(const Bytes& bytes)
{
    uint16_t crc = 0;
    for (const BYTE b : bytes) {
        crc = static_cast<uint16_t>(crc ^ (b << 8));
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
    }
    return crc;
}

// Unpacking byte by byte in place, end mark first: the yardstick for the word-wise forms.
Bytes BytewiseUnpack(Bytes buffer, size_t count, int& written)
{
    buffer[count - 1] = static_cast<BYTE>(buffer[count - 1] & 0x7F);
    size_t read = 0;
    size_t out = 0;
    while (read < count) {
        const BYTE collector = buffer[read++];
        for (unsigned k = 0; k < 7 && read < count; ++k) {
            const BYTE low = static_cast<BYTE>(buffer[read++] & 0x7F);
            buffer[out++] = static_cast<BYTE>(low | (((collector >> k) & 1u) << 7));
        }
    }
    written = static_cast<int>(out);
    return buffer;
}

// A channel with nothing to send on: gives access to the coder and its send buffer.
class CoderChannel : public CBasicIO {
public:
    CoderChannel() : CBasicIO(0) {}
    BOOL IsConnected() override { return FALSE; }
    int SendRawData(const BYTE*, int) override { return 0; }
    int SendData(BYTE, BYTE, BYTE, const BYTE*, int) override { return 0; }
};

}  // namespace

TEST(FrameCodec, ExampleFramesByteForByte)
{
    for (const Example& example : kExamples) {
        SCOPED_TRACE(testing::PrintToString(example.telegram));
        EXPECT_EQ(ComputeCrc(example.telegram), example.crc);
        EXPECT_EQ(Frame(example.telegram), example.frame);

        Bytes frame = example.frame;
        const DecodedFrame decoded = DecodeFrame(frame);
        ASSERT_TRUE(decoded.good);
        ASSERT_EQ(decoded.telegramLength, example.telegram.size());
        EXPECT_EQ(Bytes(frame.begin(), frame.begin() + static_cast<long>(decoded.telegramLength)), example.telegram);
        // The CRC follows the telegram, high byte first.
        EXPECT_EQ(frame[decoded.telegramLength], example.crc >> 8);
        EXPECT_EQ(frame[decoded.telegramLength + 1], example.crc & 0xFF);
    }
}

TEST(FrameCodec, CrcIsXmodemAndChecksToZeroOverItsOwnValue)
{
    const std::string digits = "123456789";
    EXPECT_EQ(ComputeCrc(Bytes(digits.begin(), digits.end())), 0x31C3);
    EXPECT_EQ(ComputeCrc({}), 0);
    for (int b = 0; b < 256; ++b)
        ASSERT_EQ(kCrcTable[b], BitwiseCrc({static_cast<BYTE>(b)})) << b;
    for (const Example& example : kExamples) {
        Bytes withCrc = example.telegram;
        withCrc.push_back(static_cast<BYTE>(example.crc >> 8));
        withCrc.push_back(static_cast<BYTE>(example.crc & 0xFF));
        EXPECT_EQ(ComputeCrc(withCrc), 0);
    }
}

TEST(FrameCodec, CrcOfEveryLengthMatchesTheBitwiseCrc)
{
    std::mt19937 random(3);
    for (size_t length = 0; length <= 300; ++length) {
        Bytes bytes(length);
        for (BYTE& b : bytes)
            b = static_cast<BYTE>(random());
        ASSERT_EQ(ComputeCrc(bytes), BitwiseCrc(bytes)) << length;
    }
}

// Any bytes, marked or not, of every length up to five groups and a few long ones: unpacking
// in place and decoding into another buffer leave every byte as unpacking byte by byte does.
TEST(FrameCodec, UnpackingAndDecodingLeaveEveryByteAsTheBytewiseForm)
{
    std::mt19937 random(5);
    std::vector<size_t> lengths;
    for (size_t length = 0; length <= 48; ++length)
        lengths.push_back(length);
    for (const size_t length : {255u, 256u, 257u, 1176u})
        lengths.push_back(length);
    for (const size_t length : lengths) {
        for (int round = 0; round < 20; ++round) {
            SCOPED_TRACE(testing::Message() << "length " << length << ", round " << round);
            Bytes received(length);
            for (BYTE& b : received)
                b = static_cast<BYTE>(random());
            if (round % 2 == 1 && length >= kMinFrameSize) {
                // A well-formed frame of this length, where there is one.
                for (BYTE& b : received)
                    b &= 0x7F;
                received.front() |= 0x80;
                received.back() |= 0x80;
            }
            if (length >= 3) {
                Bytes inPlace = received;
                int expectedLength = 0;
                const Bytes expected = BytewiseUnpack(received, length, expectedLength);
                ASSERT_EQ(Unpack7Bit(inPlace, length), expectedLength);
                ASSERT_EQ(inPlace, expected);
            }
            Bytes inPlace = received;
            const DecodedFrame decodedInPlace = DecodeFrame(inPlace);
            Bytes into(length + 8, 0xA5);
            const DecodedFrame decodedInto = DecodeFrame(std::span<const BYTE>(received), into.data());
            ASSERT_EQ(Bytes(into.begin(), into.begin() + static_cast<long>(length)), inPlace);
            ASSERT_EQ(Bytes(into.begin() + static_cast<long>(length), into.end()), Bytes(8, 0xA5));
            EXPECT_EQ(decodedInto.good, decodedInPlace.good);
            EXPECT_EQ(decodedInto.unpackedLength, decodedInPlace.unpackedLength);
            EXPECT_EQ(decodedInto.telegramLength, decodedInPlace.telegramLength);
            if (length >= kMinFrameSize) {
                Bytes header(received.begin(), received.begin() + 3);
                header[0] &= 0x7F;
                int unpackedLength = 0;
                const Bytes unpacked =
                    BytewiseUnpack(Bytes(received.begin() + 3, received.end()), length - 3, unpackedLength);
                EXPECT_EQ(decodedInPlace.unpackedLength, unpackedLength);
                header.insert(header.end(), unpacked.begin(), unpacked.end());
                EXPECT_EQ(inPlace, header);
                Bytes checked(header.begin(), header.begin() + 3 + unpackedLength);
                EXPECT_EQ(decodedInPlace.good, BitwiseCrc(checked) == 0);
            }
        }
    }
}

TEST(FrameCodec, AFullGroupEndsTheFrameWithoutAnEmptyGroup)
{
    // 5 data bytes + CRC = 7 bytes: one collector, seven bytes, the last one marked.
    const Bytes frame = Frame({0x1D, 0x64, 0x07, 0x81, 0x02, 0x83, 0x04, 0x85});
    ASSERT_EQ(frame.size(), 3u + 8u);
    EXPECT_TRUE(frame.back() & 0x80);
    for (size_t i = 1; i + 1 < frame.size(); ++i)
        EXPECT_FALSE(frame[i] & 0x80) << i;  // only the first and the last byte are marked
}

TEST(FrameCodec, EveryTelegramLengthRoundTrips)
{
    std::mt19937 random(7);
    for (size_t dataLength = 0; dataLength <= 1024; ++dataLength) {
        Bytes telegram(3 + dataLength);
        for (BYTE& b : telegram)
            b = static_cast<BYTE>(random());
        telegram[0] &= 0x7F;
        telegram[1] &= 0x7F;
        telegram[2] &= 0x7F;
        Bytes frame = Frame(telegram);
        ASSERT_EQ(frame.size(), FrameLength(dataLength));
        const DecodedFrame decoded = DecodeFrame(frame);
        ASSERT_TRUE(decoded.good) << dataLength;
        ASSERT_EQ(Bytes(frame.begin(), frame.begin() + static_cast<long>(decoded.telegramLength)), telegram);
    }
}

TEST(FrameCodec, PackAndUnpackLimits)
{
    Bytes buffer(PackedLength(1181) + 8, 0x55);
    const Bytes before = buffer;
    EXPECT_EQ(Pack7Bit(buffer, 1181), -1);
    EXPECT_EQ(buffer, before);
    EXPECT_EQ(Pack7Bit(buffer, 0), -1);
    EXPECT_EQ(Pack7Bit(buffer, 1180), static_cast<int>(PackedLength(1180)));
    Bytes small(10, 0x01);
    EXPECT_EQ(Pack7Bit(small, 10), -1);  // 10 bytes need 12 packed
    Bytes two = {0x01, 0x81};
    EXPECT_EQ(Unpack7Bit(two, 2), -1);
    EXPECT_EQ(two, (Bytes{0x01, 0x81}));
    // The channel's forms take pointers; a CRC of no bytes is 0 (no byte is read).
    EXPECT_EQ(CBasicIO::ComputeCrc(nullptr, 0), 0);
    EXPECT_EQ(CBasicIO::Unpack7Bit(two.data(), 2), -1);
}

TEST(FrameCodec, SendLimitsOfTheChannels)
{
    CoderChannel channel;
    const Bytes data(1200, 0x11);
    struct Case {
        const char* what;
        int dataLength;
        int frameLength;  // 0: refused
    };
    const Case dataCases[] = {
        {"no data", 0, 6},
        {"largest frame that fits", 1027, 1179},
        {"frame of 1181 bytes", 1028, 0},
        {"1176 data bytes", 1176, 0},
    };
    for (const Case& c : dataCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(channel.BuildDataFrame(0x1C, 100, 5, data.data(), c.dataLength), c.frameLength);
    }
    const Case rawCases[] = {
        {"2 bytes", 2 - 3, 0},
        {"3 bytes", 0, 6},
        {"1030 bytes", 1027, 1179},
        {"1179 bytes", 1176, 0},
    };
    Bytes telegram(1200, 0x22);
    for (const Case& c : rawCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(channel.BuildRawFrame(telegram.data(), 3 + c.dataLength), c.frameLength);
    }
    // What was built is the frame of the telegram.
    ASSERT_EQ(channel.BuildDataFrame(0x04, 0x64, 0x00, nullptr, 0), 6);
    EXPECT_EQ(Bytes(channel.SendBuffer(), channel.SendBuffer() + 6), kExamples[0].frame);
}

}  // namespace FrameCodecTests
