#include "proxy/lib/communication/ProxyFrameCodec.h"

#include <array>
#include <bit>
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

// kSlices[k][b]: the CRC of byte b followed by k zero bytes, for eight bytes a step (ten for a
// frame's header and its first group).
constexpr std::array<std::array<uint16_t, 256>, 10> BuildSlices()
{
    std::array<std::array<uint16_t, 256>, 10> slices{};
    slices[0] = kTable;
    for (size_t k = 1; k < slices.size(); ++k) {
        for (unsigned b = 0; b < 256; ++b) {
            const uint16_t previous = slices[k - 1][b];
            slices[k][b] = static_cast<uint16_t>((previous << 8) ^ kTable[previous >> 8]);
        }
    }
    return slices;
}

constexpr std::array<std::array<uint16_t, 256>, 10> kSlices = BuildSlices();

// The longest frame IsCanonicalFrame checks; a longer one goes the way of any other frame.
constexpr DWORD kMaxCheckedFrame = 8192;

constexpr uint64_t kWordMarks = 0x8080808080808080ull;
// A group read as one little-endian word: its bytes without their mark bits.
constexpr uint64_t kGroupLowBits = 0x007F7F7F7F7F7F7Full;
// A collector of seven bits times this puts its bit k on bit 8k + 7: the seven shifted copies of
// the collector never overlap, so nothing carries.
constexpr uint64_t kCollectorSpread = 0x0002040810204080ull;
constexpr uint64_t kGroupMarkBits = 0x0080808080808080ull;

DWORD PackedLength(DWORD count)
{
    return count + (count + kGroup - 1) / kGroup;
}

uint16_t CrcStep(uint16_t crc, BYTE byte)
{
    return static_cast<uint16_t>((crc << 8) ^ kTable[static_cast<BYTE>(byte ^ (crc >> 8))]);
}

// The CRC `crc` continued over `length` bytes.
uint16_t ContinueCrc(uint16_t crc, const BYTE* data, DWORD length)
{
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

// Eight bytes as a word, the first in the lowest byte.
uint64_t LoadWord(const BYTE* data)
{
    uint64_t word = 0;
    std::memcpy(&word, data, sizeof(word));
    if constexpr (std::endian::native == std::endian::big)
        word = __builtin_bswap64(word);
    return word;
}

// The CRC `crc` continued over the lowest `n` bytes of `word` (1 to 8, the first lowest), as in
// ContinueCrc, n bytes a step.
[[gnu::always_inline]] inline uint16_t ContinueCrcOverWord(uint16_t crc, uint64_t word, DWORD n)
{
    if (n == 1)
        return CrcStep(crc, static_cast<BYTE>(word));
    word ^= uint64_t{static_cast<BYTE>(crc >> 8)} | uint64_t{static_cast<BYTE>(crc & 0xFF)} << 8;
    uint16_t result = 0;
    for (DWORD j = 0; j < n; ++j)
        result = static_cast<uint16_t>(result ^ kSlices[n - 1 - j][static_cast<BYTE>(word >> (8 * j))]);
    return result;
}

// The same for a whole group of seven bytes, its shares gathered side by side.
[[gnu::always_inline]] inline uint16_t ContinueCrcOverGroup(uint16_t crc, uint64_t word)
{
    word ^= uint64_t{static_cast<BYTE>(crc >> 8)} | uint64_t{static_cast<BYTE>(crc & 0xFF)} << 8;
    const auto share = [word](DWORD j, DWORD table) { return kSlices[table][static_cast<BYTE>(word >> (8 * j))]; };
    return static_cast<uint16_t>((share(0, 6) ^ share(1, 5)) ^ (share(2, 4) ^ share(3, 3)) ^
                                 ((share(4, 2) ^ share(5, 1)) ^ share(6, 0)));
}

// ContinueCrcOverWord for a last group of `n` bytes (1 to 7), each length with its own steps.
uint16_t ContinueCrcOverLastGroup(uint16_t crc, uint64_t word, DWORD n)
{
    switch (n) {
    case 1:
        return ContinueCrcOverWord(crc, word, 1);
    case 2:
        return ContinueCrcOverWord(crc, word, 2);
    case 3:
        return ContinueCrcOverWord(crc, word, 3);
    case 4:
        return ContinueCrcOverWord(crc, word, 4);
    case 5:
        return ContinueCrcOverWord(crc, word, 5);
    case 6:
        return ContinueCrcOverWord(crc, word, 6);
    default:
        return ContinueCrcOverGroup(crc, word);
    }
}

// Whether one of the `length` bytes has the mark; eight bytes a step, the last step over the
// last eight bytes (overlapping the one before), so that no byte is looked at alone.
bool AnyMark(const BYTE* data, DWORD length)
{
    if (length < sizeof(uint64_t)) {
        for (DWORD i = 0; i < length; ++i) {
            if ((data[i] & kMark) != 0)
                return true;
        }
        return false;
    }
    uint64_t marks = 0;
    for (DWORD i = 0; i + sizeof(uint64_t) < length; i += sizeof(uint64_t))
        marks |= LoadWord(data + i);
    marks |= LoadWord(data + length - sizeof(uint64_t));
    return (marks & kWordMarks) != 0;
}

// A group's bytes (the lowest byte of `word` first) with their mark bits taken from `collector`.
uint64_t UnpackGroup(uint64_t word, BYTE collector)
{
    return (word & kGroupLowBits) | ((uint64_t{collector} * kCollectorSpread) & kGroupMarkBits);
}

// The CRC of a frame's three header bytes (the lowest of `header` first) followed by a whole
// unpacked group: ten bytes in one step, each byte's share independent of the others'.
uint16_t CrcOverHeaderAndGroup(uint64_t header, uint64_t group)
{
    const auto share = [header](DWORD j) { return kSlices[9 - j][static_cast<BYTE>(header >> (8 * j))]; };
    return static_cast<uint16_t>(share(0) ^ share(1) ^ share(2) ^ ContinueCrcOverGroup(0, group));
}

}  // namespace

