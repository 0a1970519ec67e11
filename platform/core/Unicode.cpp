/*
 * Converts text between UTF-8, UTF-16 and two single-byte code pages, and checks UTF-8 for
 * validity. Outside the ASCII shortcuts, a loop calls a one-character decoder that returns a code
 * point, the input units it used and a validity flag; the loop then encodes the point and advances
 * by those units. Bad input becomes U+FFFD and clears the flag, which the plain string functions
 * ignore and the Windows-shaped ones can turn into an error. Those build the whole result in a
 * local string before one shared routine measures or copies it, so a failed call leaves the
 * destination untouched.
 */
#include "platform/core/Unicode.h"

#include <cstdint>
#include <cstring>

namespace platform {

namespace {

// Must stay equal to kReplacementCharacter in the header; it is a char32_t here because the
// decoders return code points.
constexpr char32_t kReplacement = 0xFFFD;

// One decoded character and how many input units it used.
struct Decoded {
    char32_t codePoint;
    size_t units;
    bool valid;
};

bool InRange(unsigned char byte, unsigned char low, unsigned char high)
{
    return byte >= low && byte <= high;
}

// The position after the 8-byte blocks of ASCII from text[pos] on (most stored text is ASCII).
size_t EndOfAsciiBlocks(std::string_view text, size_t pos)
{
    // Bit 7 is clear in every ASCII byte, so one test covers eight bytes, whatever the byte order
    // of the machine.
    constexpr uint64_t kHighBits = 0x8080808080808080u;
    uint64_t block = 0;
    // Needs pos <= text.size(), or the unsigned subtraction wraps. A tail shorter than eight bytes
    // is left to the caller.
    while (text.size() - pos >= sizeof block) {
        // memcpy because text.data() + pos need not be aligned for a uint64_t.
        std::memcpy(&block, text.data() + pos, sizeof block);
        if ((block & kHighBits) != 0)
            break;
        pos += sizeof block;
    }
    return pos;
}

}  // namespace

// Invalid sequences take their maximal valid prefix, the practice Unicode recommends.
Utf8Character DecodeUtf8At(std::string_view text, size_t pos)
{
    const auto lead = static_cast<unsigned char>(text[pos]);
    if (lead < 0x80)
        return {lead, 1, true};

    size_t trailing = 0;
    char32_t value = 0;
    // Range allowed for the first continuation byte; it excludes overlong forms, UTF-16
    // surrogates (ED A0..BF) and values above U+10FFFF.
    unsigned char firstLow = 0x80;
    unsigned char firstHigh = 0xBF;
    // C0 and C1 are left out because they could only start overlong forms of ASCII characters.
    if (InRange(lead, 0xC2, 0xDF)) {
        trailing = 1;
        value = lead & 0x1Fu;
    } else if (InRange(lead, 0xE0, 0xEF)) {
        trailing = 2;
        value = lead & 0x0Fu;
        if (lead == 0xE0)
            firstLow = 0xA0;
        else if (lead == 0xED)
            firstHigh = 0x9F;
    } else if (InRange(lead, 0xF0, 0xF4)) {
        trailing = 3;
        value = lead & 0x07u;
        if (lead == 0xF0)
            firstLow = 0x90;
        else if (lead == 0xF4)
            firstHigh = 0x8F;
    } else {
        // Stray continuation bytes (80..BF), C0, C1 and F5..FF land here. Using up one byte keeps
        // the callers' loops moving.
        return {kReplacement, 1, false};
    }

    // On failure i is the number of bytes accepted so far, lead included, and the offending byte
    // is not consumed. E2 82 41 gives one U+FFFD for two bytes, and the 41 is then decoded as 'A'.
    // ED A0 80 fails at i = 1, so each of its bytes becomes a U+FFFD of its own.
    for (size_t i = 1; i <= trailing; ++i) {
        if (pos + i >= text.size())
            return {kReplacement, i, false};
        const auto byte = static_cast<unsigned char>(text[pos + i]);
        const unsigned char low = i == 1 ? firstLow : 0x80;
        const unsigned char high = i == 1 ? firstHigh : 0xBF;
        if (!InRange(byte, low, high))
            return {kReplacement, i, false};
        // Each continuation byte adds six bits: E2 82 AC starts with 0x2, becomes 0x82 and ends as
        // 0x20AC.
        value = (value << 6) | (byte & 0x3Fu);
    }
    return {value, trailing + 1, true};
}

namespace {

Decoded DecodeUtf16(std::u16string_view text, size_t pos)
{
    const char16_t unit = text[pos];
    if (unit < 0xD800 || unit > 0xDFFF)
        return {unit, 1, true};
    // A high surrogate counts only together with a low one behind it. D83D DE00 gives 0x10000 +
    // (0x3D << 10) + 0x200 = 0x1F600.
    if (unit <= 0xDBFF && pos + 1 < text.size()) {
        const char16_t low = text[pos + 1];
        if (low >= 0xDC00 && low <= 0xDFFF)
            return {0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(low) - 0xDC00), 2, true};
    }
    // Only the lone surrogate is used up; the unit after it is decoded on its own in the next
    // round.
    return {kReplacement, 1, false};
}

void AppendUtf16(std::u16string& out, char32_t codePoint)
{
    if (codePoint < 0x10000) {
        out += static_cast<char16_t>(codePoint);
    } else {
        // The 20 bits left after the subtraction are split in halves: 0x1F600 leaves 0xF600, which
        // gives D83D and DE00.
        codePoint -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (codePoint >> 10));
        out += static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
    }
}

