// printf-style formatting for texts that may come from outside the compiler's sight
// (string tables, configuration, translated messages). A format is checked before it is
// used: "%n" and malformed conversions are refused, so a bad text cannot write memory.
// The Windows-only length modifiers the system's texts use ("%I64d", "%I32u", "%Iu") are
// translated to their glibc forms. Pure functions, callable from any thread.
#pragma once

#include "platform/core/Export.h"

#include <cstdarg>
#include <string>

namespace platform {

// Result of a formatting call. ok is false when the format was refused (text is then empty)
// or the C library failed; callers choose their own fallback (often "the format itself").
struct FormatResult {
    std::string text;
    bool ok = false;
};

struct WideFormatResult {
    std::u16string text;
    bool ok = false;
};

// True when the format is safe to give to vsnprintf after translation:
//  - flags - + space # 0 ', width and precision as digits or '*' (or "*m$"),
//  - length modifiers hh h l ll q L j z t and the Windows forms I64 I32 I,
//  - conversions d i o u x X e E f F g G a A c s p m and "%%",
//  - positional arguments ("%2$s") only when every conversion is positional, without gaps.
// Refused: "%n" with any modifier, wide-character conversions (%lc %ls %C %S: a Windows
// text would pass UTF-16 there, which glibc reads as 32-bit units), length modifiers that do
// not fit the conversion ("%Ls", "%hf"), widths or precisions above 65535, unterminated
// conversions and unknown conversion characters. nullptr is refused.
PLATFORM_API bool IsSafePrintfFormat(const char* format);

// Translates the Windows length modifiers of a format to glibc's: I64 -> ll, I32 -> (none),
// I -> z, and "%hs"/"%hc" (narrow on Windows) -> "%s"/"%c". Everything else is unchanged.
// Only meaningful for formats that IsSafePrintfFormat accepts.
PLATFORM_API std::string TranslateWindowsFormat(const char* format);

// Checks, translates and formats. A refused format gives {"", false}.
PLATFORM_API FormatResult FormatV(const char* format, va_list args);
PLATFORM_API FormatResult Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Wide formats as CStringW uses them: "%s" and "%ls" take const char16_t* (UTF-16), "%hs" and
// "%S" take const char* (UTF-8); "%c"/"%lc" a char16_t, "%hc"/"%C" a char. Numbers as in
// the narrow form. Positional arguments are refused here.
PLATFORM_API WideFormatResult FormatWideV(const char16_t* format, va_list args);
PLATFORM_API WideFormatResult FormatWide(const char16_t* format, ...);

}  // namespace platform
