// cockpit.ini: defaults without a file, the coded channel selection, the PC address rule, the
// order in which the keys are written and the file a new installation gets.
#include "vqapp/cockpit/ProgramSettings.h"

#include "platform/testing/TempDir.h"
#include "platform/testing/TestTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// A file that cannot be opened gives an empty string and no error, so a caller that compares two
// files has to rule out the empty case itself.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ProgramSettingsTest, MissingFileGivesTheDefaultsAndIsNotCreated)
{
    kvtest::TempDir dir;
    const std::string path = dir / "cockpit.ini";
    ProgramSettings settings;
    // Values that differ from the defaults are set first, to show that reading replaces them even
    // when there is no file, rather than leaving the record as it was.
    settings.language = "x";
    settings.pcAddress = 0;
    MenuBarIniSettings bar;
    EXPECT_FALSE(ReadProgramSettings(path.c_str(), settings, bar));  // version "0.0"
    EXPECT_EQ(settings.language, "Deutsch");
    EXPECT_EQ(settings.pcAddress, 100);
    EXPECT_EQ(settings.medium1, 0);
    EXPECT_EQ(settings.secondChannelUsed, 0);
    EXPECT_EQ(settings.ipAddress, "192.168.10.1");
    EXPECT_EQ(settings.tcpPort, "8000");
    EXPECT_EQ(settings.portNumber2, "");
    EXPECT_EQ(settings.numberOfButtons, 8);
    EXPECT_EQ(settings.showFKeyCode, 1);
    // 0x70 is the virtual key code of F1, the first key of the bar unless SkipF1Key moves it on.
    EXPECT_EQ(bar.firstKey, 0x70);
    EXPECT_EQ(bar.disableSpecialKeys, 1);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(ProgramSettingsTest, CommunicationSelectedAndAddressAreDecoded)
{
    struct Case {
        int selected;
        int medium1, second, medium2;
    };
    // One channel is coded as medium1 alone. With a second channel the code is 2 + medium1 + 2 *
    // medium2: 5 is 2 + 1 + 2, 4 is 2 + 0 + 2, and 2 has both media at 0. A code of -1 is kept as
    // medium1 = -1 with no second channel.
    const Case cases[] = {{5, 1, 1, 1}, {3, 1, 1, 0}, {1, 1, 0, 0}, {-1, -1, 0, 0}, {4, 0, 1, 1}, {2, 0, 1, 0}};
    kvtest::TempDir dir;
    const std::string path = dir / "cockpit.ini";
    for (const Case& c : cases) {
        ASSERT_TRUE(
            kvtest::WriteFile(path, "[Version]\nINIFILE=1.0\n[Communication]\nSelected=" + std::to_string(c.selected) +
                                        "\nPC_Address=110\n"
                                        "[Target_System]\nSkipF1Key=1\nKeyOffset=2\n"));
        // Made anew for each case, so that no value decoded from the case before can pass for this
        // one's.
        ProgramSettings settings;
        MenuBarIniSettings bar;
        EXPECT_TRUE(ReadProgramSettings(path.c_str(), settings, bar));
        EXPECT_EQ(settings.medium1, c.medium1) << c.selected;
        EXPECT_EQ(settings.secondChannelUsed, c.second) << c.selected;
        EXPECT_EQ(settings.medium2, c.medium2) << c.selected;
        // The file says 110, but the record holds 100: the stored address is not taken over here.
        EXPECT_EQ(settings.pcAddress, 100);
        // SkipF1Key=1 moves the first key from 0x70 to 0x71, which is F2.
        EXPECT_EQ(bar.firstKey, 0x71);
        EXPECT_EQ(bar.keyOffset, 2);
        // The way back is checked for real selections only; -1 is left out.
        if (c.selected >= 0) {
            EXPECT_EQ(EncodeCommunicationSelected(settings), c.selected);
        }
    }
}

TEST(ProgramSettingsTest, WritesEveryKeyInOrderAndReadsItBack)
{
    kvtest::TempDir dir;
    const std::string path = dir / "cockpit.ini";
    // The file starts with a key that WriteProgramSettings does not write itself. Its value 0
    // differs from the default 1, so finding 0 at the end proves that the line survived the
    // writing. It also puts this key ahead of the others in the order below.
    ASSERT_TRUE(kvtest::WriteFile(path, "[Target_System]\nDisableSpecialKeys=0\n"));
    ProgramSettings settings;
    settings.medium1 = 1;
    settings.secondChannelUsed = 1;
    settings.medium2 = 1;
    settings.ipAddress = "127.0.0.1";
    settings.tcpPort = "4711";
    settings.language = "English";
    ASSERT_TRUE(WriteProgramSettings(path.c_str(), settings));

    const std::string text = ReadAll(path);
    const char* const order[] = {"DisableSpecialKeys=0",
                                 "NumberOfButtons=8",
                                 "AskBeforeQuit=0",
                                 "ShowFKeyCode=1",
                                 "SkipF1Key=0",
                                 "KeyOffset=0",
                                 "ForceVisibleButtons=0",
                                 "StartMenu=0",
                                 "[Version]",
                                 "INIFILE=1.0",
                                 "[Language]",
                                 "Selected=English",
                                 "UseOpcLanguage=0",
                                 "[Communication]",
                                 "Selected=5",
                                 "PC_Address=100",
                                 "[RS232]",
                                 "PortNumber=1",
                                 "BaudRate=57600",
                                 "PortNumber2=",
                                 "BaudRate2=57600",
                                 "[TCPIP]",
                                 "IP_Address=127.0.0.1",
                                 "TCP_Port=4711",
                                 "IP_Address2=192.168.10.2",
                                 "TCP_Port2=8000"};
    size_t at = 0;
    for (const char* part : order) {
        // Each search starts where the last part was found, so a part that stands only earlier in
        // the file counts as missing. This also ties repeated key names to their sections:
        // "Selected=5" has to come after "[Communication]", and it is the code for 2 + 1 + 2 from
        // the three values set above.
        const size_t found = text.find(part, at);
        ASSERT_NE(found, std::string::npos) << part << " after " << at << " in\n" << text;
        at = found;
    }

    ProgramSettings back;
    MenuBarIniSettings bar;
    EXPECT_TRUE(ReadProgramSettings(path.c_str(), back, bar));
    EXPECT_EQ(back.ipAddress, "127.0.0.1");
    EXPECT_EQ(back.medium2, 1);
    EXPECT_EQ(bar.disableSpecialKeys, 0);  // read, never written
}

TEST(ProgramSettingsTest, ANewRecordWritesTheShippedDefaultFile)
{
    kvtest::TempDir dir;
    const std::string path = dir / "cockpit.ini";
    // The path does not exist yet, so the whole file comes from the writer and the record's
    // initial values. A changed default, a new key or another order must therefore be made in the
    // shipped file as well, since the two texts are compared as a whole.
    ASSERT_TRUE(WriteProgramSettings(path.c_str(), ProgramSettings{}));
    const std::string shipped = ReadAll(kvtest::SourcePath(KV_COCKPIT_DEFAULT_INI));
    // Without this check a shipped file that was not found would read as empty, and the comparison
    // would report a misleading difference.
    ASSERT_FALSE(shipped.empty());
    EXPECT_EQ(ReadAll(path), shipped);
}

}  // namespace