// Expects a code point that is no surrogate, which DecodeUtf16 guarantees. The branches pick the
// shortest form, so 0x20AC becomes E2 82 AC, a sequence DecodeUtf8At accepts again.
void AppendUtf8(std::string& out, char32_t codePoint)
{
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// Converts and reports whether every sequence was valid.
std::u16string DecodeUtf8Text(std::string_view utf8, bool& allValid)
{
    std::u16string out;
    // Enough for any input: no sequence yields more UTF-16 units than it has bytes (four bytes
    // give two units, one bad byte gives one).
    out.reserve(utf8.size());
    allValid = true;
    for (size_t pos = 0; pos < utf8.size();) {
        const Utf8Character decoded = DecodeUtf8At(utf8, pos);
        allValid = allValid && decoded.valid;
        AppendUtf16(out, decoded.codePoint);
        pos += decoded.bytes;
    }
    return out;
}

std::string EncodeUtf8Text(std::u16string_view utf16, bool& allValid)
{
    std::string out;
    // Exact for pure ASCII and a lower bound otherwise, since one unit can take three bytes; the
    // string grows when needed.
    out.reserve(utf16.size());
    allValid = true;
    for (size_t pos = 0; pos < utf16.size();) {
        if (utf16[pos] < 0x80) {
            // A run of ASCII units is copied unit for unit.
            size_t end = pos + 1;
            while (end < utf16.size() && utf16[end] < 0x80)
                ++end;
            const size_t start = out.size();
            // Growing once for the whole run avoids a capacity check for each character.
            out.resize(start + (end - pos));
            for (size_t i = pos; i < end; ++i)
                out[start + (i - pos)] = static_cast<char>(utf16[i]);
            pos = end;
            continue;
        }
        const Decoded decoded = DecodeUtf16(utf16, pos);
        allValid = allValid && decoded.valid;
        AppendUtf8(out, decoded.codePoint);
        pos += decoded.units;
    }
    return out;
}

// Windows-1252 bytes 0x80..0x9F; the five unassigned bytes map to the C1 control of the
// same value, as Windows does.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

enum class CodePageKind { Utf8, Windows1252, Latin1, Unknown };

// The system code pages share the UTF-8 path. Unknown is for the callers to reject, because the
// single-byte helpers have no branch for it.
CodePageKind KindOf(UINT codePage)
{
    switch (codePage) {
    case CP_ACP:
    case CP_OEMCP:
    case CP_MACCP:
    case CP_THREAD_ACP:
    case CP_UTF8:
        return CodePageKind::Utf8;
    case CP_WINDOWS_1252:
        return CodePageKind::Windows1252;
    case CP_ISO_8859_1:
        return CodePageKind::Latin1;
    default:
        return CodePageKind::Unknown;
    }
}

char16_t DecodeSingleByte(CodePageKind kind, unsigned char byte)
{
    if (kind == CodePageKind::Windows1252 && byte >= 0x80 && byte <= 0x9F)
        return kWindows1252High[byte - 0x80];
    // Outside 0x80..0x9F both code pages agree with Unicode's first 256 code points, and Latin-1
    // does so throughout.
    return byte;
}

// The byte for a code point, or -1 when the code page has none.
int EncodeSingleByte(CodePageKind kind, char32_t codePoint)
{
    // These ranges are the same in both code pages, so only 0x80..0x9F and values above 0xFF go
    // on.
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return static_cast<int>(codePoint);
    if (kind == CodePageKind::Latin1)
        return codePoint <= 0xFF ? static_cast<int>(codePoint) : -1;
    // The index is the byte's distance from 0x80: U+20AC is found at 0 and gives 0x80. U+0080
    // itself is not in the table and gives -1.
    for (int i = 0; i < 32; ++i) {
        if (kWindows1252High[i] == codePoint)
            return 0x80 + i;
    }
    return -1;
}

// Copies a finished conversion out following the size-probe protocol.
template <typename Unit>
int Deliver(const std::basic_string<Unit>& result, Unit* destination, int destinationSize)
{
    // The result is an int, so a longer length could not be reported.
    if (result.size() > static_cast<size_t>(INT32_MAX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const int needed = static_cast<int>(result.size());
    // Must come before the size comparison, which would otherwise report a probe as a buffer that
    // is too small.
    if (destinationSize == 0)
        return needed;
    if (needed > destinationSize) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // Nothing is appended: the output ends in a terminator only if the converted input included
    // one.
    std::memcpy(destination, result.data(), result.size() * sizeof(Unit));
    return needed;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view utf8)
{
    bool allValid = true;
    return DecodeUtf8Text(utf8, allValid);
}

std::string Utf16ToUtf8(std::u16string_view utf16)
{
    bool allValid = true;
    return EncodeUtf8Text(utf16, allValid);
}

std::u16string Utf8ToUtf16(const char* utf8)
{
    // The null test comes first because a string_view built from a null pointer would read through
    // it.
    return utf8 != nullptr ? Utf8ToUtf16(std::string_view(utf8)) : std::u16string();
}

std::string Utf16ToUtf8(const char16_t* utf16)
{
    return utf16 != nullptr ? Utf16ToUtf8(std::u16string_view(utf16)) : std::string();
}

bool IsValidUtf8(std::string_view text)
{
    for (size_t pos = 0; pos < text.size();) {
        // Runs again after each decoded character, so a long ASCII stretch behind an accented
        // letter is skipped in blocks too.
        pos = EndOfAsciiBlocks(text, pos);
        if (pos == text.size())
            break;
        const Utf8Character decoded = DecodeUtf8At(text, pos);
        if (!decoded.valid)
            return false;
        pos += decoded.bytes;
    }
    return true;
}

size_t Utf16Length(const char16_t* text)
{
    return text != nullptr ? std::char_traits<char16_t>::length(text) : 0;
}

}  // namespace platform

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR source, int sourceBytes, LPWSTR destination,
                        int destinationUnits)
{
    using namespace platform;
    const CodePageKind kind = KindOf(codePage);
    // A null destination is allowed only for a size probe. An empty source is an error, so a
    // return of 0 does not mean "nothing to convert".
    if (source == nullptr || sourceBytes == 0 || sourceBytes < -1 || destinationUnits < 0 ||
        (destination == nullptr && destinationUnits != 0) || kind == CodePageKind::Unknown) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // -1: up to and including the terminator.
    const std::string_view input(source,
                                 sourceBytes == -1 ? std::strlen(source) + 1 : static_cast<size_t>(sourceBytes));

    std::u16string result;
    if (kind == CodePageKind::Utf8) {
        bool allValid = true;
        result = DecodeUtf8Text(input, allValid);
        if (!allValid && (flags & MB_ERR_INVALID_CHARS) != 0) {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
    } else {
        // One byte gives exactly one unit here, and no byte is invalid, so MB_ERR_INVALID_CHARS
        // has no effect on this path.
        result.reserve(input.size());
        for (char byte : input)
            result += DecodeSingleByte(kind, static_cast<unsigned char>(byte));
    }
    return Deliver(result, destination, destinationUnits);
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR source, int sourceUnits, LPSTR destination,
                        int destinationBytes, LPCSTR defaultChar, LPBOOL usedDefaultChar)
{
    using namespace platform;
    const CodePageKind kind = KindOf(codePage);
    const bool badDefaults = kind == CodePageKind::Utf8 && (defaultChar != nullptr || usedDefaultChar != nullptr);
    if (source == nullptr || sourceUnits == 0 || sourceUnits < -1 || destinationBytes < 0 ||
        (destination == nullptr && destinationBytes != 0) || kind == CodePageKind::Unknown || badDefaults) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::u16string_view input(source, sourceUnits == -1 ? std::char_traits<char16_t>::length(source) + 1
                                                              : static_cast<size_t>(sourceUnits));

    std::string result;
    if (kind == CodePageKind::Utf8) {
        bool allValid = true;
        result = EncodeUtf8Text(input, allValid);
        if (!allValid && (flags & WC_ERR_INVALID_CHARS) != 0) {
            SetLastError(ERROR_NO_UNICODE_TRANSLATION);
            return 0;
        }
    } else {
        const char fallback = defaultChar != nullptr ? *defaultChar : '?';
        bool usedDefault = false;
        result.reserve(input.size());
        for (size_t pos = 0; pos < input.size();) {
            const Decoded decoded = DecodeUtf16(input, pos);
            // A valid surrogate pair has no byte in either code page, so its two units become a
            // single fallback byte.
            const int byte = decoded.valid ? EncodeSingleByte(kind, decoded.codePoint) : -1;
            usedDefault = usedDefault || byte < 0;
            result += byte < 0 ? fallback : static_cast<char>(byte);
            pos += decoded.units;
        }
        // Set before delivery, so a size probe or a buffer that is too small reports it as well.
        if (usedDefaultChar != nullptr)
            *usedDefaultChar = usedDefault ? TRUE : FALSE;
    }
    return Deliver(result, destination, destinationBytes);
}
