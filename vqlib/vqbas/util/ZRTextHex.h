// Reversible hexadecimal encodings of wide (UTF-16) texts, and the conversions between wide texts
// and the narrow texts of the process's ANSI code page (UTF-8). Used to carry any text through
// channels that only take plain hex digits (settings values, command lines).
// Free functions without state, callable from any thread. A NULL text counts as empty.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

// "FFFE" followed by the UTF-16 little-endian bytes of each character in upper-case hex:
// U+00E4 gives "FFFEE400".
CString UnicodeToHexText(const WCHAR* text);
// The reverse. An empty text, one of odd length or one that does not begin with "FFFE" gives "".
// Each group of four digits "LLHH" is one character 0xHHLL (digits read up to the first non-hex
// character; none gives the character 0). A last group of fewer than four digits is ignored.
CStringW HexTextToUnicode(const char* hex);

// The UTF-8 bytes of the text (UnicodeToUTF8) as two upper-case hex digits each, the bytes
// taken from the last to the first. The second form gives the same digits as a wide text.
CString UnicodeToUTF8Hex(const WCHAR* text);
CStringW UnicodeToUTF8HexWide(const WCHAR* text);
// The reverse: digits read in pairs from the end of the text (a lone first digit of a text of
// odd length is ignored), zero bytes skipped, the bytes decoded by UTF8ToUnicode. The second
// form takes the digits as a wide text.
CStringW UTF8HexToUnicode(const char* hex);
CStringW UTF8HexToUnicode(const WCHAR* hex);

// UTF-16 -> narrow text and back (a lone surrogate becomes U+FFFD).
CString WideToAnsi(const WCHAR* text);
CStringW AnsiToWide(const char* text);
