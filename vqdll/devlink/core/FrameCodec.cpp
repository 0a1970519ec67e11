#include "vqdll/devlink/core/FrameCodec.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace Devlink {

namespace {

// Tables for eight bytes per step: entry x of table k is the CRC of byte x followed by k zero
// bytes (table 0 is kCrcTable). The CRC is linear, so eight bytes b0..b7 on a running CRC
// (h, l) give T7[h ^ b0] ^ T6[l ^ b1] ^ T5[b2] ^ ... ^ T0[b7]: eight independent lookups
// instead of a chain of eight.
using SliceTables = std::array<CrcTable, 8>;

constexpr SliceTables BuildSliceTables()
{
    SliceTables tables{};
    tables[0] = kCrcTable;
    for (size_t k = 1; k < tables.size(); ++k) {
        for (size_t x = 0; x < 256; ++x) {
            const uint16_t previous = tables[k - 1][x];
            tables[k][x] = static_cast<uint16_t>((previous << 8) ^ kCrcTable[previous >> 8]);
        }
    }
    return tables;
}

constexpr SliceTables kSliceTables = BuildSliceTables();

uint16_t CrcStep(uint16_t crc, BYTE b)
{
    return static_cast<uint16_t>((crc << 8) ^ kCrcTable[static_cast<BYTE>(b ^ (crc >> 8))]);
}

}  // namespace

uint16_t ComputeCrc(std::span<const BYTE> bytes)
{
    uint16_t crc = 0;
    const BYTE* p = bytes.data();
    size_t left = bytes.size();
    const SliceTables& t = kSliceTables;
    for (; left >= 8; left -= 8, p += 8) {
        crc = static_cast<uint16_t>(t[7][static_cast<BYTE>((crc >> 8) ^ p[0])] ^ t[6][static_cast<BYTE>(crc ^ p[1])] ^
                                    t[5][p[2]] ^ t[4][p[3]] ^ t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]]);
    }
    if (left >= 4) {
        crc = static_cast<uint16_t>(t[3][static_cast<BYTE>((crc >> 8) ^ p[0])] ^ t[2][static_cast<BYTE>(crc ^ p[1])] ^
                                    t[1][p[2]] ^ t[0][p[3]]);
        left -= 4;
        p += 4;
    }
    for (; left > 0; --left, ++p)
        crc = CrcStep(crc, *p);
    return crc;
}

int Pack7Bit(std::span<BYTE> buffer, size_t count)
{
    if (count == 0 || count > kMaxPackInput)
        return -1;
    const size_t packed = PackedLength(count);
    if (buffer.size() < packed)
        return -1;
    // Group g (input bytes 7g..7g+6) goes to 8g (collector) and 8g+1..: every output position
    // lies at or behind its input, so going backwards never overwrites unread input.
    const size_t groups = (count + 6) / 7;
    for (size_t g = groups; g-- > 0;) {
        const size_t first = 7 * g;
        const size_t length = std::min<size_t>(7, count - first);
        BYTE group[7];
        std::memcpy(group, buffer.data() + first, length);
        BYTE collector = 0;
        for (size_t k = 0; k < length; ++k) {
            collector = static_cast<BYTE>(collector | ((group[k] >> 7) << k));
            buffer[8 * g + 1 + k] = static_cast<BYTE>(group[k] & 0x7F);
        }
        buffer[8 * g] = collector;
    }
    buffer[packed - 1] = static_cast<BYTE>(buffer[packed - 1] | 0x80);
    return static_cast<int>(packed);
}

int Unpack7Bit(std::span<BYTE> buffer, size_t count)
{
    if (count < 3 || count > buffer.size())
        return -1;
    buffer[count - 1] = static_cast<BYTE>(buffer[count - 1] & 0x7F);
    size_t read = 0;
    size_t written = 0;
    // Whole groups (collector and seven bytes) first, without the end test per byte.
    BYTE* bytes = buffer.data();
    while (count - read >= 8) {
        if constexpr (std::endian::native == std::endian::little) {
            // As one word: the seven bytes behind the collector, each given its bit 7 from the
            // collector's bit k (the seven copies of the collector spread by the multiplication
            // do not overlap, so no carry disturbs them).
            uint64_t group = 0;
            std::memcpy(&group, bytes + read, sizeof group);
            const uint64_t low = (group >> 8) & 0x007F7F7F7F7F7F7Full;
            const uint64_t high = (((group & 0x7F) * 0x0000040810204081ull) & 0x0001010101010101ull) << 7;
            const uint64_t unpacked = low | high;
            std::memcpy(bytes + written, &unpacked, 7);
        } else {
            BYTE group[8];
            std::memcpy(group, bytes + read, sizeof group);
            for (unsigned k = 0; k < 7; ++k)
                bytes[written + k] = static_cast<BYTE>((group[k + 1] & 0x7F) | (((group[0] >> k) & 1u) << 7));
        }
        read += 8;
        written += 7;
    }
    while (read < count) {
        const BYTE collector = buffer[read++];
        for (unsigned k = 0; k < 7 && read < count; ++k) {
            const BYTE low = static_cast<BYTE>(buffer[read++] & 0x7F);
            buffer[written++] = static_cast<BYTE>(low | (((collector >> k) & 1u) << 7));
        }
    }
    return static_cast<int>(written);
}

int EncodeFrame(std::span<const BYTE> telegram, std::span<BYTE> frame)
{
    if (telegram.size() < kTelegramHeaderSize)
        return -1;
    const size_t dataAndCrc = telegram.size() - kTelegramHeaderSize + kCrcSize;
    if (dataAndCrc > kMaxPackInput || frame.size() < kTelegramHeaderSize + PackedLength(dataAndCrc))
        return -1;
    std::memmove(frame.data(), telegram.data(), telegram.size());
    const uint16_t crc = ComputeCrc(telegram);
    frame[telegram.size()] = static_cast<BYTE>(crc >> 8);
    frame[telegram.size() + 1] = static_cast<BYTE>(crc & 0xFF);
    const int packed = Pack7Bit(frame.subspan(kTelegramHeaderSize), dataAndCrc);
    frame[0] = static_cast<BYTE>(frame[0] | 0x80);
    return static_cast<int>(kTelegramHeaderSize) + packed;
}

DecodedFrame DecodeFrame(std::span<BYTE> frame)
{
    DecodedFrame result;
    if (frame.empty())
        return result;
    frame[0] = static_cast<BYTE>(frame[0] & 0x7F);
    if (frame.size() < kMinFrameSize)
        return result;
    result.unpackedLength = Unpack7Bit(frame.subspan(kTelegramHeaderSize), frame.size() - kTelegramHeaderSize);
    const size_t checked = kTelegramHeaderSize + static_cast<size_t>(result.unpackedLength);
    result.good = ComputeCrc(frame.first(checked)) == 0;
    if (result.good)
        result.telegramLength = checked - kCrcSize;
    return result;
}

}  // namespace Devlink
