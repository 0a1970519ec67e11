// The formatting helpers of ZRFormat.h: numbers, Roman numerals, resource formats (through the
// program's string table), menu captions, GUID-shaped names and system texts.
#include "vqlib/vqbas/util/ZRFormat.h"

#include "platform/core/LastError.h"
#include "platform/core/Time.h"
#include "platform/testing/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <vector>
#include <string>

namespace {

// Installs a small string table for the life of the object.
class ScopedStringTable {
public:
    // The lambda owns a copy of the map, so the table stays usable after the constructor's
    // parameter is gone. For an id that is not in the table it reports false without touching the
    // text.
    explicit ScopedStringTable(std::map<UINT, std::string> texts)
    {
        m_previous = platform::SetStringResourceProvider([texts](UINT id, std::string& text) {
            const auto it = texts.find(id);
            if (it == texts.end())
                return false;
            text = it->second;
            return true;
        });
    }
    // Puts back the provider that was active at construction; nested objects therefore have to end
    // in reverse order, as locals do.
    ~ScopedStringTable() { platform::SetStringResourceProvider(m_previous); }
    // A copy would restore the same provider twice, the second time perhaps over a newer one.
    ScopedStringTable(const ScopedStringTable&) = delete;
    ScopedStringTable& operator=(const ScopedStringTable&) = delete;

private:
    platform::StringResourceProvider m_previous;
};

// Stands for the class library's menu: captions by command id.
struct FakeMenu {
    std::map<UINT, std::string> captions;
    // Follows the menu class's convention: the caption goes into text and its length is returned.
    // An unknown command gives an empty caption and 0.
    int GetMenuString(UINT id, CString& text, UINT flags) const
    {
        EXPECT_EQ(flags, 0u);  // looked up by command
        const auto it = captions.find(id);
        text = it == captions.end() ? "" : it->second.c_str();
        return text.GetLength();
    }
};

// The dash-separated groups of a text.
std::vector<std::string> Groups(const std::string& text)
{
    // A text without dashes gives one group. Two dashes in a row give an empty group, which
    // IsUpperHex then rejects.
    std::vector<std::string> groups;
    std::stringstream stream(text);
    for (std::string group; std::getline(stream, group, '-');)
        groups.push_back(group);
    return groups;
}

bool IsUpperHex(const std::string& text)
{
    // The empty text needs its own test, since the search finds no wrong character in it either.
    return !text.empty() && text.find_first_not_of("0123456789ABCDEF") == std::string::npos;
}

}  // namespace

