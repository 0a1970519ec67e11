/*
 * Converts text between the narrow UTF-8 form and UTF-16, and reads and writes whole text files in
 * several encodings. Reading loads the file up to a size limit, picks the encoding from the
 * byte-order mark or, without one, from the first bytes, and returns the encoding along with the
 * narrow text. Writing encodes everything in memory, applies the same limit and only then replaces
 * the file. Failures are reported as ZR_ENCODING_NONE or false, with the reason in the last-error
 * value.
 */
#include "vqlib/vqbas/util/ZREncoding.h"

#include "platform/core/FileSystem.h"
#include "platform/core/LastError.h"
#include "platform/core/Unicode.h"

#include <string>

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char byte)
{
    return byte >= 0x80 && byte <= 0xBF;
}

// True when the `count` bytes after position i exist and are all continuation bytes.
bool ContinuationsFollow(const std::string& bytes, size_t i, size_t count)
{
    // The lead byte itself counts in size - i, so count more bytes need a difference above count.
    // The position i must lie inside the text, or the unsigned difference would wrap.
    if (bytes.size() - i <= count)
        return false;
    for (size_t k = 1; k <= count; ++k) {
        if (!IsContinuation(static_cast<unsigned char>(bytes[i + k])))
            return false;
    }
    return true;
}

// UTF-16 units from bytes, two per unit in the given order, up to the first zero unit; an odd
// last byte is dropped.
std::u16string UnitsFromBytes(const std::string& bytes, size_t first, bool bigEndian)
{
    std::u16string units;
    // first must not exceed the size, or the unsigned subtraction would wrap; callers pass 0, or 2
    // after checking that the mark is there.
    units.reserve((bytes.size() - first) / 2);
    for (size_t i = first; i + 1 < bytes.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        const char16_t unit = bigEndian ? char16_t((a << 8) | b) : char16_t((b << 8) | a);
        if (unit == 0)
            break;
        units += unit;
    }
    return units;
}

std::string BytesFromUnits(const std::u16string& units, bool bigEndian)
{
    std::string bytes;
    bytes.reserve(units.size() * 2 + 2);
    // The mark is the unit 0xFEFF in the chosen byte order, which is how DecodeTextBytes
    // recognises the order again. A unit such as 0x20AC then follows as 20 AC or as AC 20.
    bytes += bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : units) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

// Narrow text of bytes that carry no mark: UTF-8 as it is, anything else read as Windows-1252.
std::string NarrowFromAnsiBytes(std::string bytes)
{
    // Plain ASCII is valid UTF-8 and passes here unchanged. A single accented letter in
    // Windows-1252, such as the byte E4 between ASCII letters, is not valid UTF-8 and leads to the
    // conversion below.
    if (platform::IsValidUtf8(bytes))
        return bytes;
    const int size = static_cast<int>(bytes.size());
    // The first call, without a buffer, only asks for the number of units; the second fills a
    // string of just that size. If the first gives 0, the result is empty text.
    const int units = MultiByteToWideChar(CP_WINDOWS_1252, 0, bytes.data(), size, nullptr, 0);
    std::u16string wide(static_cast<size_t>(units > 0 ? units : 0), u'\0');
    if (units > 0)
        MultiByteToWideChar(CP_WINDOWS_1252, 0, bytes.data(), size, wide.data(), units);
    return platform::Utf16ToUtf8(wide);
}

// Cuts the bytes at the first zero byte at or after `from`.
void CutAtZero(std::string& bytes, size_t from)
{
    const size_t zero = bytes.find('\0', from);
    if (zero != std::string::npos)
        bytes.resize(zero);
}

}  // namespace

