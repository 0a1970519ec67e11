// The flashing library's frame codec: frame lengths, agreement with the device communication
// library's codec in both directions, and the decoder against a wrong CRC, an overlong frame
// and a stream cut at every byte.
#include "deviceconfiguration/dll/firmwareloader/FrameCodec.h"
#include "vqdll/devlink/core/FrameCodec.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

Bytes BootloaderFrame(const Bytes& payload)
{
    Bytes frame(Flash::kBootloaderFrameBufferSize);
    const DWORD length = Flash::EncodeBootloaderFrame(payload.data(), static_cast<DWORD>(payload.size()), frame.data());
    frame.resize(length);
    return frame;
}

Bytes Pattern(size_t count)
{
    Bytes bytes(count);
    for (size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<BYTE>((i * 37 + 11) & 0xFF);
    return bytes;
}

// Collects what a decoder hands on.
struct Collector {
    std::vector<Bytes> payloads;
    Flash::CFrameDecoder decoder{
        [this](const BYTE* payload, DWORD length) { payloads.emplace_back(payload, payload + length); }};

    DWORD Put(const Bytes& bytes) { return decoder.PutBytes(bytes.data(), static_cast<DWORD>(bytes.size())); }
};

}  // namespace

TEST(FlashFrameCodec, BootloaderFrameLengths)
{
    const Bytes small = BootloaderFrame({0x01, 0x00, 0x04, 0x00});
    ASSERT_EQ(small.size(), 10u);
    EXPECT_EQ(small[0], 0xA0);
    EXPECT_EQ(small[1], 0x00);
    EXPECT_EQ(small[2], 0x00);
    // Inside the frame only the first and the last byte carry bit 7.
    for (size_t i = 1; i + 1 < small.size(); ++i)
        EXPECT_EQ(small[i] & 0x80, 0) << i;
    EXPECT_EQ(small.back() & 0x80, 0x80);

    EXPECT_EQ(BootloaderFrame(Pattern(524)).size(), 605u);
    EXPECT_EQ(BootloaderFrame({}).size(), 6u);
}

TEST(FlashFrameCodec, BootloaderFrameRefusesWhatDoesNotFit)
{
    // 1750 payload bytes pack into 2004 bytes; 1790 would need 2048.
    Bytes frame(Flash::kBootloaderFrameBufferSize, 0x55);
    const Bytes fits = Pattern(1750);
    EXPECT_EQ(Flash::EncodeBootloaderFrame(fits.data(), 1750, frame.data()), 3u + Flash::PackedLength(1752));
    const Bytes tooLong = Pattern(1790);
    Bytes untouched(Flash::kBootloaderFrameBufferSize, 0x55);
    EXPECT_EQ(Flash::EncodeBootloaderFrame(tooLong.data(), 1790, untouched.data()), 0u);
    EXPECT_EQ(untouched, Bytes(Flash::kBootloaderFrameBufferSize, 0x55));
}

TEST(FlashFrameCodec, BootloaderFrameDecodesWithTheBusCodec)
{
    const Bytes payload = Pattern(524);
    Bytes frame = BootloaderFrame(payload);
    const Devlink::DecodedFrame decoded = Devlink::DecodeFrame(frame);
    ASSERT_TRUE(decoded.good);
    ASSERT_EQ(decoded.telegramLength, 3u + payload.size());
    EXPECT_EQ(frame[0], Flash::kBootloaderFrameCommand);
    EXPECT_EQ(Bytes(frame.begin() + 3, frame.begin() + 3 + 524), payload);
}

TEST(FlashFrameCodec, ShortTelegramAgreesWithTheBusCodec)
{
    const Bytes telegram = {0x08, 0x66, 0x7F, 0xFF, 0x00};
    BYTE buffer[Flash::kShortTelegramBufferSize] = {};
    std::copy(telegram.begin(), telegram.end(), buffer);
    DWORD count = static_cast<DWORD>(telegram.size());
    ASSERT_TRUE(Flash::EncodeShortTelegram(buffer, count));
    Bytes ours(buffer, buffer + count);

    // Ours decodes with the bus codec ...
    Bytes decodedByBus = ours;
    const Devlink::DecodedFrame decoded = Devlink::DecodeFrame(decodedByBus);
    ASSERT_TRUE(decoded.good);
    EXPECT_EQ(Bytes(decodedByBus.begin(), decodedByBus.begin() + static_cast<std::ptrdiff_t>(decoded.telegramLength)),
              telegram);

    // ... and the bus codec's frame is ours, which our decoder reads back.
    Bytes theirs(Devlink::kSendBufferSize);
    const int length = Devlink::EncodeFrame(telegram, theirs);
    ASSERT_GT(length, 0);
    theirs.resize(static_cast<size_t>(length));
    EXPECT_EQ(theirs, ours);
    Collector collector;
    EXPECT_EQ(collector.Put(theirs), 1u);
    ASSERT_EQ(collector.payloads.size(), 1u);
    EXPECT_EQ(collector.payloads[0], Bytes({0xFF, 0x00}));
}

