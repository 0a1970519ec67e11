// The text of a hex dump as the log control writes it into one log line: an address line, then
// rows of bytes printed with a configurable byte format, each row followed by its printable
// characters. Pure functions, callable from any thread.
#pragma once

#include "platform/core/Types.h"

#include <string>

namespace journal {

// Dump settings of the log control.
struct LogDumpSettings {
    DWORD bytesPerRow = 16;             // 0 makes every dump empty
    std::string byteFormat = "0x%02X";  // printf format of one byte: one integer conversion
    DWORD indentTabs = 3;               // tabs in front of the rows
};

// Largest values taken from the settings file; larger ones are taken as these (a row of a
// billion bytes would be padded with gigabytes of blanks).
inline constexpr DWORD kMaxDumpBytesPerRow = 1024;
inline constexpr DWORD kMaxDumpIndentTabs = 64;

// Whether the format prints one byte safely: exactly one conversion of d, i, o, u, x, X or c
// with flags, width and precision of at most two digits and no length modifier other than hh or
// h, and otherwise only text and "%%".
bool IsSingleIntegerFormat(const char* format);

// The dump text of `length` bytes at `data` (NULL data dumps no bytes) with an optional caption
// (NULL: none). It carries no final line break.
std::string BuildDumpText(const void* data, DWORD length, const char* caption, const LogDumpSettings& settings);

}  // namespace journal
