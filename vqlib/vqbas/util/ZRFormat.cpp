/*
 * Builds short texts for callers: formatted numbers and resource strings, Roman numerals,
 * GUID-shaped identifiers, menu captions and system messages. The functions return a new CString,
 * apart from the hex reader, which returns a number. Missing input, such as a null pointer or an
 * absent resource, gives an empty text or 0 instead of an error. Shared state matters in two
 * places: the process-wide random generator behind the identifiers and the last-error value behind
 * the system messages.
 */
#include "vqlib/vqbas/util/ZRFormat.h"

#include "vqlib/vqbas/util/ZRRandom.h"
#include "vqlib/vqbas/util/ZRString.h"

#include "platform/core/Environment.h"
#include "platform/core/LastError.h"
#include "platform/core/Time.h"

#include <cstdarg>
#include <cstdlib>
#include <ctime>
#include <string>

CString FormatStringID(unsigned id, ...)
{
    const CString format = LoadResourceString(id);
    if (format.IsEmpty())
        return CString();
    va_list args;
    va_start(args, id);
    CString result;
    TryFormatStringV(result, format, args);  // a refused format leaves the resource text
    va_end(args);
    return result;
}

CString ByteToHex(unsigned value, int upper)
{
    return upper != 0 ? FormatString("%02X", value) : FormatString("%02x", value);
}

CString WordToHex(unsigned value, int upper)
{
    return upper != 0 ? FormatString("%04X", value) : FormatString("%04x", value);
}

// An unsigned has at most eight hex digits here, so unlike the two narrower forms this text has a
// fixed length.
CString DWordToHex(unsigned value, int upper)
{
    return upper != 0 ? FormatString("%08X", value) : FormatString("%08x", value);
}

unsigned HexToUInt(const char* text)
{
    if (text == nullptr)
        return 0;
    // strtoull reads what "%x" reads; the low 32 bits are what scanf stores in an unsigned.
    return static_cast<unsigned>(std::strtoull(text, nullptr, 16));
}

CString IntToRoman(int value)
{
    struct Unit {
        int value;
        const char* text;
    };
    static const Unit kUnits[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
                                  {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
    std::string roman;
    // Greedy subtraction works because the table falls strictly in value: 1994 takes M (994 left),
    // CM (94), XC (4) and IV (0).
    for (const Unit& unit : kUnits) {
        while (value >= unit.value) {
            roman += unit.text;
            value -= unit.value;
        }
    }
    return CString(std::move(roman));
}

CString MakeGuidString(int withDashes)
{
    const time_t now = CTime::GetCurrentTime().GetTime();
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = -1;
    int minute = -1;
    int second = -1;
    struct tm local {};
    if (localtime_r(&now, &local) != nullptr) {
        year = local.tm_year + 1900;
        month = local.tm_mon + 1;
        day = local.tm_mday;
        hour = local.tm_hour;
        minute = local.tm_min;
        second = local.tm_sec;
    }
    CZRRandomizer& random = GetSharedRandomizer();
    // Separate statements fix which draw lands in which group, since the evaluation order of
    // function arguments is unspecified.
    const unsigned r1 = static_cast<unsigned>(random.Next());
    const unsigned r2 = static_cast<unsigned>(random.Next());
    const unsigned r3 = static_cast<unsigned>(random.Next());
    const unsigned r4 = static_cast<unsigned>(random.Next());
    // The low 16 bits of r4 fill the upper half and the second of the day is added to them: noon
    // is 43200 (A8C0), so an r4 of 1234 hex gives 1234A8C0. From 18:12:16 on the seconds exceed
    // 65535 and carry into the upper half.
    const auto first = static_cast<uint32_t>(hour * 3600 + minute * 60 + second) + (r4 << 16);
    // Both formats hold eleven conversions in the same order, because they share one argument
    // list.
    const char* format = withDashes != 0 ? "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X"
                                         : "%08X%04X%04X%02X%02X%02X%02X%02X%02X%02X%02X";
    return FormatString(format, first, r3, r2, r1, static_cast<unsigned>(year), static_cast<unsigned>(month),
                        static_cast<unsigned>(day), static_cast<unsigned>(day), static_cast<unsigned>(hour),
                        static_cast<unsigned>(minute), static_cast<unsigned>(second));
}

CString LoadResourceString(unsigned id)
{
    CString text;
    if (!text.LoadString(id))
        text.Empty();
    return text;
}

CString LoadHtmlResource(unsigned /*id*/)
{
    return CString();
}

CString ShortenMenuCaption(const char* caption, int dropDots)
{
    std::string shortened;
    if (caption == nullptr)
        return CString();
    for (const char* at = caption; *at != '\0' && *at != '\t'; ++at) {
        if (*at == '&') {
            // Stepping over the second "&" keeps it from being taken as the start of another pair.
            // After a lone "&" the next character is copied on the following round.
            if (at[1] == '&') {
                shortened += '&';
                ++at;
            }
            continue;
        }
        if (*at == '.' && dropDots != 0)
            continue;
        shortened += *at;
    }
    return CString(std::move(shortened));
}

CString GetEnvVariable(const char* name)
{
    if (name == nullptr)
        return CString();
    return CString(platform::GetEnv(name).value_or(std::string()));
}

CString GetSystemErrorText(unsigned code)
{
    // GetLastErrorText is the one place that knows how the system words an error code.
    const DWORD saved = GetLastError();
    SetLastError(code);
    CString text = GetLastErrorText();
    // Puts the caller's last-error value back, so that the lookup does not disturb a later
    // GetLastError.
    SetLastError(saved);
    return text;
}
