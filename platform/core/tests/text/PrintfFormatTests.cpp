// The safe formatter: which formats pass, which are refused, the Windows length modifiers,
// and agreement with the C library for every common conversion.
#include "platform/core/PrintfFormat.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

TEST(PrintfFormatTest, AcceptsWhatGlibcUnderstands)
{
    // Besides plain conversions the list holds edge cases: an empty format, a precision of just a
    // dot, positional arguments out of order, and 65535 as the largest accepted width.
    const char* accepted[] = {
        "",
        "no conversions at all",
        "100%%",
        "%d %i %o %u %x %X",
        "%e %E %f %F %g %G %a %A",
        "%c %s %p %m",
        "%-+ #0'12.5d",
        "%*d %.*f %*.*s",
        "%.d %.0s %5.f",
        "%hhd %hd %ld %lld %qd %jd %zu %td %Lf %lf",
        "%I64d %I64u %I64x %I32d %Iu %5I64X",
        "%hs %hc",
        "%2$s %1$d",
        "%1$*2$d",
        "%65535d",
    };
    for (const char* format : accepted)
        EXPECT_TRUE(platform::IsSafePrintfFormat(format)) << format;
}

TEST(PrintfFormatTest, RefusesWritesWideArgumentsAndMalformedConversions)
{
    // Any %n would store through an argument, and the wide conversions would read a string or
    // character of another type. In "%2$d" the type of argument 1 stays unknown, so the argument
    // list cannot be walked to reach argument 2. The width 65536 is one above the accepted limit.
    const char* refused[] = {
        "%n",          "count%hhn",
        "%lln",        "%1$n",
        "%ls",         "%lc",
        "%S",          "%C",
        "%Ls",  // length that does not fit the conversion
        "%hf",         "%Lp",
        "%llc",
        "%k",  // unknown conversion
        "%5%",
        "%I6d",  // neither I64 nor I32 nor I
        "trailing %",  "%-",
        "%.",
        "%1$d %d",  // positional mixed with sequential
        "%2$d",     // gap: argument 1 never used
        "%1$*d",
        "%65536d",  // absurd widths and precisions
        "%.99999999f", "%99999999999999999999d",
    };
    for (const char* format : refused)
        EXPECT_FALSE(platform::IsSafePrintfFormat(format)) << format;
    // A null format counts as refused and is not read.
    EXPECT_FALSE(platform::IsSafePrintfFormat(nullptr));
}