CString UnicodeToUTF8(const CStringW& text)
{
    const std::u16string& units = text.StdString();
    std::string bytes;
    // Three bytes per unit are the upper bound: a surrogate pair takes four bytes for its two
    // units.
    bytes.reserve(units.size() * 3);
    for (size_t i = 0; i < units.size(); ++i) {
        const char32_t unit = units[i];
        if (unit < 0x80) {
            bytes += static_cast<char>(unit);
        } else if (unit < 0x800) {
            bytes += static_cast<char>(0xC0 | (unit >> 6));
            bytes += static_cast<char>(0x80 | (unit & 0x3F));
        } else if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
                   units[i + 1] <= 0xDFFF) {
            // Each half of the pair carries ten bits above 0x10000: D83D DE00 gives 0x10000 +
            // 0xF400 + 0x200 = 0x1F600, written as F0 9F 98 80. The extra ++i steps over the
            // second half, which would otherwise be written again.
            const char32_t code = 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
            bytes += static_cast<char>(0xF0 | (code >> 18));
            bytes += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            bytes += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            // Also taken by a surrogate without its partner, which becomes three bytes of its own.
            // Strict UTF-8 does not allow that, but UTF8ToUnicode restores the same unit from it.
            bytes += static_cast<char>(0xE0 | (unit >> 12));
            bytes += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
            bytes += static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
    return CString(std::move(bytes));
}

CStringW UTF8ToUnicode(const CString& text)
{
    const std::string& bytes = text.StdString();
    std::u16string units;
    units.reserve(bytes.size());
    size_t i = 0;
    // A lenient decoder that never fails: each round consumes at least one byte and adds at least
    // one unit. The tests run from the longest form to the shortest because each checks only a
    // lower bound for the lead byte; in another order a four-byte lead would be taken for a
    // shorter one.
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        auto at = [&](size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(bytes[i + k]) & 0x3F); };
        if (lead >= 0xFC && ContinuationsFollow(bytes, i, 5)) {
            units += kReplacement;
            i += 6;
        } else if (lead >= 0xF8 && ContinuationsFollow(bytes, i, 4)) {
            units += kReplacement;
            i += 5;
        } else if (lead >= 0xF0 && ContinuationsFollow(bytes, i, 3)) {
            const char32_t code = (char32_t(lead & 0x07) << 18) | (at(1) << 12) | (at(2) << 6) | at(3);
            // Four bytes can also spell values below 0x10000 or above the Unicode limit of
            // 0x10FFFF; these become one replacement character, as do the five- and six-byte forms
            // above.
            if (code >= 0x10000 && code <= 0x10FFFF) {
                units += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
                units += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
            } else {
                units += kReplacement;
            }
            i += 4;
        } else if (lead >= 0xE0 && ContinuationsFollow(bytes, i, 2)) {
            // E2 82 AC gives 0x2000 + 0x80 + 0x2C = 0x20AC. Surrogate halves pass unchecked, so a
            // pair written as two three-byte forms comes out as a proper UTF-16 pair.
            units += static_cast<char16_t>((char32_t(lead & 0x0F) << 12) | (at(1) << 6) | at(2));
            i += 3;
        } else if (lead >= 0xC0 && ContinuationsFollow(bytes, i, 1)) {
            units += static_cast<char16_t>((char32_t(lead & 0x1F) << 6) | at(1));
            i += 2;
        } else {
            // A byte that starts no complete sequence is kept as the unit of the same value: a
            // stray E4 becomes U+00E4.
            units += static_cast<char16_t>(lead);
            i += 1;
        }
    }
    return CStringW(std::move(units));
}

int ReadTextFile(const char* path, CString& text)
{
    if (path == nullptr || *path == '\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return ZR_ENCODING_NONE;
    }
    std::string bytes;
    if (const platform::FileResult result = platform::ReadWholeFile(path, bytes, kZRMaxTextFileBytes); !result) {
        SetLastError(result.error);
        return ZR_ENCODING_NONE;
    }
    return DecodeTextBytes(std::move(bytes), text);
}

