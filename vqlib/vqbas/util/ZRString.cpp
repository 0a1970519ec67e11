/*
 * Formats, splits, replaces, compares and sorts texts, and converts times to and from digit
 * stamps. The formatting calls run through TryFormatStringV, which falls back to the format's own
 * text when it is refused. SplitToList applies SplitString again and again to what is left of the
 * text. The sorts share one quicksort, which takes its order from NaturalCompare and swaps texts
 * between fixed entries. The only state kept between calls is a per-thread count of live guards.
 */
#include "vqlib/vqbas/util/ZRString.h"

#include "vqlib/vqbas/util/internal/ZRTextHelpers.h"

#include "platform/core/LastError.h"
#include "platform/core/PrintfFormat.h"

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

thread_local int g_guardDepth = 0;  // CZRInvalidParamGuard objects alive on this thread

void TrimBlanksLeft(CString& text)
{
    text.TrimLeft(' ');
}

using zrtext::TrimBlanksRight;

// The cast matters: a UTF-8 byte above 0x7F can be negative as a char, and tolower is undefined
// for negative values other than EOF.
int LowerByte(char ch)
{
    return std::tolower(static_cast<unsigned char>(ch));
}

bool IsDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

// Partitions entries[first..last] around the last element; returns the pivot's final index.
// The median of the first, middle and last text is moved to the end first, so that sorted or
// reversed lists do not take quadratic time.
template <typename Less>
int Partition(CString* entries[], int first, int last, Less less)
{
    const int middle = first + (last - first) / 2;
    if (less(*entries[middle], *entries[first]))
        SwapListStrings(entries, middle, first);
    if (less(*entries[last], *entries[first]))
        SwapListStrings(entries, last, first);
    // The first entry is now the smallest of the three, so this leaves the smaller of the other
    // two, the median, at the end.
    if (less(*entries[middle], *entries[last]))
        SwapListStrings(entries, middle, last);
    const CString pivot = *entries[last];
    int left = first;
    int right = last - 1;
    for (;;) {
        while (left <= right && !less(pivot, *entries[left]))
            ++left;  // not greater than the pivot
        while (right >= left && !less(*entries[right], pivot))
            --right;  // not smaller than the pivot
        if (left >= right)
            break;
        SwapListStrings(entries, left, right);
    }
    // Here left is the first entry greater than the pivot, or last itself, so the swap puts the
    // pivot in its final place. Sorting 3, 1, 2: the median step gives 1, 3, 2 with pivot 2, left
    // stops at index 1, and the swap yields 1, 2, 3.
    SwapListStrings(entries, left, last);
    return left;
}

// Quicksort that recurses into the smaller part and loops over the larger one, so the depth of
// recursion stays logarithmic even for a list that is already sorted.
template <typename Less>
void QuickSort(CString* entries[], int first, int last, Less less)
{
    // Both bounds are inclusive; a range of one entry or none (last below first) needs no work.
    while (first < last) {
        const int middle = Partition(entries, first, last, less);
        if (middle - first < last - middle) {
            QuickSort(entries, first, middle - 1, less);
            first = middle + 1;
        } else {
            QuickSort(entries, middle + 1, last, less);
            last = middle - 1;
        }
    }
}

}  // namespace

CZRInvalidParamGuard::CZRInvalidParamGuard()
{
    // A count rather than a flag, so the end of an inner guard does not switch off an outer one.
    ++g_guardDepth;
}

CZRInvalidParamGuard::~CZRInvalidParamGuard()
{
    --g_guardDepth;
}

bool CZRInvalidParamGuard::IsActive()
{
    return g_guardDepth > 0;
}

bool TryFormatStringV(CString& result, const char* format, va_list args)
{
    CZRInvalidParamGuard guard;
    if (format == nullptr) {
        result.Empty();
        return false;
    }
    // The result is not written until formatting is over, so an argument may still point into its
    // old text.
    platform::FormatResult formatted = platform::FormatV(format, args);
    if (!formatted.ok) {
        result = format;
        return false;
    }
    result = std::move(formatted.text);
    return true;
}

CString FormatStringV(const char* format, va_list args)
{
    CString result;
    // The flag can be dropped because result already holds either the formatted text or the
    // fallback.
    TryFormatStringV(result, format, args);
    return result;
}

CString FormatString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    CString result = FormatStringV(format, args);
    va_end(args);
    return result;
}

CString ReplaceString(const CString& text, const CString& search, const CString& replacement)
{
    if (search.IsEmpty())
        return text;
    CString result(text);
    result.Replace(search, replacement);  // left to right, never rescanning a replacement
    return result;
}

// The text must be a different object from left and right: both are written before it is read for
// the last time.
bool SplitString(const CString& text, const CString& separator, CString& left, CString& right, bool trimLeft,
                 bool trimRight)
{
    left = text;
    right.Empty();
    if (separator.IsEmpty())
        return false;
    const int at = text.Find(separator);
    if (at < 0)
        return false;
    left = text.Left(at);
    right = text.Mid(at);
    if (trimLeft) {
        TrimBlanksLeft(left);
        TrimBlanksLeft(right);
    }
    const int length = separator.GetLength();
    while (right.Left(length) == separator)
        right = right.Mid(length);
    if (trimLeft)
        TrimBlanksLeft(right);
    if (trimRight) {
        TrimBlanksRight(left);
        TrimBlanksRight(right);
    }
    return true;
}

