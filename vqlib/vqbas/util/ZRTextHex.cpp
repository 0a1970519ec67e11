/*
 * Two separate hex forms of UTF-16 text are written and read here, and neither decoder reads the
 * other's output. The first writes the code units directly, low byte first, behind a fixed mark
 * that its decoder insists on. The second goes through UTF-8 and writes the bytes back to front
 * without a mark, so its decoder walks from the end of the digits.
 */
#include "vqlib/vqbas/util/ZRTextHex.h"

#include "vqlib/vqbas/util/ZREncoding.h"
#include "vqlib/vqbas/util/internal/ZRTextHelpers.h"

#include "platform/core/Unicode.h"

#include <string>
#include <string_view>

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr std::string_view kByteOrderMark = "FFFE";

using zrtext::ViewOf;

void AppendHexByte(std::string& out, unsigned byte)
{
    out += kHexDigits[(byte >> 4) & 0x0Fu];
    out += kHexDigits[byte & 0x0Fu];
}

int HexValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    // The negative result marks a character that is no hex digit; LeadingHex stops there and keeps
    // the value gathered so far.
    return -1;
}

// The number that the leading hex digits of four characters give ("00E4" -> 0xE4, "0Z12" -> 0).
unsigned LeadingHex(std::string_view digits)
{
    unsigned value = 0;
    for (const char ch : digits) {
        const int digit = HexValue(ch);
        if (digit < 0)
            break;
        value = value * 16u + static_cast<unsigned>(digit);
    }
    return value;
}

// A digit of UTF8HexToUnicode: letters from "A" on count 10 and up, anything else its distance
// from "0" (only the low four bits of the sum survive in the byte).
int LenientDigit(char upper)
{
    return upper >= 'A' ? upper - 'A' + 10 : upper - '0';
}

}  // namespace

CString UnicodeToHexText(const WCHAR* text)
{
    std::string hex(kByteOrderMark);
    if (text != nullptr) {
        for (; *text != 0; ++text) {
            const auto unit = static_cast<unsigned>(*text);
            // The low byte goes first: U+20AC is written as "AC20".
            AppendHexByte(hex, unit & 0xFFu);
            AppendHexByte(hex, unit >> 8);
        }
    }
    return CString(std::move(hex));
}

CStringW HexTextToUnicode(const char* hex)
{
    const std::string_view digits = ViewOf(hex);
    // The mark is compared with its case, so "fffe" is refused, although the digits behind the
    // mark may be lower-case.
    if (digits.empty() || digits.size() % 2 != 0 || digits.substr(0, kByteOrderMark.size()) != kByteOrderMark)
        return CStringW();
    std::u16string result;
    for (size_t at = kByteOrderMark.size(); at + 4 <= digits.size(); at += 4) {
        // Swapping the two pairs restores the reading order: "AC20" becomes "20AC", hence 0x20AC.
        const std::string swapped{digits[at + 2], digits[at + 3], digits[at], digits[at + 1]};
        result += static_cast<char16_t>(LeadingHex(swapped));
    }
    return CStringW(std::move(result));
}

CString UnicodeToUTF8Hex(const WCHAR* text)
{
    const CString utf8 = UnicodeToUTF8(CStringW(text));
    const std::string_view bytes = utf8.View();
    std::string hex;
    hex.reserve(bytes.size() * 2);
    // The unsigned index runs from the size down to 1 and is lowered on use, because a test for i
    // >= 0 would never end. "ä" (C3 A4) gives "A4C3".
    for (size_t i = bytes.size(); i > 0; --i)
        AppendHexByte(hex, static_cast<unsigned char>(bytes[i - 1]));
    return CString(std::move(hex));
}

CStringW UnicodeToUTF8HexWide(const WCHAR* text)
{
    return CStringW(UnicodeToUTF8Hex(text));
}

CStringW UTF8HexToUnicode(const char* hex)
{
    CString upper(hex);
    // LenientDigit relies on upper case: an "a" would count as 42 and turn "4a" into 0x6A instead
    // of 0x4A.
    upper.MakeUpper();
    const std::string_view digits = upper.View();
    std::string bytes;
    bytes.reserve(digits.size() / 2);
    // "A4C3" is read as C3 and then A4, which puts the UTF-8 bytes back in order.
    for (size_t end = digits.size(); end >= 2; end -= 2) {
        const int value = LenientDigit(digits[end - 2]) * 16 + LenientDigit(digits[end - 1]);
        const auto byte = static_cast<char>(value & 0xFF);
        if (byte != '\0')
            bytes += byte;
    }
    return UTF8ToUnicode(CString(std::move(bytes)));
}

CStringW UTF8HexToUnicode(const WCHAR* hex)
{
    // The temporary narrow text lives until the call has returned, so the pointer stays valid
    // throughout.
    return UTF8HexToUnicode(WideToAnsi(hex).GetString());
}

CString WideToAnsi(const WCHAR* text)
{
    return CString(platform::Utf16ToUtf8(text));
}

CStringW AnsiToWide(const char* text)
{
    return CStringW(platform::Utf8ToUtf16(text));
}