TEST(FlashFrameCodec, ShortTelegramLimits)
{
    struct Case {
        DWORD count;
        bool accepted;
    } cases[] = {
        {0, false},
        {2, false},
        {3, true},
        // 32 bytes: 29 data + 2 CRC pack into 36 bytes; 35 bytes: 34 packed into 39 still fit;
        // 36 bytes: 35 packed into 40 do not.
        {32, true},
        {35, true},
        {36, false},
        {40, false},
        {41, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        BYTE buffer[Flash::kShortTelegramBufferSize] = {0x08, 0x66, 0x7F};
        DWORD count = c.count;
        EXPECT_EQ(Flash::EncodeShortTelegram(buffer, count), c.accepted);
        if (!c.accepted) {
            EXPECT_EQ(count, c.count);
        }
    }
    DWORD count = 5;
    EXPECT_FALSE(Flash::EncodeShortTelegram(nullptr, count));
}

TEST(FlashFrameCodec, DecoderDropsAWrongCrcSilently)
{
    const Bytes first = BootloaderFrame({0x02, 0x00, 0x14, 0x00, 0x00, 0x00, 0x00, 0x00});
    Bytes broken = BootloaderFrame({0x03, 0x00, 0x14, 0x00, 0x05, 0x00, 0x00, 0x00});
    broken[broken.size() - 2] ^= 0x01;  // a bit of the CRC
    const Bytes last = BootloaderFrame({0x07, 0x00, 0x04, 0x00});

    Collector collector;
    Bytes stream = first;
    stream.insert(stream.end(), broken.begin(), broken.end());
    stream.insert(stream.end(), last.begin(), last.end());
    EXPECT_EQ(collector.Put(stream), 2u);
    ASSERT_EQ(collector.payloads.size(), 2u);
    EXPECT_EQ(collector.payloads[0][0], 0x02);
    EXPECT_EQ(collector.payloads[1][0], 0x07);
}

TEST(FlashFrameCodec, DecoderDiscardsAnOverlongFrame)
{
    Collector collector;
    Bytes stream = {0xA0};
    stream.insert(stream.end(), 1200, 0x11);
    EXPECT_EQ(collector.Put(Bytes(stream.begin(), stream.begin() + 1176)), 0u);
    EXPECT_EQ(collector.decoder.GetWireCount(), 1176u);  // still collecting: 1176 wire bytes
    EXPECT_EQ(collector.Put(Bytes(stream.begin() + 1176, stream.end())), 0u);
    EXPECT_EQ(collector.decoder.GetWireCount(), 0u);  // given up at byte 1176
    // The next start byte begins a frame that decodes.
    EXPECT_EQ(collector.Put(BootloaderFrame({0x01, 0x00, 0x04, 0x00})), 1u);
    ASSERT_EQ(collector.payloads.size(), 1u);
    EXPECT_EQ(collector.payloads[0], Bytes({0x01, 0x00, 0x04, 0x00}));
}

TEST(FlashFrameCodec, DecoderTakesTheLongestFrame)
{
    // A frame of 1176 wire bytes is the longest the decoder takes: 1024 payload bytes and the
    // CRC pack into 1173 bytes behind the header, 1029 decoded bytes in all.
    const Bytes payload = Pattern(1024);
    const Bytes frame = BootloaderFrame(payload);
    ASSERT_EQ(frame.size(), 1176u);
    Collector collector;
    EXPECT_EQ(collector.Put(frame), 1u);
    ASSERT_EQ(collector.payloads.size(), 1u);
    EXPECT_EQ(collector.payloads[0], payload);
    const Bytes longer = BootloaderFrame(Pattern(1025));
    ASSERT_EQ(longer.size(), 1177u);
    EXPECT_EQ(collector.Put(longer), 0u);
}

TEST(FlashFrameCodec, DecoderFindsFramesInAStreamCutAtEveryByte)
{
    const std::vector<Bytes> payloads = {
        {0x01, 0x00, 0x1C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x81, 0xFF, 0x7F},
        Pattern(524),
        {},
        {0x07, 0x00, 0x04, 0x00},
    };
    Bytes stream = {0x33, 0x7F};  // noise before the first start byte
    for (const Bytes& payload : payloads) {
        const Bytes frame = BootloaderFrame(payload);
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    for (size_t cut = 0; cut <= stream.size(); ++cut) {
        SCOPED_TRACE(cut);
        Collector collector;
        const DWORD found = collector.Put(Bytes(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(cut))) +
                            collector.Put(Bytes(stream.begin() + static_cast<std::ptrdiff_t>(cut), stream.end()));
        ASSERT_EQ(found, payloads.size());
        ASSERT_EQ(collector.payloads, payloads);
    }
    // Byte by byte, too.
    Collector collector;
    DWORD found = 0;
    for (BYTE b : stream)
        found += collector.decoder.PutBytes(&b, 1);
    EXPECT_EQ(found, payloads.size());
    EXPECT_EQ(collector.payloads, payloads);
}

TEST(FlashFrameCodec, DecoderRestartsOnAStartByteInsideTheHeader)
{
    // A start byte at wire positions 1 to 4 or at a group lead starts the frame again.
    const Bytes frame = BootloaderFrame({0x09, 0x00, 0x08, 0x00});
    for (const Bytes& prefix : {Bytes{0xA0}, Bytes{0xA0, 0x00}, Bytes{0xA0, 0x00, 0x00, 0x01}}) {
        Collector collector;
        Bytes stream = prefix;
        stream.insert(stream.end(), frame.begin(), frame.end());
        EXPECT_EQ(collector.Put(stream), 1u);
    }
}