int DecodeTextBytes(std::string bytes, CString& text)
{
    const auto byteAt = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.size() >= 2 && byteAt(0) == 0xFF && byteAt(1) == 0xFE) {
        // A file that holds nothing but its mark still reports its encoding, but leaves text as
        // the caller passed it in; the same holds for the other two marks.
        if (bytes.size() > 2)
            text = CString(platform::Utf16ToUtf8(UnitsFromBytes(bytes, 2, false)));
        return ZR_ENCODING_UTF16LE;
    }
    if (bytes.size() >= 2 && byteAt(0) == 0xFE && byteAt(1) == 0xFF) {
        if (bytes.size() > 2)
            text = CString(platform::Utf16ToUtf8(UnitsFromBytes(bytes, 2, true)));
        return ZR_ENCODING_UTF16BE;
    }
    if (bytes.size() >= 3 && byteAt(0) == 0xEF && byteAt(1) == 0xBB && byteAt(2) == 0xBF) {
        if (bytes.size() > 3) {
            // The text in place of the bytes: no second copy of a large file.
            CutAtZero(bytes, 3);
            bytes.erase(0, 3);
            if (platform::IsValidUtf8(bytes))
                text = CString(std::move(bytes));  // already the narrow form
            else                                   // surrogates written one by one, stray bytes: the lenient decoder
                text = CString(platform::Utf16ToUtf8(UTF8ToUnicode(CString(std::move(bytes))).StdString()));
        }
        return ZR_ENCODING_UTF8;
    }
    if (bytes.empty()) {
        SetLastError(ERROR_HANDLE_EOF);
        return ZR_ENCODING_NONE;
    }
    // Without a mark the first two bytes decide. Latin text in little-endian UTF-16 has a zero
    // there, as in 41 00 42 00, while narrow text has none. One or two bytes are too few to judge
    // and count as narrow.
    if (bytes.size() < 3 || (byteAt(0) != 0 && byteAt(1) != 0)) {
        CutAtZero(bytes, 0);
        text = CString(NarrowFromAnsiBytes(std::move(bytes)));
        return ZR_ENCODING_ANSI;
    }
    text = CString(platform::Utf16ToUtf8(UnitsFromBytes(bytes, 0, false)));
    return ZR_ENCODING_UTF16LE;
}

bool WriteTextFile(const char* path, const CString& text, int encoding)
{
    if (path == nullptr || *path == '\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    const DWORD attributes = GetFileAttributes(path);
    // A file that does not exist yet yields INVALID_FILE_ATTRIBUTES, a value with all bits set;
    // without the first test it would look read-only and new files could not be created.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    // Declared outside the switch because bytes is only a view: the encoded text must live until
    // the file is written.
    std::string encoded;
    std::string_view bytes = text.View();  // the text as it is needs no copy
    switch (encoding) {
    case ZR_ENCODING_UTF16LE:
        encoded = BytesFromUnits(platform::Utf8ToUtf16(text.View()), false);
        bytes = encoded;
        break;
    case ZR_ENCODING_UTF16BE:
        encoded = BytesFromUnits(platform::Utf8ToUtf16(text.View()), true);
        bytes = encoded;
        break;
    case ZR_ENCODING_UTF8:
        encoded.reserve(3 + static_cast<size_t>(text.GetLength()));
        encoded = "\xEF\xBB\xBF";
        if (platform::IsValidUtf8(text.View()))
            encoded += text.View();  // each character is encoded once already
        else
            encoded += UnicodeToUTF8(CStringW(platform::Utf8ToUtf16(text.View()))).View();
        bytes = encoded;
        break;
    // Any other value, ZR_ENCODING_ANSI included, writes the narrow text unchanged and without a
    // mark. Valid UTF-8 written this way is kept as it is by NarrowFromAnsiBytes when it is read
    // back.
    default:
        break;
    }
    // A file that ReadTextFile would refuse is not written: the old one stays.
    if (bytes.size() > kZRMaxTextFileBytes) {
        SetLastError(ERROR_FILE_TOO_LARGE);
        return false;
    }
    const platform::FileResult result = platform::AtomicWriteFile(path, bytes);
    if (!result) {
        SetLastError(result.error);
        return false;
    }
    return true;
}