TEST(ZRFormat, HexadecimalNumbers)
{
    // The width is a minimum, not a cut: 10 is padded to "0A", but 0x1FF keeps its three digits
    // even as a byte. The second argument picks upper case with 1 and lower case with 0.
    const struct {
        CString text;
        const char* expected;
    } cases[] = {
        {ByteToHex(10, 1), "0A"},
        {ByteToHex(10, 0), "0a"},
        {ByteToHex(0x1FF, 1), "1FF"},
        {WordToHex(0xBEEF, 0), "beef"},
        {WordToHex(0x12, 1), "0012"},
        {DWordToHex(0, 1), "00000000"},
        {DWordToHex(0xDEADBEEF, 1), "DEADBEEF"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.text, c.expected);

    // Parsing skips leading blanks and stops at the first character that is no hex digit, so "
    // 7fz" gives 0x7F. Text without digits, empty text and null all give 0, which makes them
    // indistinguishable from a real zero.
    const struct {
        const char* text;
        unsigned value;
    } parsed[] = {{"ff", 255}, {"0x1A", 26}, {"zz", 0}, {"  7fz", 0x7F}, {"", 0}, {"FFFFFFFF", 0xFFFFFFFFu},
                  {nullptr, 0}};
    for (const auto& c : parsed) {
        SCOPED_TRACE(c.text ? c.text : "(null)");
        EXPECT_EQ(HexToUInt(c.text), c.value);
    }
}

TEST(ZRFormat, RomanNumerals)
{
    // 1994 splits into M, CM, XC and IV. Values of zero or less have no numeral and give an empty
    // text; 4000 goes past the usual limit of 3999 by repeating M.
    const struct {
        int value;
        const char* roman;
    } cases[] = {{1994, "MCMXCIV"},   {0, ""},        {-5, ""},         {4, "IV"}, {9, "IX"}, {40, "XL"},
                 {3999, "MMMCMXCIX"}, {4000, "MMMM"}, {2024, "MMXXIV"}, {1, "I"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(IntToRoman(c.value), c.roman);
    }
}

TEST(ZRFormat, ResourceFormatsFallBackToTheirText)
{
    ScopedStringTable table({{100, "%d apples"}, {101, "%n breaks memory"}, {102, "%s and %s"}, {103, "plain"}});
    EXPECT_EQ(FormatStringID(100, 3), "3 apples");
    EXPECT_EQ(FormatStringID(101, 3), "%n breaks memory");  // refused, shown as it stands
    EXPECT_EQ(FormatStringID(102, "salt", "pepper"), "salt and pepper");
    // An unknown id ends as an empty text, not as an error.
    EXPECT_EQ(FormatStringID(999), "");
    EXPECT_EQ(LoadResourceString(103), "plain");
    EXPECT_EQ(LoadResourceString(998), "");
    // Id 103 exists in the string table, so the empty result shows that HTML resources are not
    // read from there.
    EXPECT_EQ(LoadHtmlResource(103), "");
}

TEST(ZRFormat, MenuCaptionsAreShortenedForDisplay)
{
    // The shortcut after the tab is cut, a single ampersand is removed and a double one leaves
    // one. A lone ampersand at the end vanishes. The dots go when dropDots is 1.
    const struct {
        const char* caption;
        int dropDots;
        const char* expected;
    } cases[] = {
        {"E&xit\tAlt+F4", 0, "Exit"},
        {"Save &As...", 1, "Save As"},
        {"Save &As...", 0, "Save As..."},
        {"Salt && Pepper", 0, "Salt & Pepper"},
        {"", 0, ""},
        {"&", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(ShortenMenuCaption(c.caption, c.dropDots), c.expected);
    }
    FakeMenu menu{{{57665, "E&xit\tAlt+F4"}, {57604, "Save &As..."}}};
    EXPECT_EQ(GetMenuItemText(57665, &menu, 0), "Exit");
    EXPECT_EQ(GetMenuItemText(57604, &menu, 1), "Save As");
    EXPECT_EQ(GetMenuItemText(1, &menu, 0), "");
    // The cast supplies the menu type, which a bare nullptr would not; a null menu gives an empty
    // caption.
    EXPECT_EQ(GetMenuItemText(57665, static_cast<FakeMenu*>(nullptr), 0), "");
}

TEST(ZRFormat, GuidStringsCarryTheDateAndFreshRandomFields)
{
    // Zeroed first, so the fields not set below, such as the milliseconds, are defined.
    SYSTEMTIME local{};
    local.wYear = 2026;
    local.wMonth = 3;
    local.wDay = 5;
    local.wHour = 14;
    local.wMinute = 7;
    local.wSecond = 9;
    // Setting the clock from local time makes the expected digits independent of the machine's
    // time zone.
    platform::ScopedFixedTime clock = platform::ScopedFixedTime::FromLocal(local);

    const std::string dashed = MakeGuidString(1).GetString();
    const std::vector<std::string> groups = Groups(dashed);
    // Five groups are required here because the loop indexes a table of five widths.
    ASSERT_EQ(groups.size(), 5u) << dashed;
    // Lower bounds, not exact sizes: a field whose value needs more digits may make its group
    // wider.
    const size_t minimumWidths[] = {8, 4, 4, 4, 12};
    for (size_t i = 0; i < groups.size(); ++i) {
        EXPECT_TRUE(IsUpperHex(groups[i])) << dashed;
        EXPECT_GE(groups[i].size(), minimumWidths[i]) << dashed;
    }
    // Year 2026 is "7EA", then month, day, day, hour, minute and second.
    EXPECT_EQ(dashed.substr(dashed.size() - 16), "7EA-0305050E0709");
    const std::string plain = MakeGuidString(0).GetString();
    EXPECT_EQ(plain.find('-'), std::string::npos);
    EXPECT_EQ(plain.substr(plain.size() - 15), "7EA0305050E0709");
    // Within one second the random fields differ.
    EXPECT_NE(MakeGuidString(0), MakeGuidString(0));
}

TEST(ZRFormat, EnvironmentAndSystemErrorTexts)
{
    kvtest::ScopedEnv set("KV_ZR_FORMAT_TEST", "value 1");
    EXPECT_EQ(GetEnvVariable("KV_ZR_FORMAT_TEST"), "value 1");
    kvtest::ScopedEnv unset("KV_ZR_FORMAT_TEST_UNSET", nullptr);
    EXPECT_EQ(GetEnvVariable("KV_ZR_FORMAT_TEST_UNSET"), "");
    EXPECT_EQ(GetEnvVariable(nullptr), "");

    // A different error is set beforehand, so a lookup that left its own code behind would be
    // noticed.
    SetLastError(ERROR_ACCESS_DENIED);
    const CString text = GetSystemErrorText(ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(text.IsEmpty());
    // The text keeps the line end that system messages carry; a caller showing it within a line
    // has to trim it.
    EXPECT_EQ(text.Right(2), "\r\n");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));  // the caller's error stays
    EXPECT_EQ(GetSystemErrorText(0xDEAD), "");
}
