// The typed entries of CZRXMLData's nodes and sections: numbers, binary values, DWORDs, GUIDs
// and printf-formatted values, stored as the texts described in ZRXMLData.h.
#include "vqlib/vqbas/util/ZRXMLData.h"

#include "vqlib/vqbas/util/ZRString.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// Callers hand GUIDs over as plain pointers, so this constant alone fixes how many bytes are read
// or written behind them. A stored GUID is therefore 32 hex digits, with no braces or hyphens.
constexpr size_t kGuidBytes = 16;

// --- conversions ------------------------------------------------------------------------------

int ToInt(const CString& text)
{
    // atoi's meaning without its undefined overflow: the leading number, clamped to int.
    const long long value = std::strtoll(text, nullptr, 10);
    // Clamping before the cast keeps the sign: "3000000000" gives 2147483647 rather than a wrapped
    // negative number. Text that starts with no number gives 0, so a getter returns 0 for it and
    // not its default.
    return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

ULONG ToULong(const CString& text, bool allowHex)
{
    // With base 16 strtoull skips the "0x" prefix itself, so "0x1F" gives 31. In base 10 the same
    // text stops at the "x" and gives 0.
    const int base = allowHex && text.Find("0x") >= 0 ? 16 : 10;
    // strtoull sets errno only on overflow and never clears it, so a leftover ERANGE from an
    // earlier call would be taken for this one.
    errno = 0;
    const unsigned long long value = std::strtoull(text, nullptr, base);
    if (errno == ERANGE || value > 0xFFFFFFFFull)
        return 0xFFFFFFFFu;  // as a 32-bit strtoul saturates
    return static_cast<ULONG>(value);
}

int64_t ToInt64(const CString& text)
{
    // strtoll already stops at the ends of the 64-bit range, so this needs no clamp like the one
    // in ToInt.
    return static_cast<int64_t>(std::strtoll(text, nullptr, 10));
}

// "%g" in the "C" locale, whatever locale the program chose.
CString FormatDouble(double value)
{
    char buffer[64];
    // Six significant digits are kept: 0.1 becomes "0.1", but 1234567 becomes "1.23457e+06" and
    // reads back as 1234570. to_chars writes no terminating zero, which is why the length is taken
    // from result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return CString(buffer, static_cast<int>(result.ptr - buffer));
}

// "%lf" scanning in the "C" locale: leading white space and a "+" skipped, then the longest
// number; false when there is none.
bool ParseDouble(const CString& text, double& value)
{
    const char* first = text.GetString();
    const char* last = first + text.GetLength();
    while (first < last && (*first == ' ' || (*first >= '\t' && *first <= '\r')))
        ++first;
    // from_chars accepts no leading "+", so one is skipped here. The "+" of "+-5" stays in place,
    // so that text is refused instead of being read as -5.
    if (first < last && *first == '+' && (first + 1 == last || first[1] != '-'))
        ++first;
    double parsed = 0;
    const auto result = std::from_chars(first, last, parsed);
    if (result.ec == std::errc::invalid_argument || result.ptr == first)
        return false;
    value = parsed;  // out of range: from_chars leaves parsed alone; take the saturated form
    if (result.ec == std::errc::result_out_of_range)
        value = std::strtod(CString(first, static_cast<int>(result.ptr - first)), nullptr);
    return true;
}

// Writes the bytes from last to first, two upper-case digits each: 01 02 becomes "0201". A
// little-endian integer thus reads as its usual hex number. With size 0 the loop never runs, so a
// null pointer is not touched.
CString HexOfBytes(const void* bytes, size_t size)
{
    static const char kHex[] = "0123456789ABCDEF";
    const auto* data = static_cast<const unsigned char*>(bytes);
    std::string text;
    text.reserve(size * 2);
    for (size_t i = size; i-- > 0;) {
        text += kHex[data[i] >> 4];
        text += kHex[data[i] & 0x0F];
    }
    return CString(std::move(text));
}

// Knows upper-case digits only, so BytesOfHex upper-cases its text first. The result -1 marks any
// other character.
int UpperHexValue(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

// Exactly 2 x size hex digits, last byte first. Anything else leaves the buffer untouched.
bool BytesOfHex(const CString& value, void* bytes, size_t size)
{
    // The length must match exactly: eight digits fill a 4-byte buffer and no other. Empty text is
    // refused even for size 0.
    if (bytes == nullptr || value.IsEmpty() || static_cast<size_t>(value.GetLength()) != size * 2)
        return false;
    CString upper(value);
    upper.MakeUpper();
    // Decoding goes into a scratch buffer, because a bad digit may turn up after some bytes are
    // done and the caller's buffer must then still be unchanged.
    std::vector<unsigned char> decoded(size);
    const int length = upper.GetLength();
    for (size_t i = 0; i < size; ++i) {
        // Byte i sits i pairs from the end. For "0201" and size 2, byte 0 is read at position 2
        // ("01") and byte 1 at position 0 ("02"), which undoes HexOfBytes.
        const int at = length - 2 * static_cast<int>(i) - 2;
        const int high = UpperHexValue(upper.GetAt(at));
        const int low = UpperHexValue(upper.GetAt(at + 1));
        if (high < 0 || low < 0)
            return false;  // a damaged value reads as missing, not as some number
        decoded[i] = static_cast<unsigned char>(high << 4 | low);
    }
    std::memcpy(bytes, decoded.data(), size);
    return true;
}

// Shifts fix the order as low byte first on any machine. 0x12345678 becomes 78 56 34 12, which
// HexOfBytes reverses into the text "12345678".
void DWordToBytes(DWORD value, unsigned char (&bytes)[4])
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * i));
}

