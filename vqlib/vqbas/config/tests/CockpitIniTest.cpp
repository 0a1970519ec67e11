// The keys of cockpit.ini: a missing file or key reads as the key's default (or the caller's
// fallback), a number key whose value is empty reads as its default, a text key as empty.
#include "vqlib/vqbas/config/CockpitIni.h"

#include "platform/testing/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace CockpitIniTest {

namespace {

using namespace CockpitIni;

TEST(CockpitIniTest, KeysReadTheirValuesOrTheirDefaults)
{
    kvtest::TempDir dir;
    const std::string path = dir / "cockpit.ini";
    ASSERT_TRUE(kvtest::WriteFile(path, "[Communication]\nPC_Address=105\nSelected=\n"
                                        "[RS232]\nPortNumber=COM3\nPortNumber2=\nBaudRate=+19200x\n"
                                        "[Language]\nSelected=English\n"));
    const std::string missing = dir / "missing.ini";

    struct NumberRow {
        const char* file;
        const Key& key;
        int expected;
    };
    const NumberRow numbers[] = {
        {path.c_str(), kPcAddress, 105},     {path.c_str(), kCommunication, 0},  // empty: the default
        {path.c_str(), kPortNumber, 0},      {path.c_str(), kBaudRate, 19200},
        {path.c_str(), kNumberOfButtons, 8}, {path.c_str(), kDisableSpecialKeys, 1},
        {path.c_str(), kPortNumber2, 0},     {missing.c_str(), kPcAddress, 100},
        {missing.c_str(), kTcpPort2, 8000},  {missing.c_str(), kShowFKeyCode, 1},
    };
    for (const NumberRow& row : numbers) {
        SCOPED_TRACE(std::string(row.file) + " " + row.key.section + "/" + row.key.key);
        EXPECT_EQ(ReadNumber(row.file, row.key), row.expected);
    }
    EXPECT_EQ(ReadNumber(path.c_str(), kPortNumber2, 1), 1);  // empty: the caller's fallback
    EXPECT_EQ(ReadNumber(path.c_str(), kPcAddress, 1), 105);

    EXPECT_EQ(ReadText(path.c_str(), kLanguage), "English");
    EXPECT_EQ(ReadText(path.c_str(), kPortNumber2), "");  // present and empty: empty text
    EXPECT_EQ(ReadText(missing.c_str(), kLanguage), "Deutsch");
    EXPECT_EQ(ReadText(missing.c_str(), kLanguage, "cockpit"), "cockpit");
    EXPECT_EQ(ReadText(missing.c_str(), kIpAddress2), "192.168.10.2");
    EXPECT_EQ(ReadText(missing.c_str(), kVersion, kNoVersion), "0.0");
}

TEST(CockpitIniTest, DefaultNumbersAreTheDefaultTexts)
{
    EXPECT_EQ(DefaultNumber(kNumberOfButtons), 8);
    EXPECT_EQ(DefaultNumber(kPcAddress), 100);
    EXPECT_EQ(DefaultNumber(kBaudRate), 57600);
    EXPECT_EQ(DefaultNumber(kPortNumber2), 0);  // no second port named
    static_assert(DefaultNumber(Key{"s", "k", Type::kNumber, "-12"}) == -12);
}

}  // namespace

}  // namespace CockpitIniTest