TEST(PrintfFormatTest, TranslatesWindowsLengthModifiers)
{
    struct Case {
        const char* windows;
        const char* glibc;
    };
    const Case cases[] = {
        {"%I64d", "%lld"},      {"%-8I64u|%016I64X", "%-8llu|%016llX"}, {"%I32d %I32x", "%d %x"},
        {"%Iu %Id", "%zu %zd"}, {"%hs and %hc", "%s and %c"},           {"%ld %hd %%I64d", "%ld %hd %%I64d"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::TranslateWindowsFormat(c.windows), c.glibc) << c.windows;
}

// Gives the same format and arguments to snprintf and to Format and compares the texts. The caller
// must pass arguments that match the format, since snprintf trusts them.
template <typename... Args>
void ExpectSameAsLibc(const char* format, Args... args)
{
    // The expected text must fit into 511 characters; snprintf would cut a longer one and the
    // comparison would fail.
    char expected[512];
    std::snprintf(expected, sizeof expected, format, args...);
    const platform::FormatResult result = platform::Format(format, args...);
    EXPECT_TRUE(result.ok) << format;
    EXPECT_EQ(result.text, expected) << format;
}

TEST(PrintfFormatTest, AgreesWithTheCLibraryOnCommonConversions)
{
    ExpectSameAsLibc("%d|%5d|%-5d|%05d|%+d|% d", 42, 42, 42, 42, 42, 42);
    // 4000000000 is above the largest int, so %u has to print it without a sign.
    ExpectSameAsLibc("%i|%u|%o|%x|%X|%#x|%#o", -7, 4000000000u, 8u, 255u, 255u, 255u, 8u);
    // The first two values do not fit their length modifier and must be narrowed as in C: 300 as a
    // signed char prints 44, and 70000 as a short prints 4464.
    ExpectSameAsLibc("%hhd|%hd|%ld|%lld|%zu|%td|%jd", 300, 70000, -5L, -9000000000LL, size_t{9}, ptrdiff_t{-3},
                     intmax_t{12});
    ExpectSameAsLibc("%f|%.2f|%10.3f|%-10.1f|%e|%E|%g|%G", 3.14159, 2.5, -1.0005, 7.25, 12345.678, 0.00012, 1e-5, 1e20);
    // 2.5 lies exactly between two integers and prints as 2 in the usual rounding mode; the # flag
    // keeps the decimal point, giving "3.".
    ExpectSameAsLibc("%a|%Lf|%.0f|%#.0f", 1.0, 1.5L, 2.5, 3.0);
    ExpectSameAsLibc("%s|%10s|%-10s|%.3s|%c|%3c", "text", "right", "left", "truncate", 'x', 'y');
    // Each star takes an int ahead of its value. The last conversion reads width 5 and precision
    // 2, then cuts "abcdef" to "ab" and pads it to five columns.
    ExpectSameAsLibc("%*d|%-*d|%.*f|%*.*s", 6, 1, 6, 2, 2, 3.14159, 5, 2, "abcdef");
    ExpectSameAsLibc("%p", static_cast<void*>(&errno));
    // The positions reverse the arguments, so the text is "two-one".
    ExpectSameAsLibc("%2$s-%1$s", "one", "two");
    ExpectSameAsLibc("%s", "");
}

TEST(PrintfFormatTest, FormatsWindowsModifiersAndRefusesHostileFormats)
{
    const char* windows = "%I64d %I64u %I64x %I32d %Iu";
    // The second value is the largest unsigned 64-bit number and would print as -1 if its
    // conversion were treated as signed.
    auto result = platform::Format(windows, INT64_C(-1234567890123), UINT64_C(18446744073709551615),
                                   UINT64_C(0xABCDEF012345), -17, size_t{99});
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.text, "-1234567890123 18446744073709551615 abcdef012345 -17 99");

    // The value -1 is a marker: if %n were carried out after "abc", it would become 3.
    int written = -1;
    const char* hostile = "abc%n";
    result = platform::Format(hostile, &written);
    EXPECT_FALSE(result.ok);
    // The refusal covers the whole format, so not even the literal "abc" in front of the bad
    // conversion is returned.
    EXPECT_EQ(result.text, "");
    EXPECT_EQ(written, -1);

    // A result longer than the internal first try is complete.
    const std::string longText(3000, 'q');
    result = platform::Format("[%s]", longText.c_str());
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.text, "[" + longText + "]");
}

// FormatWideV takes a va_list, so this wrapper lets the table pass its arguments directly. The
// result is complete before va_end makes the list unusable.
platform::WideFormatResult Wide(const char16_t* format, ...)
{
    va_list args;
    va_start(args, format);
    platform::WideFormatResult result = platform::FormatWideV(format, args);
    va_end(args);
    return result;
}

TEST(PrintfFormatTest, WideFormatsTakeUtf16Strings)
{
    struct Case {
        const char* what;
        platform::WideFormatResult result;
        std::u16string expected;
    };
    // In a wide format %s and %ls take UTF-16, while %hs and %S take narrow UTF-8 text. Padding
    // counts UTF-16 units, not bytes: "äb" in a field of 7 gets five spaces, although it has three
    // bytes in UTF-8. A negative star width of -3 means left-aligned in 3 columns.
    const Case cases[] = {
        {"wide string", Wide(u"<%s>", u"Größe"), u"<Größe>"},
        {"wide string padded", Wide(u"<%7s|%-7ls>", u"äb", u"cd"), u"<     äb|cd     >"},
        {"wide precision", Wide(u"%.2s", u"abcdef"), u"ab"},
        {"narrow string", Wide(u"%hs+%S", "x\xC3\xA4", "y"), u"xä+y"},
        {"null string", Wide(u"%s", static_cast<const char16_t*>(nullptr)), u"(null)"},
        {"chars", Wide(u"%c%lc%hc", u'€', u'a', 'b'), u"€ab"},
        {"numbers", Wide(u"%d %05.1f %I64d %x", -3, 2.5, INT64_C(1) << 40, 255u), u"-3 002.5 1099511627776 ff"},
        {"star width", Wide(u"[%*d][%-*s]", 4, 7, 3, u"z"), u"[   7][z  ]"},
        {"negative star is left", Wide(u"[%*d]", -3, 1), u"[1  ]"},
        {"literal text kept", Wide(u"Grüße %d%%", 100), u"Grüße 100%"},
        {"refused %n", Wide(u"%n", nullptr), u""},
        {"refused positional", Wide(u"%1$d", 1), u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result.text, c.expected) << c.what;
    // An empty text could also be a valid result, so the refusal is checked through the flag as
    // well.
    EXPECT_FALSE(Wide(u"%n", nullptr).ok);
    EXPECT_TRUE(Wide(u"plain").ok);
}

}  // namespace
