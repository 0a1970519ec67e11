// Formatting helpers of the utility classes: printf formatting with a string resource as format,
// fixed-width hexadecimal numbers, Roman numerals, identifier texts in the layout of a GUID, texts
// of string resources, menu captions, environment variables and system error codes.
// Free functions, callable from any thread; nothing here throws. Every format goes through the
// checks of FormatString (ZRString.h): "%n" and malformed conversions are refused and the format
// text itself is the result. Texts are narrow UTF-8 strings (the process's ANSI code page).
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Types.h"

// --- formatting -------------------------------------------------------------------------------

// Formats the arguments with the string resource `id` as format; a refused format gives the
// resource text unformatted, a missing resource "". Pass texts as const char*, never a CString.
CString FormatStringID(unsigned id, ...);

// "%02X"/"%02x", "%04X"/"%04x" and "%08X"/"%08x" of the value: minimum widths, so a wider value
// is printed in full (ByteToHex(0x1FF) is "1FF").
CString ByteToHex(unsigned value, int upper);
CString WordToHex(unsigned value, int upper);
CString DWordToHex(unsigned value, int upper);
// A hexadecimal number as scanf's "%x" reads it: blanks skipped, an optional sign and "0x",
// digits up to the first non-hex character, the low 32 bits kept; 0 without a digit.
unsigned HexToUInt(const char* text);
// The Roman numeral of the value, greedy from M down with the six subtractive pairs; no upper
// bound (4000 is "MMMM"); 0 and negative values give "".
CString IntToRoman(int value);
// A text in the layout of a GUID made of the local date and time and four values of the
// process-wide generator (GetSharedRandomizer). It is unique enough for names of files and
// sessions, not a real GUID and nothing secret. Without dashes it holds no "-".
CString MakeGuidString(int withDashes);

// --- resource and environment texts -----------------------------------------------------------

// The string resource `id` of the program's string table; "" when there is none.
CString LoadResourceString(unsigned id);
// HTML resources are not part of this platform's resources: always "".
CString LoadHtmlResource(unsigned id);
// A menu caption shortened for display: copying stops at the end or at the first tab (the
// accelerator part), "&" is dropped unless doubled ("&&" gives "&"), and with dropDots every "."
// too ("Save &As..." gives "Save As").
CString ShortenMenuCaption(const char* caption, int dropDots);
// The shortened caption (ShortenMenuCaption) of the menu item with that command id, looked up by
// command; "" for a NULL menu or an item without caption. Menu is the class library's menu class
// (anything with GetMenuString(UINT id, CString& text, UINT flags)).
template <typename Menu>
CString GetMenuItemText(unsigned commandId, Menu* menu, int dropDots)
{
    if (menu == nullptr)
        return CString();
    CString caption;
    constexpr UINT kByCommand = 0x0000u;
    menu->GetMenuString(commandId, caption, kByCommand);
    return ShortenMenuCaption(caption, dropDots);
}
// The value of the environment variable; "" when it is not set.
CString GetEnvVariable(const char* name);
// The system's message for an error code, ending in CR LF as GetLastErrorText gives it; "" for
// a code without message text.
CString GetSystemErrorText(unsigned code);
