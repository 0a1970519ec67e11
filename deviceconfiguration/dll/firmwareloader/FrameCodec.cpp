// The bus frame codec of the flashing library.
#include "deviceconfiguration/dll/firmwareloader/FrameCodec.h"

#include <array>
#include <cstring>

namespace Flash {

namespace {

// Works out the CRC change for each value of the high byte, with polynomial 0x1021 and the top bit
// first. For i = 1, 0x0100 reaches 0x8000 after seven shifts and the eighth brings in the
// polynomial, so table[1] is 0x1021.
constexpr std::array<WORD, 256> BuildCrcTable()
{
    std::array<WORD, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned crc = i << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000u) ? ((crc << 1) ^ 0x1021u) : (crc << 1);
        table[i] = static_cast<WORD>(crc & 0xFFFFu);
    }
    return table;
}

constexpr std::array<WORD, 256> kCrcTable = BuildCrcTable();

// Packs `count` bytes of `in` into `out` (PackedLength(count) bytes; the two may not overlap).
void Pack(const BYTE* in, DWORD count, BYTE* out)
{
    // Each group of up to seven bytes follows a lead byte whose bit k is the top bit of the
    // group's byte k: 81 02 becomes 01 01 02. Bit 7 is thus clear throughout and free to mark the
    // start and end of a frame.
    DWORD o = 0;
    for (DWORD group = 0; group < count; group += 7) {
        const DWORD n = (count - group < 7) ? count - group : 7;
        BYTE lead = 0;
        for (DWORD k = 0; k < n; ++k) {
            if (in[group + k] & 0x80)
                lead = static_cast<BYTE>(lead | (1u << k));
        }
        out[o++] = lead;
        for (DWORD k = 0; k < n; ++k)
            out[o++] = static_cast<BYTE>(in[group + k] & 0x7F);
    }
}

// True when wire position `position` (from 0) leads a group: 3, 11, 19, ...
bool IsGroupLead(DWORD position)
{
    return position >= 3 && (position - 3) % 8 == 0;
}

}  // namespace

// Takes the CRC so far, so that EncodeBootloaderFrame can sum header and payload in two calls.
WORD FrameCrc(const BYTE* bytes, size_t count, WORD crc)
{
    for (size_t i = 0; i < count; ++i)
        crc = static_cast<WORD>((crc << 8) ^ kCrcTable[((crc >> 8) ^ bytes[i]) & 0xFFu]);
    return crc;
}

DWORD EncodeBootloaderFrame(const BYTE* payload, DWORD length, BYTE* frame)
{
    if (frame == nullptr || (payload == nullptr && length != 0))
        return 0;
    // Compare before adding, so a huge length cannot wrap around.
    if (length > kBootloaderMaxPacked)
        return 0;
    const DWORD packed = PackedLength(length + 2);
    if (packed > kBootloaderMaxPacked)
        return 0;
    BYTE plain[kBootloaderMaxPacked];  // payload and CRC before packing
    const BYTE header[3] = {kBootloaderFrameCommand, 0x00, 0x00};
    // The CRC is taken before the marks are set, because the decoder clears the start mark before
    // it checks the sum.
    WORD crc = FrameCrc(header, sizeof(header));
    crc = FrameCrc(payload, length, crc);
    if (length != 0)
        std::memcpy(plain, payload, length);
    plain[length] = static_cast<BYTE>(crc >> 8);
    plain[length + 1] = static_cast<BYTE>(crc & 0xFF);
    std::memcpy(frame, header, sizeof(header));
    Pack(plain, length + 2, frame + 3);
    frame[0] = static_cast<BYTE>(frame[0] | 0x80);
    frame[3 + packed - 1] = static_cast<BYTE>(frame[3 + packed - 1] | 0x80);
    return 3 + packed;
}

