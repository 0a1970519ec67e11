// The bus frame format: CRC-16 (polynomial 0x1021, initial value 0, no reflection, no final
// XOR), the 7-bit packing of data and CRC, and whole frames.
//
// A telegram is command, source address, destination address and n data bytes. Its frame is
// the command with bit 7 set, both addresses unchanged, then data and CRC (high byte first)
// packed in groups of up to seven bytes, each group led by a collector byte holding the
// group's bit 7s (bit k for the k-th byte); bit 7 of the last frame byte marks the end. Inside
// a frame only the first and the last byte have bit 7 set.
//
// Pure functions over byte spans, callable from any thread; they own nothing.
#pragma once

#include "platform/core/Types.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace Devlink {

// Bytes of command, source and destination in front of the data.
inline constexpr size_t kTelegramHeaderSize = 3;
// Bytes of the CRC behind the data.
inline constexpr size_t kCrcSize = 2;
// Bytes of a channel's send buffer: the largest frame that is sent.
inline constexpr size_t kSendBufferSize = 1180;
// Pack7Bit refuses more input bytes than this.
inline constexpr size_t kMaxPackInput = 1180;
// The largest frame that is received, in bytes (1024 data bytes).
inline constexpr size_t kMaxReceivedFrame = 1176;
// Senders that give the data apart refuse this many data bytes or more.
inline constexpr size_t kSendDataLimit = 1176;
// Senders that give a whole telegram take 3 to this many bytes.
inline constexpr size_t kMaxRawTelegram = 1178;
// The smallest frame: a telegram without data.
inline constexpr size_t kMinFrameSize = 6;

// Bytes that `count` bytes take packed: one collector per group of seven.
constexpr size_t PackedLength(size_t count)
{
    return count + (count + 6) / 7;
}

// Frame length of a telegram with `dataLength` data bytes.
constexpr size_t FrameLength(size_t dataLength)
{
    return kTelegramHeaderSize + PackedLength(dataLength + kCrcSize);
}

using CrcTable = std::array<uint16_t, 256>;

// The table of the polynomial, built by doubling: entry 2^k is 0x8000 shifted k + 1 times
// (XOR 0x1021 whenever bit 15 falls out), and entry 2^k + j is entry 2^k XOR entry j.
constexpr CrcTable BuildCrcTable()
{
    CrcTable table{};
    uint16_t running = 0x8000;
    for (unsigned k = 0; k < 8; ++k) {
        running = static_cast<uint16_t>((running << 1) ^ ((running & 0x8000) ? 0x1021 : 0));
        const unsigned power = 1u << k;
        for (unsigned j = 0; j < power; ++j)
            table[power + j] = static_cast<uint16_t>(running ^ table[j]);
    }
    return table;
}

inline constexpr CrcTable kCrcTable = BuildCrcTable();

// CRC of the bytes; 0 for none. Over a telegram followed by its own CRC it gives 0.
uint16_t ComputeCrc(std::span<const BYTE> bytes);

// Packs the first `count` bytes of `buffer` in place (written from the end backwards) and sets
// bit 7 of the last packed byte. Returns the packed length, or -1 (buffer unchanged) when
// count is 0, above kMaxPackInput, or the buffer cannot hold PackedLength(count) bytes.
int Pack7Bit(std::span<BYTE> buffer, size_t count);

// Unpacks the first `count` bytes of `buffer` in place from the front: clears the end mark,
// then gives each byte of a group bit 7 from its collector. Returns the unpacked length, or
// -1 (buffer unchanged) when count is below 3 or beyond the buffer.
int Unpack7Bit(std::span<BYTE> buffer, size_t count);

// Frames a whole telegram (at least 3 bytes) into `frame`. Returns the frame length, or -1
// when the telegram is shorter than 3 bytes or its frame does not fit `frame`.
int EncodeFrame(std::span<const BYTE> telegram, std::span<BYTE> frame);

// What DecodeFrame found.
struct DecodedFrame {
    bool good = false;          // the CRC checked out
    int unpackedLength = -1;    // data + CRC bytes unpacked behind the addresses; -1 none
    size_t telegramLength = 0;  // good frames: command, addresses and data (no CRC)
};

// Decodes a whole received frame (start byte to end byte) in place: clears bit 7 of the
// command, unpacks the bytes behind the addresses and checks the CRC. A frame shorter than
// kMinFrameSize cannot hold a CRC and is never good (and is left packed).
DecodedFrame DecodeFrame(std::span<BYTE> frame);
// The same from the received bytes into `frame` (room for as many bytes, not overlapping them):
// `frame` ends up as the received bytes would after DecodeFrame in place.
DecodedFrame DecodeFrame(std::span<const BYTE> received, BYTE* frame);

}  // namespace Devlink
