/*
 * Turns a block of memory into the text of a hex dump and checks the byte format used for it.
 * BuildDumpText writes the address line, then for each row the formatted bytes followed by the
 * same bytes as characters. The byte format goes to snprintf as it is, so a format from outside
 * must pass IsSingleIntegerFormat before it gets into LogDumpSettings.
 */
#include "vqdll/journal/format/LogDumpLayout.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace journal {
namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// "Dump: 0x<address>[<length>] ->"; the address as 16 upper-case hexadecimal digits.
void AppendAddressLine(const void* data, DWORD length, std::string& out)
{
    char text[64];
    std::snprintf(text, sizeof text, "Dump: 0x%016" PRIXPTR "[%u] ->", reinterpret_cast<uintptr_t>(data),
                  static_cast<unsigned>(length));
    out += text;
}

void AppendByte(const std::string& format, unsigned char byte, std::string& out)
{
    char text[96];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    const int written = std::snprintf(text, sizeof text, format.c_str(), static_cast<unsigned>(byte));
#pragma GCC diagnostic pop
    // snprintf returns the length the full text would have had, so it is capped at what fits: a
    // width of 99 yields 95 characters. A negative result adds nothing.
    if (written > 0)
        out.append(text, std::min(static_cast<size_t>(written), sizeof text - 1));
}

}  // namespace

// Walks the format once and counts conversions. "0x%02X" passes: 0 is read as a flag, 2 as the
// width and X as the conversion, which makes one. "%d%d" counts two and fails, and "%s", "%ld" and
// "%*d" fail at the first character that is not allowed.
bool IsSingleIntegerFormat(const char* format)
{
    if (format == nullptr)
        return false;
    int conversions = 0;
    for (const char* p = format; *p != '\0'; ++p) {
        if (*p != '%')
            continue;
        ++p;
        if (*p == '%')
            continue;
        while (*p == '-' || *p == '+' || *p == ' ' || *p == '#' || *p == '0')
            ++p;
        for (int digits = 0; IsDigit(*p); ++p)
            if (++digits > 2)
                return false;
        if (*p == '.') {
            ++p;
            for (int digits = 0; IsDigit(*p); ++p)
                if (++digits > 2)
                    return false;
        }
        if (*p == 'h') {
            ++p;
            if (*p == 'h')
                ++p;
        }
        // The test for the end must come first, because strchr also finds the terminating zero; a
        // format ending in "%" would otherwise pass and the loop would run beyond the string.
        if (*p == '\0' || std::strchr("diouxXc", *p) == nullptr)
            return false;
        ++conversions;
    }
    return conversions == 1;
}

std::string BuildDumpText(const void* data, DWORD length, const char* caption, const LogDumpSettings& settings)
{
    std::string out;
    const DWORD perRow = std::min(settings.bytesPerRow, kMaxDumpBytesPerRow);
    if (perRow == 0)
        return out;
    const std::string tabs(std::min(settings.indentTabs, kMaxDumpIndentTabs), '\t');
    const auto* bytes = static_cast<const unsigned char*>(data);
    // NULL data gives no rows, but the address line still shows the length that was passed in.
    const DWORD count = bytes == nullptr ? 0 : length;

    // A dump that fits into one row and has no caption stays on a single line, with neither indent
    // nor line break.
    if (length <= perRow && caption == nullptr) {
        AppendAddressLine(data, length, out);
        out += '\t';
    } else {
        if (caption != nullptr) {
            out += caption;
            out += "\r\n";
        }
        out += tabs;
        AppendAddressLine(data, length, out);
        out += "\r\n";
        out += tabs;
    }

    std::string characters;
    for (DWORD rowStart = 0; rowStart < count; rowStart += perRow) {
        if (rowStart != 0) {
            out += "\r\n";
            out += tabs;
        }
        const DWORD inRow = std::min(perRow, count - rowStart);
        characters.clear();
        for (DWORD i = 0; i < inRow; ++i) {
            const unsigned char byte = bytes[rowStart + i];
            AppendByte(settings.byteFormat, byte, out);
            // A full row ends its bytes with a tab instead of a comma; a short row keeps the comma
            // after its last byte.
            if (!(inRow == perRow && i + 1 == inRow))
                out += ", ";
            characters += (byte >= 0x20 && byte < 0x7F) ? static_cast<char>(byte) : '.';
        }
        if (inRow == perRow) {
            out += '\t';
        } else {
            // Six blanks are the width of one "0x41, " in the default format. With 16 bytes per
            // row, 3 bytes take 18 characters and 78 blanks, so the characters start at column 96;
            // a full row is 94 wide and its tab leads to the same column where tab stops are 8
            // apart. Other byte formats may not line up.
            out.append(6u * (perRow - inRow), ' ');
        }
        out += characters;
    }
    return out;
}

}  // namespace journal