DWORD DWordFromBytes(const unsigned char (&bytes)[4])
{
    DWORD value = 0;
    // The cast must come before the shift: an unsigned char would be promoted to int, and a top
    // byte of 0x80 or more would be shifted into the sign bit.
    for (int i = 0; i < 4; ++i)
        value |= static_cast<DWORD>(bytes[i]) << (8 * i);
    return value;
}

}  // namespace

bool CZRXMLData::SetTyped(CEntry** last, const char* name, const CString& value)
{
    // The setters pass on what EntriesFor returns without looking at it, so a null result is
    // turned into false here, before it is dereferenced.
    if (last == nullptr)
        return false;
    SetIn(*last, name, value);
    return true;
}

bool CZRXMLData::SetBinaryIn(CEntry** last, const char* name, const void* bytes, size_t size)
{
    // Null bytes are accepted only together with size 0, which stores an empty text.
    if (bytes == nullptr && size > 0)
        return false;
    return SetTyped(last, name, HexOfBytes(bytes, size));
}

bool CZRXMLData::SetFormatIn(CEntry** last, const char* name, const char* format, va_list args)
{
    // This check cannot be left to SetTyped, because the removal below dereferences last without
    // going through it.
    if (last == nullptr)
        return false;
    // A null format means "remove the entry". It reports true without asking whether there was
    // one, and args stays unread.
    if (format == nullptr) {
        RemoveIn(*last, name);
        return true;
    }
    return SetTyped(last, name, FormatStringV(format, args));
}

bool CZRXMLData::SetEntryInt(CNode* node, const char* name, int value)
{
    return SetTyped(EntriesFor(node), name, FormatString("%d", value));
}

int CZRXMLData::GetEntryInt(CNode* node, const char* name, int defaultValue) const
{
    // The default travels as decimal text and comes back through ToInt, which loses nothing for an
    // int. Null is tested first, so EntriesOf never sees a null node.
    return node == nullptr ? defaultValue : ToInt(GetIn(EntriesOf(node), name, FormatString("%d", defaultValue)));
}

bool CZRXMLData::SetEntryULong(CNode* node, const char* name, ULONG value)
{
    return SetTyped(EntriesFor(node), name, FormatString("%u", value));
}

ULONG CZRXMLData::GetEntryULong(CNode* node, const char* name, ULONG defaultValue) const
{
    // Node entries may be written in hex: "0x1F" reads as 31 here, while GetSectionEntryULong
    // reads decimal only.
    return node == nullptr ? defaultValue
                           : ToULong(GetIn(EntriesOf(node), name, FormatString("%u", defaultValue)), true);
}

bool CZRXMLData::SetEntryInt64(CNode* node, const char* name, int64_t value)
{
    // "%lld" expects a long long, and int64_t is a plain long on some platforms, hence the cast.
    return SetTyped(EntriesFor(node), name, FormatString("%lld", static_cast<long long>(value)));
}

int64_t CZRXMLData::GetEntryInt64(CNode* node, const char* name, int64_t defaultValue) const
{
    return node == nullptr
               ? defaultValue
               : ToInt64(GetIn(EntriesOf(node), name, FormatString("%lld", static_cast<long long>(defaultValue))));
}

