// Small text helpers of the utility classes: printf formatting that survives a bad format,
// replacing and splitting texts, the natural sort of string lists, the text of the last
// system error and the time-stamp names used for files.
// Free functions without state, callable from any thread; callers own every object they pass.
// Texts are narrow UTF-8 strings (the process's ANSI code page).
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Collections.h"
#include "platform/core/Types.h"

#include <cstdarg>
#include <cstdint>

// Marks a stretch of code that formats texts from outside the compiler's sight. While one is
// alive on a thread, IsActive() is true there. The formatting below checks every format before
// use (platform::IsSafePrintfFormat), so no run-time handler has to be swapped: the guard only
// documents the scope and restores nothing global when it ends.
class CZRInvalidParamGuard {
public:
    CZRInvalidParamGuard();
    ~CZRInvalidParamGuard();
    CZRInvalidParamGuard(const CZRInvalidParamGuard&) = delete;
    CZRInvalidParamGuard& operator=(const CZRInvalidParamGuard&) = delete;

    static bool IsActive();
};

// printf formatting. A format that is refused ("%n", malformed conversions, nullptr gives "")
// yields the format text itself. "%I64d" and the other Windows length modifiers are understood.
CString FormatString(const char* format, ...) __attribute__((format(printf, 1, 2)));
CString FormatStringV(const char* format, va_list args);
// The same check and fallback with the result reported: false when the format was refused.
bool TryFormatStringV(CString& result, const char* format, va_list args);

// Every occurrence of `search` replaced, left to right, continuing behind each inserted
// replacement. An empty search text returns the text unchanged.
CString ReplaceString(const CString& text, const CString& search, const CString& replacement);

// Splits at the first occurrence of the separator; repeated separators after it are swallowed.
// False (left = whole text, right empty) when the separator does not occur or is empty.
bool SplitString(const CString& text, const CString& separator, CString& left, CString& right, bool trimLeft = true,
                 bool trimRight = true);

// Splits into trimmed, non-empty parts ("a; b;; c;" at ";" gives a, b, c). Unless `append`,
// the list is emptied first. An empty separator adds the trimmed whole text.
void SplitToList(const CString& text, const CString& separator, CStringList& list, bool append = false);

// Natural comparison without regard to case: "item9" < "item10", "Item2" == "item2".
int NaturalCompare(const char* a, const char* b);

// Sorting of string-list texts by NaturalCompare. `entries` points at the texts to sort; the
// texts move between the entries, the entries stay where they are. Indexes are inclusive.
void SwapListStrings(CString* entries[], int first, int second);
void QuickSortNatural(CString* entries[], int first, int last);
void QuickSortNaturalDescending(CString* entries[], int first, int last);
// Sorts the list's texts ascending (the list keeps its entries; their texts move).
void SortStringList(CStringList& list);

// The system's message for the calling thread's last error, ending in CR LF; empty when the
// system has no text for the code.
CString GetLastErrorText();

// UTC date and time as digits: year "%04d" (with the flag), day of the year from 0 "%03d" and
// seconds of the day "%05d". 13 May 2024 10:00:01 UTC with the year is "202413336001".
CString MakeTimeStampName(int64_t time, bool withYear);
// The time (seconds since 1970 UTC) of a stamp's fields, read as local standard time, or as UTC
// with the flag. Day and seconds are normalised (day 365 of a 365-day year is 1 January next).
int64_t MakeTimeFromStamp(int year, int dayOfYear, int secondsOfDay, bool utc);