uint16_t ComputeFrameCrc(const BYTE* data, DWORD length)
{
    return ContinueCrc(0, data, length);
}

bool IsCanonicalFrame(const BYTE* frame, DWORD length)
{
    // The coder marks the first and the last byte alone.
    if (frame == nullptr || length <= kMinFrameLength || length > kMaxCheckedFrame || AnyMark(frame + 1, length - 2))
        return false;
    return IsCanonicalMarkFreeFrame(frame, length);
}

bool IsCanonicalMarkFreeFrame(const BYTE* frame, DWORD length)
{
    // A telegram needs room for its CRC: five bytes of a frame unpack to four.
    if (frame == nullptr || length <= kMinFrameLength || length > kMaxCheckedFrame)
        return false;
    if ((frame[0] & kMark) == 0 || (frame[length - 1] & kMark) == 0)
        return false;
    // The eight bytes that end the frame, for its last group (a short frame behind zeros).
    BYTE shortFrame[sizeof(uint64_t)] = {};
    const BYTE* tail = frame + length - sizeof(uint64_t);
    if (length < sizeof(uint64_t)) {
        std::memcpy(shortFrame + sizeof(shortFrame) - length, frame, length);
        tail = shortFrame;
    }
    // Each group is unpacked as one word and goes into the CRC as a whole.
    const uint64_t header =
        static_cast<uint64_t>(frame[0] & ~kMark) | uint64_t{frame[1]} << 8 | uint64_t{frame[2]} << 16;
    DWORD read = kFrameHeaderLength;
    uint16_t crc = 0;
    if (length >= kFrameHeaderLength + 1 + sizeof(uint64_t)) {
        // A whole first group read as a word: it goes into the CRC together with the header.
        const BYTE collector = frame[read++];
        if ((collector >> kGroup) != 0)
            return false;
        crc = CrcOverHeaderAndGroup(header, UnpackGroup(LoadWord(frame + read), collector));
        read += kGroup;
    } else {
        crc = ContinueCrcOverWord(0, header, kFrameHeaderLength);
    }
    // The groups before the last, each read as the word at its first byte (the eighth byte of
    // the word, the next group's collector, is left out by the unpacking).
    for (; read + 1 + sizeof(uint64_t) <= length; read += 1 + kGroup) {
        const BYTE collector = frame[read];
        if ((collector >> kGroup) != 0)
            return false;
        crc = ContinueCrcOverGroup(crc, UnpackGroup(LoadWord(frame + read + 1), collector));
    }
    // The last group: its collector and the bytes up to the frame's end, moved down from the
    // frame's last word.
    const BYTE collector = frame[read];
    const DWORD n = length - read - 1;
    // A group without bytes, or a collector bit (bit 7 included) for a byte it lacks.
    if (n == 0 || (collector >> n) != 0)
        return false;
    crc = ContinueCrcOverLastGroup(crc, UnpackGroup(LoadWord(tail) >> (8 * (sizeof(uint64_t) - n)), collector), n);
    return crc == 0;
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
