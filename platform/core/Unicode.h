// Text conversions between the process code page (UTF-8) and UTF-16 (char16_t: BSTR,
// CStringW, WCHAR, OLECHAR). wchar_t is 32-bit on Linux and never stands for UTF-16 here.
// Pure functions, callable from any thread; callers own every buffer they pass.
#pragma once

#include "platform/core/Export.h"
#include "platform/core/LastError.h"
#include "platform/core/Types.h"

#include <string>
#include <string_view>

// Code pages the layer knows. The "ANSI" and "OEM" code pages of this system are UTF-8.
#define CP_ACP 0
#define CP_OEMCP 1
#define CP_MACCP 2
#define CP_THREAD_ACP 3
#define CP_UTF8 65001
#define CP_WINDOWS_1252 1252  // legacy western files
#define CP_ISO_8859_1 28591

// Conversion flags.
#define MB_PRECOMPOSED 0x00000001
#define MB_ERR_INVALID_CHARS 0x00000008
#define WC_NO_BEST_FIT_CHARS 0x00000400
#define WC_ERR_INVALID_CHARS 0x00000080

#ifndef ERROR_NO_UNICODE_TRANSLATION
#define ERROR_NO_UNICODE_TRANSLATION 1113L
#endif

namespace platform {

// The character that replaces every invalid sequence.
inline constexpr char16_t kReplacementCharacter = 0xFFFD;

// UTF-8 -> UTF-16. Each maximal invalid subsequence (overlong forms, encoded surrogates,
// values above U+10FFFF, truncated sequences, stray continuation bytes) becomes one U+FFFD.
PLATFORM_API std::u16string Utf8ToUtf16(std::string_view utf8);
// UTF-16 -> UTF-8. A lone surrogate becomes U+FFFD.
PLATFORM_API std::string Utf16ToUtf8(std::u16string_view utf16);

// Overloads for NUL-terminated input; nullptr gives an empty result.
PLATFORM_API std::u16string Utf8ToUtf16(const char* utf8);
PLATFORM_API std::string Utf16ToUtf8(const char16_t* utf16);

// True when the text is well-formed UTF-8 (no sequence would be replaced).
PLATFORM_API bool IsValidUtf8(std::string_view text);

// Length of a NUL-terminated UTF-16 string in code units.
PLATFORM_API size_t Utf16Length(const char16_t* text);

// One character of UTF-8 text: its code point and the bytes it takes. An invalid sequence
// (overlong, an encoded surrogate, above U+10FFFF, cut off, a stray continuation byte) is
// U+FFFD, not valid, and takes its maximal valid prefix, at least one byte.
struct Utf8Character {
    char32_t codePoint;
    size_t bytes;
    bool valid;
};
// The character that starts at text[pos] (pos < text.size()).
PLATFORM_API Utf8Character DecodeUtf8At(std::string_view text, size_t pos);

}  // namespace platform

// Windows-shaped conversions with the size-probe protocol: a source length of -1 means
// "NUL-terminated, and the terminator is converted too"; a destination size of 0 returns
// the size needed (in char16_t units / bytes) without writing. Returns the units written,
// or 0 with the last error set: ERROR_INVALID_PARAMETER (bad arguments or an unknown code
// page), ERROR_INSUFFICIENT_BUFFER, ERROR_NO_UNICODE_TRANSLATION (invalid input with
// MB_ERR_INVALID_CHARS / WC_ERR_INVALID_CHARS). Known code pages: CP_ACP, CP_OEMCP,
// CP_THREAD_ACP, CP_UTF8 (all UTF-8), 1252 and 28591.
PLATFORM_API int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR source, int sourceBytes, LPWSTR destination,
                                     int destinationUnits);
// For the UTF-8 code pages defaultChar and usedDefaultChar must be NULL (as on Windows);
// for 1252/28591 characters without a byte become defaultChar (or '?') and *usedDefaultChar
// is set to TRUE.
PLATFORM_API int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR source, int sourceUnits, LPSTR destination,
                                     int destinationBytes, LPCSTR defaultChar, LPBOOL usedDefaultChar);
