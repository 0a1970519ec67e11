#include "vqdll/devlink/core/FrameCodec.h"

#include <algorithm>
#include <cstring>

namespace Devlink {

uint16_t ComputeCrc(std::span<const BYTE> bytes)
{
    uint16_t crc = 0;
    for (const BYTE b : bytes)
        crc = static_cast<uint16_t>((crc << 8) ^ kCrcTable[static_cast<BYTE>(b ^ (crc >> 8))]);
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