bool CZRXMLData::SetEntryDouble(CNode* node, const char* name, double value)
{
    return SetTyped(EntriesFor(node), name, FormatDouble(value));
}

double CZRXMLData::GetEntryDouble(CNode* node, const char* name, double defaultValue) const
{
    double value = defaultValue;
    if (node == nullptr)
        return defaultValue;
    // Unlike in the integer getters, the default is not passed as text: FormatDouble would round
    // 0.123456789 to 0.123457. Text that is no number also gives the default here, not 0.
    const CString text = GetIn(EntriesOf(node), name, "");
    if (text.IsEmpty() || !ParseDouble(text, value))
        return defaultValue;
    return value;
}

bool CZRXMLData::SetEntryString(CNode* node, const char* name, const char* value)
{
    return SetEntry(node, name, value);
}

CString CZRXMLData::GetEntryString(CNode* node, const char* name, const char* defaultValue) const
{
    return GetEntry(node, name, defaultValue);
}

bool CZRXMLData::SetEntryBinary(CNode* node, const char* name, const void* bytes, size_t size)
{
    return SetBinaryIn(EntriesFor(node), name, bytes, size);
}

bool CZRXMLData::GetEntryBinary(CNode* node, const char* name, void* bytes, size_t size) const
{
    // A false result leaves the caller's bytes as they were, which GetEntryDWord and GetEntryGUID
    // build on.
    return node != nullptr && BytesOfHex(GetIn(EntriesOf(node), name, ""), bytes, size);
}

bool CZRXMLData::SetEntryDWord(CNode* node, const char* name, DWORD value)
{
    unsigned char bytes[4];
    DWordToBytes(value, bytes);
    return SetBinaryIn(EntriesFor(node), name, bytes, sizeof bytes);
}

DWORD CZRXMLData::GetEntryDWord(CNode* node, const char* name, DWORD defaultValue) const
{
    // Left uninitialised on purpose: the array is read only after GetEntryBinary has reported that
    // it filled all four bytes.
    unsigned char bytes[4];
    return GetEntryBinary(node, name, bytes, sizeof bytes) ? DWordFromBytes(bytes) : defaultValue;
}

bool CZRXMLData::SetEntryGUID(CNode* node, const char* name, const void* guid)
{
    // A null guid is refused before EntriesFor is called.
    return guid != nullptr && SetBinaryIn(EntriesFor(node), name, guid, kGuidBytes);
}

void CZRXMLData::GetEntryGUID(CNode* node, const char* name, void* guid, const void* defaultGuid) const
{
    // On success the stored value is already in guid. On failure guid is still unchanged, so the
    // fallback below decides its whole content.
    if (guid == nullptr || GetEntryBinary(node, name, guid, kGuidBytes))
        return;
    if (defaultGuid != nullptr)
        std::memmove(guid, defaultGuid, kGuidBytes);
    else
        std::memset(guid, 0, kGuidBytes);
}

bool CZRXMLData::SetEntryFormat(CNode* node, const char* name, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    // The result is held in a variable so that va_end runs before the return.
    const bool result = SetEntryFormatV(node, name, format, args);
    va_end(args);
    return result;
}

bool CZRXMLData::SetEntryFormatV(CNode* node, const char* name, const char* format, va_list args)
{
    // args is used up by the formatting. The caller that started the list must end it, and must
    // not read from it again after this call.
    return SetFormatIn(EntriesFor(node), name, format, args);
}

bool CZRXMLData::SetSectionEntryInt(CSection* section, const char* name, int value)
{
    return SetTyped(EntriesFor(section), name, FormatString("%d", value));
}

int CZRXMLData::GetSectionEntryInt(CSection* section, const char* name, int defaultValue) const
{
    // As for nodes, a value outside the int range is clamped and a text without a leading number
    // reads as 0.
    return section == nullptr ? defaultValue : ToInt(GetIn(EntriesOf(section), name, FormatString("%d", defaultValue)));
}

bool CZRXMLData::SetSectionEntryULong(CSection* section, const char* name, ULONG value)
{
    return SetTyped(EntriesFor(section), name, FormatString("%u", value));
}