void SplitToList(const CString& text, const CString& separator, CStringList& list, bool append)
{
    // With append off, the text must not be an entry of this list, since it is read after the
    // entries are gone.
    if (!append)
        list.RemoveAll();
    CString rest(text);
    CString left;
    CString right;
    // For "a; b;; c;" at ";" the rest becomes "b;; c;", then "c;", then empty, and an empty rest
    // is not added.
    while (SplitString(rest, separator, left, right, true, true)) {
        // The split's left trimming takes spaces only; Trim drops tabs and line breaks as well.
        left.Trim();
        if (!left.IsEmpty())
            list.AddTail(left);
        rest = right;
    }
    rest.Trim();
    if (!rest.IsEmpty())
        list.AddTail(rest);
}

int NaturalCompare(const char* a, const char* b)
{
    if (a == nullptr)
        a = "";
    if (b == nullptr)
        b = "";
    const char* const startA = a;
    while (*a != '\0' && LowerByte(*a) == LowerByte(*b)) {
        ++a;
        ++b;
    }
    // Stopped inside a number: step back to where the number starts, so that "build100" and
    // "build19" compare 100 with 19 and not 00 with 9.
    while (a > startA && IsDigit(a[-1]) && (IsDigit(*a) || IsDigit(*b))) {
        --a;
        --b;
    }
    if (IsDigit(*a) && IsDigit(*b)) {
        // The runs of digits compared as numbers; without atoi's overflow for long runs.
        const char* endA = a;
        const char* endB = b;
        while (IsDigit(*endA))
            ++endA;
        while (IsDigit(*endB))
            ++endB;
        // Leading zeros go but the last digit stays, so "000" still counts as 0. After that the
        // run with more digits is the larger number: "0100" becomes "100" and beats "99".
        while (*a == '0' && a + 1 < endA)
            ++a;
        while (*b == '0' && b + 1 < endB)
            ++b;
        if (endA - a != endB - b)
            return endA - a < endB - b ? -1 : 1;
        for (; a < endA; ++a, ++b) {
            if (*a != *b)
                return *a - *b;
        }
        return 0;
    }
    // A text that ends first sorts first, because its zero byte is lower than any other byte.
    return LowerByte(*a) - LowerByte(*b);
}

void SwapListStrings(CString* entries[], int first, int second)
{
    if (first == second)
        return;
    CString temp = std::move(*entries[first]);
    *entries[first] = std::move(*entries[second]);
    *entries[second] = std::move(temp);
}

void QuickSortNatural(CString* entries[], int first, int last)
{
    QuickSort(entries, first, last, [](const CString& a, const CString& b) { return NaturalCompare(a, b) < 0; });
}

void QuickSortNaturalDescending(CString* entries[], int first, int last)
{
    QuickSort(entries, first, last, [](const CString& a, const CString& b) { return NaturalCompare(a, b) > 0; });
}

void SortStringList(CStringList& list)
{
    // These pointers lead into the list itself. They stay valid because sorting moves texts and
    // neither adds nor removes entries.
    std::vector<CString*> entries;
    entries.reserve(static_cast<size_t>(list.GetCount()));
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        entries.push_back(&list.GetNext(pos));
    if (entries.size() > 1)
        QuickSortNatural(entries.data(), 0, static_cast<int>(entries.size()) - 1);
}

CString GetLastErrorText()
{
    // Read before anything else, as a later call could overwrite the code.
    const DWORD error = GetLastError();
    const std::string text = platform::ErrorText(error);
    // Searching backwards from position 0 tests only the start of the text.
    if (text.empty() || text.rfind("Unknown error (", 0) == 0)
        return CString();
    return CString(text + "\r\n");
}

CString MakeTimeStampName(int64_t time, bool withYear)
{
    const time_t seconds = static_cast<time_t>(time);
    struct tm utc {};
    if (gmtime_r(&seconds, &utc) == nullptr)
        return CString();
    // At most 86399, so five digits are always enough and the stamp keeps its width.
    const int secondsOfDay = utc.tm_hour * 3600 + utc.tm_min * 60 + utc.tm_sec;
    if (withYear)
        return FormatString("%04d%03d%05d", utc.tm_year + 1900, utc.tm_yday, secondsOfDay);
    return FormatString("%03d%05d", utc.tm_yday, secondsOfDay);
}

int64_t MakeTimeFromStamp(int year, int dayOfYear, int secondsOfDay, bool utc)
{
    struct tm fields {};
    fields.tm_year = year - 1900;
    fields.tm_mon = 0;
    // The library call normalises the oversized fields: day 133 of 2024 is set as 134 January and
    // becomes 13 May, and 36001 seconds become 10:00:01.
    fields.tm_mday = dayOfYear + 1;
    fields.tm_hour = 0;
    fields.tm_min = 0;
    fields.tm_sec = secondsOfDay;
    fields.tm_isdst = 0;  // standard time, whatever the season
    // Stamps from MakeTimeStampName are in UTC, so turning one back into its time needs this flag.
    if (utc)
        return static_cast<int64_t>(timegm(&fields));
    return static_cast<int64_t>(mktime(&fields));
}
