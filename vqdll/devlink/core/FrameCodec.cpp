#include "vqdll/devlink/core/FrameCodec.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace Devlink {

namespace {

// Tables for eight bytes per step: entry x of table k is the CRC of byte x followed by k zero
// bytes (table 0 is kCrcTable). The CRC is linear and a start value of 0 is not changed by
// leading zero bytes, so m bytes b0..b(m-1) (m <= 8) on a running CRC (h, l) give
// T(m-1)[h ^ b0] ^ T(m-2)[l ^ b1] ^ T(m-3)[b2] ^ ... ^ T0[b(m-1)] (m >= 2): independent
// lookups instead of a chain of m.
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

[[gnu::always_inline]] inline uint16_t Crc(const BYTE* p, size_t left)
{
    const SliceTables& t = kSliceTables;
    // The first size % 8 bytes on the start value 0: every byte's share is the entry of its
    // table alone, without a chain through the running CRC.
    const size_t head = left % 8;
    unsigned crc = 0;
    p += head;
    switch (head) {
    case 7:
        crc ^= t[6][p[-7]];
        [[fallthrough]];
    case 6:
        crc ^= t[5][p[-6]];
        [[fallthrough]];
    case 5:
        crc ^= t[4][p[-5]];
        [[fallthrough]];
    case 4:
        crc ^= t[3][p[-4]];
        [[fallthrough]];
    case 3:
        crc ^= t[2][p[-3]];
        [[fallthrough]];
    case 2:
        crc ^= t[1][p[-2]];
        [[fallthrough]];
    case 1:
        crc ^= t[0][p[-1]];
        [[fallthrough]];
    default:
        break;
    }
    for (left -= head; left > 0; left -= 8, p += 8) {
        crc = t[7][(crc >> 8) ^ p[0]] ^ t[6][(crc ^ p[1]) & 0xFF] ^ t[5][p[2]] ^ t[4][p[3]] ^ t[3][p[4]] ^ t[2][p[5]] ^
              t[1][p[6]] ^ t[0][p[7]];
    }
    return static_cast<uint16_t>(crc);
}

}  // namespace

uint16_t ComputeCrc(std::span<const BYTE> bytes)
{
    return Crc(bytes.data(), bytes.size());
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

namespace {

// The seven bytes behind the collector (byte 0 of `group`), each given its bit 7 from the
// collector's bit k (the seven copies of the collector spread by the multiplication do not
// overlap, so no carry disturbs them). Bit 7 of the collector and of the bytes is ignored.
uint64_t UnpackGroupWord(uint64_t group)
{
    const uint64_t low = (group >> 8) & 0x007F7F7F7F7F7F7Full;
    const uint64_t high = (((group & 0x7F) * 0x0000040810204081ull) & 0x0001010101010101ull) << 7;
    return low | high;
}

// Writes the low `length` (0..7) bytes of `value` to `out` (little-endian byte order), as two
// overlapping stores of the same bytes.
void StoreLowBytes(BYTE* out, uint64_t value, size_t length)
{
    if (length >= 4) {
        const auto first = static_cast<uint32_t>(value);
        const auto last = static_cast<uint32_t>(value >> (8 * (length - 4)));
        std::memcpy(out, &first, sizeof first);
        std::memcpy(out + length - 4, &last, sizeof last);
    } else if (length >= 2) {
        const auto first = static_cast<uint16_t>(value);
        const auto last = static_cast<uint16_t>(value >> (8 * (length - 2)));
        std::memcpy(out, &first, sizeof first);
        std::memcpy(out + length - 2, &last, sizeof last);
    } else if (length == 1) {
        out[0] = static_cast<BYTE>(value);
    }
}

// Unpacks `count` packed bytes from `in` to `out`, which is either the same memory or does not
// overlap it; returns the unpacked length. Bytes of `out` behind that are not written. Bit 7 of
// the last byte (the end mark) makes no difference: it is a data byte's, or a collector's with
// no byte behind it.
[[gnu::always_inline]] inline size_t UnpackInto(const BYTE* in, size_t count, BYTE* out)
{
    size_t read = 0;
    size_t written = 0;
    if constexpr (std::endian::native == std::endian::little) {
        if (count >= 8) {
            // The last, partial group is read first, as the word that ends with the last byte:
            // unpacking in place has not written there yet.
            const size_t tail = count % 8;
            uint64_t last = 0;
            if (tail != 0) {
                std::memcpy(&last, in + count - 8, sizeof last);
                last >>= 8 * (8 - tail);
            }
            for (; count - read >= 8; read += 8, written += 7) {
                uint64_t group = 0;
                std::memcpy(&group, in + read, sizeof group);
                const uint64_t unpacked = UnpackGroupWord(group);
                std::memcpy(out + written, &unpacked, 7);
            }
            if (tail != 0) {
                StoreLowBytes(out + written, UnpackGroupWord(last), tail - 1);
                written += tail - 1;
            }
            return written;
        }
    }
    while (read < count) {
        const BYTE collector = in[read++];
        for (unsigned k = 0; k < 7 && read < count; ++k) {
            const BYTE low = static_cast<BYTE>(in[read++] & 0x7F);
            out[written++] = static_cast<BYTE>(low | (((collector >> k) & 1u) << 7));
        }
    }
    return written;
}

// DecodeFrame from `in` to `out` (the same memory, or not overlapping).
DecodedFrame Decode(const BYTE* in, size_t size, BYTE* out)
{
    DecodedFrame result;
    if (size < kMinFrameSize) {
        if (size == 0)
            return result;
        if (out != in)
            std::memcpy(out + 1, in + 1, size - 1);
        out[0] = static_cast<BYTE>(in[0] & 0x7F);
        return result;
    }
    const size_t count = size - kTelegramHeaderSize;
    const size_t unpacked = count - (count + 7) / 8;  // one collector per group of up to eight bytes
    if (out != in) {
        // Behind the unpacked bytes the packed ones stay as they were: copied first, the
        // unpacking and the header then write over what lies in front of them.
        if (size >= 8 && size - kTelegramHeaderSize - unpacked <= 8) {
            uint64_t last = 0;
            std::memcpy(&last, in + size - 8, sizeof last);
            std::memcpy(out + size - 8, &last, sizeof last);
        } else {
            std::memcpy(out + kTelegramHeaderSize + unpacked, in + kTelegramHeaderSize + unpacked, count - unpacked);
        }
        out[1] = in[1];
        out[2] = in[2];
    }
    out[0] = static_cast<BYTE>(in[0] & 0x7F);
    UnpackInto(in + kTelegramHeaderSize, count, out + kTelegramHeaderSize);
    out[size - 1] = static_cast<BYTE>(out[size - 1] & 0x7F);  // the end mark
    result.unpackedLength = static_cast<int>(unpacked);
    const size_t checked = kTelegramHeaderSize + unpacked;
    result.good = Crc(out, checked) == 0;
    if (result.good)
        result.telegramLength = checked - kCrcSize;
    return result;
}

}  // namespace

int Unpack7Bit(std::span<BYTE> buffer, size_t count)
{
    if (count < 3 || count > buffer.size())
        return -1;
    const size_t written = UnpackInto(buffer.data(), count, buffer.data());
    buffer[count - 1] = static_cast<BYTE>(buffer[count - 1] & 0x7F);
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
    return Decode(frame.data(), frame.size(), frame.data());
}

DecodedFrame DecodeFrame(std::span<const BYTE> received, BYTE* frame)
{
    return Decode(received.data(), received.size(), frame);
}

}  // namespace Devlink
