/*
 * Generates the loader images as text from a pseudo-random sequence seeded by the resource number,
 * then derives the sent bytes by converting that text, so both forms agree.
 */
#include "SimLoaderImages.h"

#include <cstdint>

namespace simmodule {

namespace {

// Image bytes of a plain (hex-digit only) stand-in, by resource.
struct SLoaderImageSize {
    int resource;
    size_t bytes;
};
constexpr SLoaderImageSize kLoaderImageSizes[] = {
    {kLoaderLevel1, 32}, {kLoaderLevel2, 60}, {kLoaderLevel2EInit, 60}, {kLoaderHexLoader, 292}};

// The shell: 29 data records of 32 bytes and one of 4 (932 bytes from 0x8000), then the end
// record; 31 lines with CR LF, 2267 characters, 1180 bytes once converted.
constexpr size_t kShellFullRecords = 29;
constexpr size_t kShellRecordData = 32;
constexpr size_t kShellLastRecordData = 4;
constexpr unsigned kShellLoadAddress = 0x8000;

// A fixed sequence per resource (xorshift32 seeded by the number): the same on every build.
class CLoaderImageSequence {
public:
    // Xorshift would stay at zero forever from a zero state; none of the five resource numbers
    // produces one.
    explicit CLoaderImageSequence(int resource) : m_state(0x9E3779B9u ^ static_cast<uint32_t>(resource) * 2654435761u)
    {
    }
    BYTE Next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return static_cast<BYTE>(m_state >> 24);
    }

private:
    uint32_t m_state;
};

void AppendHexByte(std::string& text, BYTE value)
{
    static const char kDigits[] = "0123456789ABCDEF";
    text += kDigits[value >> 4];
    text += kDigits[value & 0x0F];
}

// Writes one Intel HEX line: length, address high byte first, type, data, checksum. The length
// field is one byte, so data may have at most 255 bytes.
void AppendShellRecord(std::string& text, BYTE type, unsigned address, const Bytes& data)
{
    const Bytes head = {static_cast<BYTE>(data.size()), static_cast<BYTE>(address >> 8), static_cast<BYTE>(address),
                        type};
    BYTE sum = 0;
    text += ':';
    for (const BYTE b : head) {
        AppendHexByte(text, b);
        sum = static_cast<BYTE>(sum + b);
    }
    for (const BYTE b : data) {
        AppendHexByte(text, b);
        sum = static_cast<BYTE>(sum + b);
    }
    // The two's complement makes all bytes of the record add up to 0 modulo 256. The end record
    // sums to 1 and gets FF, which yields ":00000001FF"; a sum of 0 wraps to 00.
    AppendHexByte(text, static_cast<BYTE>(0x100 - sum));
    text += "\r\n";
}

std::string ShellText()
{
    CLoaderImageSequence sequence(kLoaderShell);
    std::string text;
    unsigned address = kShellLoadAddress;
    // The inclusive bound adds the short record after the 29 full ones; it lands at 0x8000 + 29 x
    // 32 = 0x83A0. One sequence runs through all records, so their data differs.
    for (size_t record = 0; record <= kShellFullRecords; ++record) {
        Bytes data(record < kShellFullRecords ? kShellRecordData : kShellLastRecordData);
        for (BYTE& b : data)
            b = sequence.Next();
        AppendShellRecord(text, 0x00, address, data);
        address += static_cast<unsigned>(data.size());
    }
    AppendShellRecord(text, 0x01, 0, {});
    return text;
}

int LoaderHexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string StandInLoaderText(int resource)
{
    if (resource == kLoaderShell)
        return ShellText();
    for (const SLoaderImageSize& image : kLoaderImageSizes) {
        if (image.resource != resource)
            continue;
        CLoaderImageSequence sequence(resource);
        std::string text;
        for (size_t i = 0; i < image.bytes; ++i)
            AppendHexByte(text, sequence.Next());
        return text;
    }
    return {};
}

// Separators stay single bytes while digit pairs shrink to one, so a full shell line of 77
// characters becomes 40 bytes. An unknown resource has empty text and gives empty bytes.
Bytes StandInLoaderBytes(int resource)
{
    const std::string text = StandInLoaderText(resource);
    Bytes bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ':' || c == '\r' || c == '\n') {
            bytes.push_back(static_cast<BYTE>(c));
            continue;
        }
        // The text is ours: always a pair of upper-case digits here.
        bytes.push_back(static_cast<BYTE>(LoaderHexDigit(c) << 4 | LoaderHexDigit(text[i + 1])));
        // Skips the pair's second digit; the loop's own increment skips the first.
        ++i;
    }
    return bytes;
}

}  // namespace simmodule
