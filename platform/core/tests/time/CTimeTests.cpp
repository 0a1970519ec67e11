// CTime and CTimeSpan: construction in local time, the broken-down fields, strftime
// formatting with MFC's "%#" forms, arithmetic across a daylight switch, and span formatting.
#include "platform/core/Time.h"

#include "TimeZoneFixture.h"

#include <gtest/gtest.h>

namespace {

TEST(CTimeTest, FieldsOfALocalTime)
{
    // The zone must be set before the time is built, because the constructor reads its arguments
    // as local time.
    kvtest::ScopedTimeZone zone(kvtest::kCentralEurope);
    const CTime time(2024, 2, 29, 13, 5, 9);
    EXPECT_EQ(time.GetYear(), 2024);
    EXPECT_EQ(time.GetMonth(), 2);
    EXPECT_EQ(time.GetDay(), 29);
    EXPECT_EQ(time.GetHour(), 13);
    EXPECT_EQ(time.GetMinute(), 5);
    EXPECT_EQ(time.GetSecond(), 9);
    EXPECT_EQ(time.GetDayOfWeek(), 5) << "Thursday, counting Sunday as 1";
    // Central European winter time is one hour ahead of UTC, so 13:05:09 is stored as 12:05:09.
    EXPECT_EQ(time.GetTime(), 1709208309) << "12:05:09 UTC";

    SYSTEMTIME local{};
    ASSERT_TRUE(time.GetAsSystemTime(local));
    EXPECT_EQ(local.wHour, 13);
    // SYSTEMTIME counts Sunday as 0, so the same Thursday is 4 here and 5 in GetDayOfWeek.
    EXPECT_EQ(local.wDayOfWeek, 4);
    EXPECT_EQ(CTime(local).GetTime(), time.GetTime());

    // A FILETIME is UTC.
    FILETIME utc{};
    // The day of the week stays 0, since SystemTimeToFileTime ignores that field.
    SYSTEMTIME utcParts{};
    utcParts.wYear = 2024;
    utcParts.wMonth = 2;
    utcParts.wDay = 29;
    utcParts.wHour = 12;
    utcParts.wMinute = 5;
    utcParts.wSecond = 9;
    SystemTimeToFileTime(&utcParts, &utc);
    EXPECT_EQ(CTime(utc).GetTime(), time.GetTime());
}

TEST(CTimeTest, UnrepresentableTimesGiveMinusOne)
{
    // Each entry has one field just outside its range. They must not be normalised as mktime would
    // do, which turns month 13 into January of the next year.
    const CTime invalid[] = {
        CTime(1899, 12, 31, 0, 0, 0), CTime(2024, 13, 1, 0, 0, 0), CTime(2024, 1, 0, 0, 0, 0),
        CTime(2024, 1, 1, 24, 0, 0),  CTime(2024, 1, 1, 0, 60, 0), CTime(2024, 1, 1, 0, 0, -1),
    };
    for (const CTime& time : invalid)
        EXPECT_EQ(time.GetTime(), -1);
}

TEST(CTimeTest, FormatUsesStrftimeCodes)
{
    kvtest::ScopedTimeZone zone(kvtest::kCentralEurope);
    const CTime time(2024, 3, 5, 7, 8, 9);
    struct Case {
        const char* format;
        const char* expected;
    };
    // The # flag drops the leading zero, so day 05 becomes 5. In a leap year 5 March is day 31 +
    // 29 + 5 = 65, which %j pads to three digits.
    const Case cases[] = {
        {"%Y-%m-%d %H:%M:%S", "2024-03-05 07:08:09"},
        {"%d.%m.%y", "05.03.24"},
        {"%#d.%#m.%Y %#H:%M", "5.3.2024 7:08"},
        {"%A, %d %B %Y", "Tuesday, 05 March 2024"},
        {"%a %b %j", "Tue Mar 065"},
        {"%I %p", "07 AM"},
        {"%Z", "CET"},
        {"100%% at %H", "100% at 07"},
        {"", ""},
        {"plain", "plain"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(time.Format(c.format), c.expected) << c.format;
    // The same moment is one hour earlier in GMT, and the zone name has to change along with the
    // hour.
    EXPECT_EQ(time.FormatGmt("%H:%M %Z"), "06:08 GMT");

    // A result far longer than the first buffer.
    const std::string many(400, 'x');
    // 400 letters plus the four digits of the year give 404, so nothing was cut off.
    EXPECT_EQ(time.Format((many + "%Y").c_str()).GetLength(), 404);
}

TEST(CTimeTest, ArithmeticAndComparison)
{
    kvtest::ScopedTimeZone zone(kvtest::kCentralEurope);
    const CTime start(2024, 3, 31, 1, 59, 0);
    // One minute after 01:59 winter time is 03:00 summer time.
    const CTime later = start + CTimeSpan(0, 0, 1, 0);
    EXPECT_EQ(later.Format("%H:%M %Z"), "03:00 CEST");
    // The difference is taken between the stored seconds: 60, although the wall clock moved from
    // 01:59 to 03:00.
    EXPECT_EQ((later - start).GetTotalSeconds(), 60);

    CTime moving = start;
    moving += CTimeSpan(1, 0, 0, 0);
    EXPECT_EQ(moving.Format("%d %H:%M"), "01 02:59") << "a day is 86400 s, so the wall clock moves on an hour";
    moving -= CTimeSpan(1, 0, 0, 0);
    // Subtracting the same span returns to the exact start, because the arithmetic never passes
    // through local fields.
    EXPECT_EQ(moving, start);
    EXPECT_TRUE(start < later);
    EXPECT_TRUE(later > start);
    EXPECT_TRUE(start != later);
    // A span built from a single number counts seconds, so 60 is the minute that was added above.
    EXPECT_EQ(later - CTimeSpan(60), start);
}

TEST(CTimeSpanTest, PartsTotalsAndFormat)
{
    const CTimeSpan span(3, 4, 5, 6);
    EXPECT_EQ(span.GetDays(), 3);
    EXPECT_EQ(span.GetHours(), 4);
    EXPECT_EQ(span.GetMinutes(), 5);
    EXPECT_EQ(span.GetSeconds(), 6);
    // The total includes the days, 3 * 24 + 4 = 76, while GetHours gives only the 4 hours left
    // over.
    EXPECT_EQ(span.GetTotalHours(), 76);
    EXPECT_EQ(span.GetTotalMinutes(), 76 * 60 + 5);
    EXPECT_EQ(span.GetTotalSeconds(), (76 * 60 + 5) * 60 + 6);

    struct Case {
        CTimeSpan span;
        const char* format;
        const char* expected;
    };
    // %D is the unpadded number of whole days, and %H is the remainder below 24 in two digits, so
    // 25 hours print as "1/01". A code that spans do not know, such as %x, stays in the text
    // unchanged.
    const Case cases[] = {
        {span, "%D days %H:%M:%S", "3 days 04:05:06"}, {CTimeSpan(0, 23, 59, 59), "%H:%M:%S", "23:59:59"},
        {CTimeSpan(0, 25, 0, 0), "%D/%H", "1/01"},     {CTimeSpan(400, 0, 0, 0), "%D", "400"},
        {CTimeSpan(59), "100%% %S%x", "100% 59%x"},    {CTimeSpan(), "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.span.Format(c.format), c.expected) << c.format;

    EXPECT_EQ((span + CTimeSpan(10)).GetTotalSeconds(), span.GetTotalSeconds() + 10);
    // Negation applies to the whole span, so a negative total is a valid value.
    EXPECT_EQ((-span).GetTotalSeconds(), -span.GetTotalSeconds());
    EXPECT_TRUE(CTimeSpan(1) < CTimeSpan(2));
}

}  // namespace
