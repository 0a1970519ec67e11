// INI settings: values, defaults, deleting keys, integers and the folder the constructor makes.
#include "vqlib/vqbas/util/ZRProfile.h"

#include "platform/testing/TempDir.h"
#include "ZRUtilTestSupport.h"

#include <gtest/gtest.h>

#include <string>

TEST(ZRProfile, ReadsValuesWithDefaultsForMissingAndEmpty)
{
    kvtest::TempDir dir;
    ASSERT_TRUE(kvtest::WriteFile(dir / "cockpit.ini", "[Bus]\nBaud=12abc\nPort=\nName=COM3\n"));
    CZRProfile profile((dir / "cockpit.ini").c_str());
    struct Row {
        const char* section;
        const char* key;
        const char* text;
        int number;
    };
    const Row rows[] = {
        {"Bus", "Baud", "12abc", 12},    {"Bus", "Port", "dflt", 7},   // empty value reads as the default
        {"bus", "NAME", "COM3", 0},      {"Bus", "Missing", "dflt", 7},
        {"Other", "Baud", "dflt", 7},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.section) + "/" + row.key);
        EXPECT_EQ(row.text, std::string(profile.GetString(row.section, row.key, "dflt")));
        EXPECT_EQ(row.number, profile.GetInt(row.section, row.key, 7));
    }
    CZRProfile missing((dir / "none.ini").c_str());
    EXPECT_EQ("x", std::string(missing.GetString("Bus", "Baud", "x")));
    EXPECT_EQ(-3, missing.GetInt("Bus", "Baud", -3));
}

TEST(ZRProfile, WritesIntegersFormatsAndDeletesKeys)
{
    kvtest::TempDir dir;
    CZRProfile profile((dir / "cockpit.ini").c_str());
    EXPECT_TRUE(profile.WriteInt("Bus", "Baud", 38400));
    EXPECT_TRUE(profile.WriteFormat("Bus", "Address", "%d-%s", 5, "MB"));
    EXPECT_TRUE(profile.WriteString("Bus", "Port", "COM3"));
    EXPECT_EQ(38400, profile.GetInt("Bus", "Baud", 0));
    EXPECT_EQ("5-MB", std::string(profile.GetString("Bus", "Address", "")));

    EXPECT_TRUE(profile.WriteFormat("Bus", "Address", nullptr));
    EXPECT_EQ("gone", std::string(profile.GetString("Bus", "Address", "gone")));
    EXPECT_TRUE(profile.WriteString("Bus", "Port", nullptr));
    EXPECT_EQ("gone", std::string(profile.GetString("Bus", "Port", "gone")));
    EXPECT_EQ(38400, profile.GetInt("Bus", "Baud", 0));
}

TEST(ZRProfile, ARefusedFormatIsWrittenAsItStands)
{
    kvtest::TempDir dir;
    CZRProfile profile((dir / "p.ini").c_str());
    int written = 0;
    EXPECT_TRUE(profile.WriteFormat("S", "K", "%n", &written));
    EXPECT_EQ("%n", std::string(profile.GetString("S", "K", "")));
    EXPECT_EQ(0, written);
}

TEST(ZRProfile, LongValuesAreCutToTheBuffer)
{
    kvtest::TempDir dir;
    CZRProfile profile((dir / "p.ini").c_str());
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
        EXPECT_TRUE(zrtest::Exists(dir / "x/y"));
        EXPECT_FALSE(zrtest::Exists(path));
        EXPECT_TRUE(profile.WriteInt("S", "K", 1));
    }
    EXPECT_EQ("[S]\nK=1\n", kvtest::ReadFile(path));
}
