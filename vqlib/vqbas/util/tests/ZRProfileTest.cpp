// INI settings: values, defaults, deleting keys, integers and the folder the constructor makes.
#include "vqlib/vqbas/util/ZRProfile.h"

#include "platform/testing/TempDir.h"
#include "ZRUtilTestSupport.h"

#include <gtest/gtest.h>

#include <string>

// Every row is read once as text and once as a number, with different defaults. A key that is
// missing or empty gives the default, but text without a leading number gives 0: "COM3" reads as
// 0, not 7. Section and key names match without regard to case.
TEST(ZRProfile, ReadsValuesWithDefaultsForMissingAndEmpty)
{
    kvtest::TempDir dir;
    // "12abc" shows that the number reading stops at the first character that is no digit and
    // keeps the 12 before it.
    ASSERT_TRUE(kvtest::WriteFile(dir / "cockpit.ini", "[Bus]\nBaud=12abc\nPort=\nName=COM3\n"));
    CZRProfile profile((dir / "cockpit.ini").c_str());
    struct Row {
        const char* section;
        const char* key;
        const char* text;
        int number;
    };
    const Row rows[] = {
        {"Bus", "Baud", "12abc", 12}, {"Bus", "Port", "dflt", 7},  // empty value reads as the default
        {"bus", "NAME", "COM3", 0},   {"Bus", "Missing", "dflt", 7}, {"Other", "Baud", "dflt", 7},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.section) + "/" + row.key);
        EXPECT_EQ(row.text, std::string(profile.GetString(row.section, row.key, "dflt")));
        EXPECT_EQ(row.number, profile.GetInt(row.section, row.key, 7));
    }
    // A file that does not exist behaves like one without the key: both getters hand back the
    // default, a negative one included.
    CZRProfile missing((dir / "none.ini").c_str());
    EXPECT_EQ("x", std::string(missing.GetString("Bus", "Baud", "x")));
    EXPECT_EQ(-3, missing.GetInt("Bus", "Baud", -3));
}

TEST(ZRProfile, WritesIntegersFormatsAndDeletesKeys)
{
    kvtest::TempDir dir;
    // No file is written beforehand, so the first write has to make it.
    CZRProfile profile((dir / "cockpit.ini").c_str());
    EXPECT_TRUE(profile.WriteInt("Bus", "Baud", 38400));
    EXPECT_TRUE(profile.WriteFormat("Bus", "Address", "%d-%s", 5, "MB"));
    EXPECT_TRUE(profile.WriteString("Bus", "Port", "COM3"));
    EXPECT_EQ(38400, profile.GetInt("Bus", "Baud", 0));
    EXPECT_EQ("5-MB", std::string(profile.GetString("Bus", "Address", "")));

    // A null format deletes the key, as null text does for WriteString below. The read then falls
    // back to its default, "gone".
    EXPECT_TRUE(profile.WriteFormat("Bus", "Address", nullptr));
    EXPECT_EQ("gone", std::string(profile.GetString("Bus", "Address", "gone")));
    EXPECT_TRUE(profile.WriteString("Bus", "Port", nullptr));
    EXPECT_EQ("gone", std::string(profile.GetString("Bus", "Port", "gone")));
    // Deleting two keys must leave their neighbour in the same section alone.
    EXPECT_EQ(38400, profile.GetInt("Bus", "Baud", 0));
}

TEST(ZRProfile, ARefusedFormatIsWrittenAsItStands)
{
    kvtest::TempDir dir;
    CZRProfile profile((dir / "p.ini").c_str());
    // In printf formats "%n" stores a character count through its pointer argument. The format is
    // refused, so this variable must still be 0 at the end and the key holds the two characters
    // themselves.
    int written = 0;
    EXPECT_TRUE(profile.WriteFormat("S", "K", "%n", &written));
    EXPECT_EQ("%n", std::string(profile.GetString("S", "K", "")));
    EXPECT_EQ(0, written);
}

TEST(ZRProfile, LongValuesAreCutToTheBuffer)
{
    kvtest::TempDir dir;
    CZRProfile profile((dir / "p.ini").c_str());
    // The write reports success for 2000 characters, but the value reads back with 1299, which is
    // what a buffer of 1300 holds beside the closing zero. Longer values therefore do not survive
    // a round trip.
    const std::string longValue(2000, 'v');
    ASSERT_TRUE(profile.WriteString("S", "K", longValue.c_str()));
    EXPECT_EQ(std::string(1299, 'v'), std::string(profile.GetString("S", "K", "")));
}

