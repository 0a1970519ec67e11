/*
 * Converts GUIDs to and from their braced text form and compares them. Formatting and parsing are
 * templates over the character type, so the wide COM functions and the narrow platform functions
 * share one implementation. Both directions pass through a 16-byte array in text order, built with
 * shifts, so the text does not depend on the machine's byte order.
 */
#include "platform/com/Guid.h"

#include <cstring>

namespace {

constexpr size_t kTextLength = 38;  // "{8-4-4-4-12}"
constexpr char kHexDigits[] = "0123456789ABCDEF";

// Gives 0 to 15 for a hex digit and -1 for anything else. The char32_t parameter takes both
// character widths without cutting a wide character down to one that looks like a digit.
int HexValue(char32_t c)
{
    if (c >= '0' && c <= '9')
        return static_cast<int>(c - '0');
    if (c >= 'A' && c <= 'F')
        return static_cast<int>(c - 'A' + 10);
    if (c >= 'a' && c <= 'f')
        return static_cast<int>(c - 'a' + 10);
    return -1;
}

// Formats into 38 characters (no terminator).
template <typename Char>
void FormatGuid(REFGUID guid, Char* out)
{
    BYTE bytes[16];
    // Most significant byte first: 0xC098CD58 becomes C0, 98, CD, 58.
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<BYTE>(guid.Data1 >> (24 - 8 * i));
    bytes[4] = static_cast<BYTE>(guid.Data2 >> 8);
    bytes[5] = static_cast<BYTE>(guid.Data2);
    bytes[6] = static_cast<BYTE>(guid.Data3 >> 8);
    bytes[7] = static_cast<BYTE>(guid.Data3);
    std::memcpy(bytes + 8, guid.Data4, 8);
    size_t pos = 0;
    out[pos++] = '{';
    for (int i = 0; i < 16; ++i) {
        // The dashes stand before bytes 4, 6, 8 and 10: 32 digits, 4 dashes and 2 braces make the
        // 38 characters.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out[pos++] = '-';
        out[pos++] = static_cast<Char>(kHexDigits[bytes[i] >> 4]);
        out[pos++] = static_cast<Char>(kHexDigits[bytes[i] & 0x0F]);
    }
    out[pos++] = '}';
}

// Parses exactly the braced form; any other length, a missing brace or dash, or a character
// that is not a hex digit refuses the text.
template <typename Char>
bool ParseGuid(const Char* text, size_t length, GUID* guid)
{
    // The length is tested first, so an empty text is refused before any character is read.
    if (length != kTextLength || text[0] != '{' || text[kTextLength - 1] != '}')
        return false;
    BYTE bytes[16];
    size_t pos = 1;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            if (text[pos++] != '-')
                return false;
        }
        int high = HexValue(static_cast<char32_t>(text[pos++]));
        int low = HexValue(static_cast<char32_t>(text[pos++]));
        if (high < 0 || low < 0)
            return false;
        bytes[i] = static_cast<BYTE>(high << 4 | low);
    }
    // Written only once all 16 bytes have parsed; a refused text leaves *guid untouched.
    guid->Data1 = static_cast<DWORD>(bytes[0]) << 24 | static_cast<DWORD>(bytes[1]) << 16 |
                  static_cast<DWORD>(bytes[2]) << 8 | bytes[3];
    guid->Data2 = static_cast<WORD>(bytes[4] << 8 | bytes[5]);
    guid->Data3 = static_cast<WORD>(bytes[6] << 8 | bytes[7]);
    std::memcpy(guid->Data4, bytes + 8, 8);
    return true;
}

}  // namespace

bool IsEqualGUID(REFGUID a, REFGUID b)
{
    return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
           std::memcmp(a.Data4, b.Data4, sizeof(a.Data4)) == 0;
}

int StringFromGUID2(REFGUID guid, LPOLESTR buffer, int bufferChars)
{
    if (buffer == nullptr || bufferChars < static_cast<int>(kTextLength + 1))
        return 0;
    FormatGuid(guid, buffer);
    buffer[kTextLength] = u'\0';
    return static_cast<int>(kTextLength + 1);
}

HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid)
{
    if (text == nullptr || clsid == nullptr)
        return E_INVALIDARG;
    size_t length = 0;
    // Counting stops at 39, enough to refuse an overlong text without scanning to its end.
    while (length <= kTextLength && text[length] != u'\0')
        ++length;
    if (!ParseGuid(text, length, clsid)) {
        *clsid = GUID_NULL;
        return CO_E_CLASSSTRING;
    }
    return NOERROR;
}

namespace platform {

std::string GuidToString(REFGUID guid)
{
    std::string text(kTextLength, '\0');
    FormatGuid(guid, text.data());
    return text;
}

std::optional<GUID> GuidFromString(std::string_view text)
{
    GUID guid;
    if (!ParseGuid(text.data(), text.size(), &guid))
        return std::nullopt;
    return guid;
}

}  // namespace platform
