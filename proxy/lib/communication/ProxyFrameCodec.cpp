#include "proxy/lib/communication/ProxyFrameCodec.h"

#include <array>
#include <cstring>

namespace Proxy {

namespace {

constexpr uint16_t kPolynomial = 0x1021;
constexpr BYTE kMark = 0x80;
constexpr DWORD kGroup = 7;
constexpr DWORD kMinFrameLength = 5;

constexpr std::array<uint16_t, 256> BuildTable()
{
    std::array<uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        uint16_t crc = static_cast<uint16_t>(i << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<uint16_t>((crc & 0x8000u) != 0 ? (crc << 1) ^ kPolynomial : crc << 1);
        table[i] = crc;
    }
    return table;
}

constexpr std::array<uint16_t, 256> kTable = BuildTable();

// kSlices[k][b]: the CRC of byte b followed by k zero bytes, for eight bytes a step.
constexpr std::array<std::array<uint16_t, 256>, 8> BuildSlices()
{
    std::array<std::array<uint16_t, 256>, 8> slices{};
    slices[0] = kTable;
    for (size_t k = 1; k < slices.size(); ++k) {
        for (unsigned b = 0; b < 256; ++b) {
            const uint16_t previous = slices[k - 1][b];
            slices[k][b] = static_cast<uint16_t>((previous << 8) ^ kTable[previous >> 8]);
        }
    }
    return slices;
}

constexpr std::array<std::array<uint16_t, 256>, 8> kSlices = BuildSlices();

// The longest frame whose telegram IsCanonicalFrame unpacks on the stack to check it; a longer
// one goes the way of any other frame.
constexpr DWORD kMaxCheckedFrame = 8192;

DWORD PackedLength(DWORD count)
{
    return count + (count + kGroup - 1) / kGroup;
}

uint16_t CrcStep(uint16_t crc, BYTE byte)
{
    return static_cast<uint16_t>((crc << 8) ^ kTable[static_cast<BYTE>(byte ^ (crc >> 8))]);
}

}  // namespace

uint16_t ComputeFrameCrc(const BYTE* data, DWORD length)
{
    uint16_t crc = 0;
    DWORD i = 0;
    // Eight bytes a step: the register's two bytes go into the first two, and each byte's share
    // is that of the byte followed by the bytes after it in the step.
    for (; i + 8 <= length; i += 8) {
        const BYTE* d = data + i;
        crc = static_cast<uint16_t>(kSlices[7][d[0] ^ (crc >> 8)] ^ kSlices[6][d[1] ^ (crc & 0xFF)] ^ kSlices[5][d[2]] ^
                                    kSlices[4][d[3]] ^ kSlices[3][d[4]] ^ kSlices[2][d[5]] ^ kSlices[1][d[6]] ^
                                    kSlices[0][d[7]]);
    }
    for (; i < length; ++i)
        crc = CrcStep(crc, data[i]);
    return crc;
}

bool IsCanonicalFrame(const BYTE* frame, DWORD length)
{
    if (frame == nullptr || length < kMinFrameLength || length > kMaxCheckedFrame)
        return false;
    // The coder marks the first and the last byte alone.
    if ((frame[0] & kMark) == 0 || (frame[length - 1] & kMark) == 0)
        return false;
    for (DWORD i = 1; i + 1 < length; ++i) {
        if ((frame[i] & kMark) != 0)
            return false;
    }
    BYTE telegram[kMaxCheckedFrame];
    telegram[0] = static_cast<BYTE>(frame[0] & ~kMark);
    telegram[1] = frame[1];
    telegram[2] = frame[2];
    DWORD read = kFrameHeaderLength;
    DWORD unpacked = kFrameHeaderLength;
    while (read < length) {
        const BYTE collector = frame[read++];
        const DWORD n = length - read < kGroup ? length - read : kGroup;
        // A group without bytes, or a collector bit (bit 7 included) for a byte it lacks.
        if (n == 0 || (collector >> n) != 0)
            return false;
        for (DWORD k = 0; k < n; ++k)
            telegram[unpacked + k] = static_cast<BYTE>((frame[read + k] & ~kMark) | (((collector >> k) & 1u) << 7));
        read += n;
        unpacked += n;
    }
    return unpacked >= kFrameHeaderLength + kFrameCrcLength && ComputeFrameCrc(telegram, unpacked) == 0;
}

DWORD GetEncodedFrameLength(DWORD telegramLength)
{
    return kFrameHeaderLength + PackedLength(telegramLength - kFrameHeaderLength + kFrameCrcLength);
}

bool DecodeMessage(CMessageBuffer& buffer)
{
    BYTE* frame = buffer.m_pData;
    const DWORD length = buffer.m_nLength;
    if (frame == nullptr || length < kMinFrameLength)
        return false;
    frame[0] = static_cast<BYTE>(frame[0] & ~kMark);
    frame[length - 1] = static_cast<BYTE>(frame[length - 1] & ~kMark);
    // Unpacking only shrinks: every output position lies at or before its input.
    DWORD read = kFrameHeaderLength;
    DWORD written = kFrameHeaderLength;
    while (read < length) {
        const BYTE collector = frame[read++];
        for (DWORD k = 0; k < kGroup && read < length; ++k) {
            const BYTE low = static_cast<BYTE>(frame[read++] & ~kMark);
            frame[written++] = static_cast<BYTE>(low | (((collector >> k) & 1u) << 7));
        }
    }
    if (written < kFrameHeaderLength + kFrameCrcLength || ComputeFrameCrc(frame, written) != 0)
        return false;
    buffer.m_nLength = written - kFrameCrcLength;
    return true;
}

bool EncodeMessage(CMessageBuffer& buffer)
{
    BYTE* data = buffer.m_pData;
    const DWORD length = buffer.m_nLength;
    if (data == nullptr || length < kFrameHeaderLength)
        return false;
    const DWORD frameLength = GetEncodedFrameLength(length);
    if (buffer.m_nCapacity < length + kFrameCrcLength || buffer.m_nCapacity < frameLength)
        return false;
    const uint16_t crc = ComputeFrameCrc(data, length);
    data[length] = static_cast<BYTE>(crc >> 8);
    data[length + 1] = static_cast<BYTE>(crc & 0xFF);
    // Packing only grows: going from the last group backwards never overwrites unread input.
    const DWORD count = length - kFrameHeaderLength + kFrameCrcLength;
    BYTE* payload = data + kFrameHeaderLength;
    const DWORD groups = (count + kGroup - 1) / kGroup;
    for (DWORD g = groups; g-- > 0;) {
        const DWORD first = kGroup * g;
        const DWORD n = count - first < kGroup ? count - first : kGroup;
        BYTE group[kGroup];
        std::memcpy(group, payload + first, n);
        BYTE collector = 0;
        for (DWORD k = 0; k < n; ++k) {
            collector = static_cast<BYTE>(collector | ((group[k] >> 7) << k));
            payload[(kGroup + 1) * g + 1 + k] = static_cast<BYTE>(group[k] & ~kMark);
        }
        payload[(kGroup + 1) * g] = collector;
    }
    data[0] = static_cast<BYTE>(data[0] | kMark);
    data[frameLength - 1] = static_cast<BYTE>(data[frameLength - 1] | kMark);
    buffer.m_nLength = frameLength;
    return true;
}

}  // namespace Proxy