ULONG CZRXMLData::GetSectionEntryULong(CSection* section, const char* name, ULONG defaultValue) const
{
    // The false keeps section values decimal: "0x1F" stops at the "x" and reads as 0, whereas "31"
    // reads as 31.
    return section == nullptr ? defaultValue
                              : ToULong(GetIn(EntriesOf(section), name, FormatString("%u", defaultValue)), false);
}

bool CZRXMLData::SetSectionEntryInt64(CSection* section, const char* name, int64_t value)
{
    return SetTyped(EntriesFor(section), name, FormatString("%lld", static_cast<long long>(value)));
}

int64_t CZRXMLData::GetSectionEntryInt64(CSection* section, const char* name, int64_t defaultValue) const
{
    return section == nullptr
               ? defaultValue
               : ToInt64(GetIn(EntriesOf(section), name, FormatString("%lld", static_cast<long long>(defaultValue))));
}

bool CZRXMLData::SetSectionEntryDouble(CSection* section, const char* name, double value)
{
    // The text keeps six significant digits, so a value such as 3.14159265 reads back as 3.14159.
    return SetTyped(EntriesFor(section), name, FormatDouble(value));
}

double CZRXMLData::GetSectionEntryDouble(CSection* section, const char* name, double defaultValue) const
{
    double value = defaultValue;
    if (section == nullptr)
        return defaultValue;
    const CString text = GetIn(EntriesOf(section), name, "");
    // ParseDouble takes the longest leading number, so "2.5mm" reads as 2.5, while "mm" gives the
    // default.
    if (text.IsEmpty() || !ParseDouble(text, value))
        return defaultValue;
    return value;
}

bool CZRXMLData::SetSectionEntryString(CSection* section, const char* name, const char* value)
{
    return SetSectionEntry(section, name, value);
}

CString CZRXMLData::GetSectionEntryString(CSection* section, const char* name, const char* defaultValue) const
{
    return GetSectionEntry(section, name, defaultValue);
}

bool CZRXMLData::SetSectionEntryBinary(CSection* section, const char* name, const void* bytes, size_t size)
{
    return SetBinaryIn(EntriesFor(section), name, bytes, size);
}

bool CZRXMLData::GetSectionEntryBinary(CSection* section, const char* name, void* bytes, size_t size) const
{
    // The size asked for must be the size that was stored: a value set from 16 bytes does not read
    // into a buffer of 8.
    return section != nullptr && BytesOfHex(GetIn(EntriesOf(section), name, ""), bytes, size);
}

bool CZRXMLData::SetSectionEntryDWord(CSection* section, const char* name, DWORD value)
{
    unsigned char bytes[4];
    DWordToBytes(value, bytes);
    // The stored text always has eight digits, leading zeros included: 31 becomes "0000001F".
    // GetSectionEntryDWord depends on that width, so an entry written by SetSectionEntryULong as
    // "31" gives it the default.
    return SetBinaryIn(EntriesFor(section), name, bytes, sizeof bytes);
}

DWORD CZRXMLData::GetSectionEntryDWord(CSection* section, const char* name, DWORD defaultValue) const
{
    unsigned char bytes[4];
    return GetSectionEntryBinary(section, name, bytes, sizeof bytes) ? DWordFromBytes(bytes) : defaultValue;
}

bool CZRXMLData::SetSectionEntryGUID(CSection* section, const char* name, const void* guid)
{
    return guid != nullptr && SetBinaryIn(EntriesFor(section), name, guid, kGuidBytes);
}

void CZRXMLData::GetSectionEntryGUID(CSection* section, const char* name, void* guid, const void* defaultGuid) const
{
    // A damaged or wrongly sized value is treated like a missing one. Whenever guid is not null,
    // all 16 bytes are set on return: from the entry, the default or zeros.
    if (guid == nullptr || GetSectionEntryBinary(section, name, guid, kGuidBytes))
        return;
    if (defaultGuid != nullptr)
        std::memmove(guid, defaultGuid, kGuidBytes);
    else
        std::memset(guid, 0, kGuidBytes);
}

bool CZRXMLData::SetSectionEntryFormat(CSection* section, const char* name, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const bool result = SetSectionEntryFormatV(section, name, format, args);
    va_end(args);
    return result;
}

bool CZRXMLData::SetSectionEntryFormatV(CSection* section, const char* name, const char* format, va_list args)
{
    // A null format removes the section's entry instead of storing a text, through the same path
    // as for nodes.
    return SetFormatIn(EntriesFor(section), name, format, args);
}
