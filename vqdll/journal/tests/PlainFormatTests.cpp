// journal::FormatPlain against the C library's vsnprintf: the same text and length for every
// plain format, -1 for the others.
#include "vqdll/journal/format/LogPrintf.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <random>
#include <string>

namespace {

// The default state, length 0 and empty text, also stands for output that cannot be read back,
// such as that of a zero-size call.
struct Result {
    int length = 0;
    std::string text;
};

// EXPECT_EQ needs this where whole results are compared, as for the refused formats.
bool operator==(const Result& a, const Result& b)
{
    return a.length == b.length && a.text == b.text;
}

// Formats into a buffer one byte longer than the size it passes on. The '#' in that extra byte
// must survive, so a write just past the end fails the test. The text is read only when the length
// is not negative and the size is not 0, because otherwise no terminated text can be expected.
Result Plain(size_t size, const char* format, ...)
{
    std::string buffer(size + 1, '#');
    va_list args;
    va_start(args, format);
    const int length = journal::FormatPlain(buffer.data(), size, format, args);
    va_end(args);
    Result r{length, {}};
    if (length >= 0 && size > 0)
        r.text = buffer.c_str();
    EXPECT_EQ(buffer[size], '#') << "written past the buffer: " << format;
    return r;
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
// The reference side. The format is a parameter, hence the silenced warning. With size 0 vsnprintf
// writes nothing, so the text is taken as empty.
Result Library(size_t size, const char* format, ...)
{
    std::string buffer(size + 1, '#');
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(buffer.data(), size, format, args);
    va_end(args);
    return {length, size > 0 ? std::string(buffer.c_str()) : std::string()};
}
#pragma GCC diagnostic pop

// The arguments are expanded into two calls, each with its own va_list, so they are evaluated
// twice and must have no side effects. A failure prints their source text, not their values.
#define KV_EXPECT_AS_LIBRARY(size, ...)                                                                                \
    do {                                                                                                               \
        const Result plain = Plain(size, __VA_ARGS__);                                                                 \
        const Result library = Library(size, __VA_ARGS__);                                                             \
        EXPECT_EQ(plain.length, library.length) << #__VA_ARGS__;                                                       \
        EXPECT_EQ(plain.text, library.text) << #__VA_ARGS__;                                                           \
    } while (0)

TEST(PlainFormat, WritesWhatTheLibraryWrites)
{
    KV_EXPECT_AS_LIBRARY(256, "line %d of the benchmark, value %.3f, state %s", 42, 3.25, "running");
    KV_EXPECT_AS_LIBRARY(256, "no conversion at all");
    KV_EXPECT_AS_LIBRARY(256, "");
    KV_EXPECT_AS_LIBRARY(256, "%d %i %d %d", 0, -7, INT_MIN, INT_MAX);
    KV_EXPECT_AS_LIBRARY(256, "%u %x %X %u", 0u, 0xBEEFu, 0xBEEFu, UINT_MAX);
    KV_EXPECT_AS_LIBRARY(256, "%ld %lu %lx %lld %llu %llX", LONG_MIN, ULONG_MAX, 255ul, LLONG_MIN, ULLONG_MAX,
                         0xABCDEFull);
    KV_EXPECT_AS_LIBRARY(256, "%c%c%c", 'a', 0xE4, '%');
    KV_EXPECT_AS_LIBRARY(256, "[%s] [%s]", "", "text");
    KV_EXPECT_AS_LIBRARY(256, "100%% %d%%", 5);
    // The C standard does not define "%s" with a null pointer, so the expected text is whatever
    // the library in use prints. The cast makes the variadic argument a pointer.
    KV_EXPECT_AS_LIBRARY(256, "%s", static_cast<const char*>(nullptr));
    // Rounding at the last digit, ties of exact binary values, large and tiny numbers.
    KV_EXPECT_AS_LIBRARY(256, "%f %f %f", 0.0, -0.0, 1.0 / 3.0);
    KV_EXPECT_AS_LIBRARY(256, "%.0f %.0f %.0f %.0f", 0.5, 1.5, 2.5, -2.5);
    // 0.125 and 0.375 are exact in binary and so are true ties, while 2.675 is stored slightly
    // below its decimal value and gives 2.67.
    KV_EXPECT_AS_LIBRARY(256, "%.2f %.2f %.2f %.3f", 0.125, 0.375, 2.675, 1.0005);
    // 1e300 alone takes 303 characters, so the 256-byte buffer cuts the text inside it. The other
    // two numbers are checked through the length only.
    KV_EXPECT_AS_LIBRARY(256, "%.1f %.17f %.20f", 1e300, 0.1, 1e-10);
    // DBL_MAX has 309 digits before the point, 316 characters with "%f", so this line needs the
    // larger buffer to be compared whole.
    KV_EXPECT_AS_LIBRARY(512, "%f %f", DBL_MAX, -DBL_MIN);
}

TEST(PlainFormat, FixedNotationRoundsAsTheLibraryDoes)
{
    // Values on both sides of the range the integer conversion takes (below 1e9, up to nine
    // decimals), exact binary ties, subnormal and negative values, and a seeded sweep.
    const double values[] = {0.0,
                             -0.0,
                             0.5,
                             1.5,
                             2.5,
                             0.125,
                             0.375,
                             2.675,
                             1.0005,
                             999999999.5,
                             999999999.999999,
                             1e9,
                             -1e9,
                             1e9 - 1e-7,
                             123456789.987654321,
                             4.9e-324,
                             -2.2250738585072014e-308,
                             5e-10,
                             -5e-10,
                             0.0000000005,
                             1.0 / 3.0,
                             -2.0 / 3.0,
                             65535.99999999995};
    // The fixed seed repeats the same sweep on each run, which makes a failure reproducible.
    std::mt19937_64 random(20240305u);
    // These are exponents, not values: drawing them evenly gives small magnitudes as much weight
    // as large ones, from 1e-12 up to 1e10.
    std::uniform_real_distribution<double> magnitudes(-12.0, 10.0);
    std::vector<double> sweep(std::begin(values), std::end(values));
    for (int i = 0; i < 2000; ++i) {
        const double value = std::pow(10.0, magnitudes(random));
        sweep.push_back((i & 1) != 0 ? -value : value);
    }
    for (int precision = 0; precision <= 11; ++precision) {
        const std::string format = "%." + std::to_string(precision) + "f";
        for (const double value : sweep)
            KV_EXPECT_AS_LIBRARY(64, format.c_str(), value);
    }
    for (const double value : sweep)
        KV_EXPECT_AS_LIBRARY(64, "%f", value);
}

TEST(PlainFormat, CutsTheTextAsTheLibraryDoes)
{
    // The first text has 22 characters, so each size cuts it; size 12 keeps 11, ending exactly
    // after "3.250". The nine digits of the second are cut by sizes 0, 1 and 5 and fit the rest.
    for (size_t size : {0u, 1u, 5u, 12u, 13u, 14u}) {
        KV_EXPECT_AS_LIBRARY(size, "value %.3f of %s", 3.25, "the run");
        KV_EXPECT_AS_LIBRARY(size, "%d", 123456789);
    }
}

TEST(PlainFormat, LeavesOtherFormatsToTheLibrary)
{
    for (const char* format : {"%5d", "%-5d", "%05d", "%+d", "% d", "%#x", "%.3d", "%.2s", "%e", "%g", "%p", "%hd",
                               "%lf", "%*d", "%n", "%", "%.f", "%.21f"}) {
        // The parentheses keep the comma inside the braces from splitting the macro's arguments.
        EXPECT_EQ(Plain(64, format, 1), (Result{-1, {}})) << format;
    }
    // Here the value decides, not the format: "%f" is accepted for finite numbers.
    EXPECT_EQ(Plain(64, "%f", std::nan("")).length, -1);
    EXPECT_EQ(Plain(64, "%f", HUGE_VAL).length, -1);
}

TEST(PlainFormat, UsesTheDecimalPointOfTheLocale)
{
    // Copied, because a later setlocale call may overwrite the string it returned. The locale
    // belongs to the whole process and is restored at the end for the tests that follow.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    bool switched = false;
    // The first installed locale wins. C.UTF-8 comes last because its decimal point is the usual
    // one.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "C.UTF-8"}) {
        if (std::setlocale(LC_NUMERIC, name) != nullptr) {
            switched = true;
            break;
        }
    }
    if (switched)
        KV_EXPECT_AS_LIBRARY(64, "%.3f and %f", 3.25, -1.5);
    std::setlocale(LC_NUMERIC, before.c_str());
}

}  // namespace