TEST(ZRProfile, ConstructorCreatesTheMissingFolders)
{
    kvtest::TempDir dir;
    const std::string path = dir / "x/y/z.ini";
    {
        CZRProfile profile(path.c_str());
        // The constructor makes the folders "x" and "x/y" but not the file, which appears only
        // with the first write.
        EXPECT_TRUE(zrtest::Exists(dir / "x/y"));
        EXPECT_FALSE(zrtest::Exists(path));
        EXPECT_TRUE(profile.WriteInt("S", "K", 1));
    }
    // The raw text is compared after the profile has gone out of scope; it also fixes the layout,
    // with no blanks around the equals sign.
    EXPECT_EQ("[S]\nK=1\n", kvtest::ReadFile(path));
}

TEST(ZRProfile, ReadsTheWindowPositionOnlyWhenFourNumbersFit)
{
    kvtest::TempDir dir;
    const std::string path = GetConfiguratorIniPath(dir.Path().c_str()).GetString();
    EXPECT_EQ(path, (dir / "relaysetup.ini"));
    // Four different numbers, so a field that is mixed up or only partly replaced shows in the
    // comparison.
    const CZRWndPosition fallback(1, 2, 3, 4);
    struct Row {
        const char* stored;  // null: no key
        CZRWndPosition expected;
    };
    // The stored text counts as a whole or not at all: "10 20 800 x" yields the fallback, not
    // three new fields and an old one. Blanks separate the numbers, commas do not, and text after
    // the fourth number is ignored. The limits of int are still accepted, one beyond them is not.
    const Row rows[] = {
        {nullptr, fallback},
        {"10 20", fallback},  // two numbers only
        {"10 20 800 600", CZRWndPosition(10, 20, 800, 600)},
        {"  -5   -7 1 2 trailing", CZRWndPosition(-5, -7, 1, 2)},
        {"10,20,800,600", fallback},
        {"10 20 800 x", fallback},
        {"2147483648 20 800 600", fallback},  // beyond int: not read
        {"10 20 800 -99999999999", fallback},
        {"2147483647 -2147483648 0 0", CZRWndPosition(2147483647, -2147483647 - 1, 0, 0)},
    };
    int file = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stored != nullptr ? row.stored : "(none)");
        const std::string rowPath = dir / ("row" + std::to_string(++file) + ".ini");  // one file each: no cached text
        // A row without stored text gets an empty file, so the section is missing as well as the
        // key.
        kvtest::WriteFile(rowPath,
                          row.stored != nullptr ? std::string("[windowPosition]\nmainWnd=") + row.stored + "\n" : "");
        CZRProfile profile(rowPath.c_str());
        const CZRWndPosition read = profile.ReadWindowPosition(fallback);
        EXPECT_EQ(read.m_nX, row.expected.m_nX);
        EXPECT_EQ(read.m_nY, row.expected.m_nY);
        EXPECT_EQ(read.m_nWidth, row.expected.m_nWidth);
        EXPECT_EQ(read.m_nHeight, row.expected.m_nHeight);
    }
    {
        CZRProfile profile(path.c_str());
        ASSERT_TRUE(profile.WriteWindowPosition(CZRWndPosition(-100, -100, -100, -100)));
        EXPECT_EQ(std::string(profile.GetString("windowPosition", "mainWnd", "")), "-100 -100 -100 -100");
        // Overwrites the key through the same profile object; the read that follows must see the
        // new numbers and not the -100 values.
        ASSERT_TRUE(profile.WriteWindowPosition(CZRWndPosition(15, 25, 640, 480)));
        const CZRWndPosition read = profile.ReadWindowPosition(CZRWndPosition());
        EXPECT_EQ(read.m_nX, 15);
        EXPECT_EQ(read.m_nHeight, 480);
        // A default position counts as unset. Three fields of -100 with a height of 0 do not, so a
        // single differing field is enough to make a position count as set.
        EXPECT_FALSE(IsWindowRectUnset(read));
        EXPECT_TRUE(IsWindowRectUnset(CZRWndPosition()));
        EXPECT_FALSE(IsWindowRectUnset(CZRWndPosition(-100, -100, -100, 0)));
    }
}
