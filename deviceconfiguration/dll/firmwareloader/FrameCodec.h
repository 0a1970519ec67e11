// The framing the flashing library puts around what it sends, and the decoder of what comes
// back: the bus frame of the device bus. A frame is the command with bit 7 set as start mark,
// source and destination as they are, then data and CRC-16 (polynomial 0x1021, initial value 0,
// over command, source, destination and data, appended high byte first), packed in groups of up
// to seven bytes each led by a byte with their top bits (bit k for the k-th byte of the group);
// the last byte also has bit 7 set as end mark.
//
// - EncodeBootloaderFrame frames a bootloader packet (command 0x20, addresses 0) into a buffer of
//   kBootloaderFrameBufferSize bytes.
// - EncodeShortTelegram frames a whole telegram (command, source, destination, data) in place in
//   a buffer of kShortTelegramBufferSize bytes (the hex loader's factory-settings telegrams).
// - CFrameDecoder finds frames in a received byte stream, checks them and hands each good one's
//   payload to its callback.
//
// The functions are pure and callable from any thread. A decoder belongs to one thread at a time
// (the one that feeds it); it owns its buffer.
#pragma once

#include "platform/core/Types.h"

#include <cstddef>
#include <functional>

namespace Flash {

// The frame command of bootloader packets.
inline constexpr BYTE kBootloaderFrameCommand = 0x20;
// The buffer a bootloader frame is built in: 3 header bytes and at most 2045 packed bytes.
inline constexpr DWORD kBootloaderFrameBufferSize = 2048;
inline constexpr DWORD kBootloaderMaxPacked = 2045;
// The buffer a short telegram is framed in; the packed part after the header is at most 39 bytes.
inline constexpr DWORD kShortTelegramBufferSize = 42;
inline constexpr DWORD kShortTelegramMaxPacked = 39;
// The decoder gives up a frame at this many wire bytes.
inline constexpr DWORD kMaxFrameWireBytes = 1176;
// The decoder's buffer of decoded bytes.
inline constexpr DWORD kDecodedBufferSize = 1032;

// CRC-16 (0x1021, initial value 0) of the bytes, continued from `crc`.
WORD FrameCrc(const BYTE* bytes, size_t count, WORD crc = 0);

// Bytes that `count` bytes take packed: one leading byte per group of seven.
constexpr DWORD PackedLength(DWORD count)
{
    return count + (count + 6) / 7;
}

// Frames `length` payload bytes into `frame` (kBootloaderFrameBufferSize bytes). Returns the frame
// length, or 0 (nothing written) when the packed part would exceed kBootloaderMaxPacked bytes.
DWORD EncodeBootloaderFrame(const BYTE* payload, DWORD length, BYTE* frame);

// Frames the telegram of `count` bytes in `telegram` (a buffer of kShortTelegramBufferSize bytes)
// in place and sets `count` to the frame length. False (buffer unchanged) for a missing buffer,
// fewer than three bytes, or a telegram whose frame does not fit the buffer.
bool EncodeShortTelegram(BYTE* telegram, DWORD& count);

class CFrameDecoder {
public:
    // Gets the payload of every good frame (the bytes between the three header bytes and the
    // CRC) and its length; valid during the call only.
    using Callback = std::function<void(const BYTE* payload, DWORD length)>;

    explicit CFrameDecoder(Callback callback);

    // Feeds received bytes; returns the number of good frames found in them.
    DWORD PutBytes(const BYTE* bytes, DWORD count);
    // Forgets a frame under way.
    void Reset();
    // Wire bytes of the frame under way (0: waiting for a start byte).
    DWORD GetWireCount() const { return m_nWireCount; }

private:
    void StartFrame(BYTE startByte);
    // The end byte arrived; true when the frame's CRC checked out.
    bool FinishFrame(BYTE endByte);

    Callback m_Callback;
    DWORD m_ShiftRegister = 0;  // the current group's top bits, next one in bit 7
    DWORD m_nWireCount = 0;     // wire bytes of the current frame; 0: none under way
    DWORD m_nDecoded = 0;       // decoded bytes in m_Decoded
    BYTE m_Decoded[kDecodedBufferSize] = {};
};

}  // namespace Flash
