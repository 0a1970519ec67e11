// The proxy's in-place codec of bus frames (wire form): byte 0 the command with bit 7 set,
// bytes 1 and 2 the source and destination, then data and CRC-16 (polynomial 0x1021, initial
// value 0, not reflected, no final XOR, high byte first) packed in 7-bit groups (one byte with
// the top bits of up to seven following bytes, bit k for the k-th, then those bytes with bit 7
// cleared); the last byte of the frame has bit 7 set. m bytes of data and CRC take
// 3 + m + ceil(m / 7) bytes.
//
// Pure functions over a message buffer; any thread. The CRC table is built once, at compile
// time.
#pragma once

#include "vqlib/vqprt/proxy/MessageBuffer.h"

#include <cstdint>

namespace Proxy {

inline constexpr DWORD kFrameHeaderLength = 3;
inline constexpr DWORD kFrameCrcLength = 2;

// CRC-16 of `length` bytes.
uint16_t ComputeFrameCrc(const BYTE* data, DWORD length);
// Bytes of the wire frame of a telegram of `telegramLength` bytes (header and data).
DWORD GetEncodedFrameLength(DWORD telegramLength);

// Wire frame -> telegram (command, source, destination, data) in place. Requires more than 4
// bytes; false when the CRC over the unpacked telegram and its CRC bytes is not 0 (the buffer
// is then undefined). On success the length is that of the telegram without its CRC.
bool DecodeMessage(CMessageBuffer& buffer);
// Telegram -> wire frame in place. False (buffer unchanged) for fewer than 3 bytes or when the
// frame does not fit the capacity.
bool EncodeMessage(CMessageBuffer& buffer);
// Whether the wire frame's CRC holds and its bytes are those EncodeMessage makes of its telegram
// (no group without bytes, no collector bit for a byte the group lacks): such a frame goes on as
// it came, without the decode and encode in place. Reads the bytes only.
bool IsCanonicalFrame(const BYTE* frame, DWORD length);
// The same check for a frame whose bytes between the first and the last are known to be without
// the mark (the frame search finds where the marks are): those bytes are not looked at for it.
bool IsCanonicalMarkFreeFrame(const BYTE* frame, DWORD length);

}  // namespace Proxy