// Count goes in as 3 header bytes plus data and comes out as the wire length. With 5, the 2 data
// bytes and the CRC make 4 bytes, packed into 5, so count becomes 8. On false nothing has been
// changed.
bool EncodeShortTelegram(BYTE* telegram, DWORD& count)
{
    if (telegram == nullptr || count < 3 || count + 2 > kShortTelegramBufferSize)
        return false;
    const DWORD toPack = count - 3 + 2;  // data and CRC
    const DWORD packed = PackedLength(toPack);
    if (packed > kShortTelegramMaxPacked)
        return false;
    BYTE plain[kShortTelegramBufferSize];
    const WORD crc = FrameCrc(telegram, count);
    std::memcpy(plain, telegram + 3, count - 3);
    plain[count - 3] = static_cast<BYTE>(crc >> 8);
    plain[count - 2] = static_cast<BYTE>(crc & 0xFF);
    Pack(plain, toPack, telegram + 3);
    telegram[0] = static_cast<BYTE>(telegram[0] | 0x80);
    telegram[3 + packed - 1] = static_cast<BYTE>(telegram[3 + packed - 1] | 0x80);
    count = 3 + packed;
    return true;
}

CFrameDecoder::CFrameDecoder(Callback callback) : m_Callback(std::move(callback)) {}

void CFrameDecoder::Reset()
{
    m_nWireCount = 0;
    m_nDecoded = 0;
    m_ShiftRegister = 0;
}

void CFrameDecoder::StartFrame(BYTE startByte)
{
    m_Decoded[0] = static_cast<BYTE>(startByte & 0x7F);
    m_nDecoded = 1;
    m_nWireCount = 1;
    m_ShiftRegister = 0;
}

bool CFrameDecoder::FinishFrame(BYTE endByte)
{
    // Bit 7 of the end byte is the end mark, so the byte's own top bit comes from the shift
    // register.
    m_Decoded[m_nDecoded++] = static_cast<BYTE>((endByte & 0x7F) | (m_ShiftRegister & 0x80));
    const DWORD decoded = m_nDecoded;
    Reset();
    // The shortest frame that gets here holds the header and the CRC.
    const WORD expected = static_cast<WORD>((m_Decoded[decoded - 2] << 8) | m_Decoded[decoded - 1]);
    if (FrameCrc(m_Decoded, decoded - 2) != expected)
        return false;
    if (m_Callback)
        m_Callback(m_Decoded + 3, decoded - 5);
    return true;
}

// The decoding state lives in members, so a frame may be split over several calls. The result
// counts the frames whose CRC matched.
DWORD CFrameDecoder::PutBytes(const BYTE* bytes, DWORD count)
{
    DWORD good = 0;
    if (bytes == nullptr)
        return 0;
    for (DWORD i = 0; i < count; ++i) {
        const BYTE b = bytes[i];
        const bool marked = (b & 0x80) != 0;
        if (m_nWireCount == 0) {
            if (marked)
                StartFrame(b);
            continue;
        }
        const DWORD position = m_nWireCount;
        if (position >= kMaxFrameWireBytes) {
            // Too long for a frame: dropped together with this byte.
            Reset();
            continue;
        }
        if (marked) {
            // The earliest end is position 5, after three header bytes, a lead and one CRC byte. A
            // marked byte before that, or in a lead's place, starts a new frame and drops the
            // partial one.
            if (position >= 5 && !IsGroupLead(position)) {
                if (FinishFrame(b))
                    ++good;
            } else {
                StartFrame(b);
            }
            continue;
        }
        if (IsGroupLead(position)) {
            // Puts the lead's bit 0 at bit 7, where the next data byte picks it up before the
            // shift brings down the following bit. Lead 05 becomes 0x280, which sets the top bit
            // of the first and third bytes.
            m_ShiftRegister = static_cast<DWORD>(b) << 7;
        } else {
            m_Decoded[m_nDecoded++] = static_cast<BYTE>(b | (m_ShiftRegister & 0x80));
            m_ShiftRegister >>= 1;
        }
        ++m_nWireCount;
    }
    return good;
}

}  // namespace Flash
