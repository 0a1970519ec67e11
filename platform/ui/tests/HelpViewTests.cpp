// The help pane: compiled-help addresses mapped to the installed page files (with and without a
// folder, backslashes, foreign and hostile addresses), and a real pane that shows an installed
// page, follows the next address and falls back to an empty page; topics read from a real compiled
// help file (found, missing topic, missing file, damaged file, and files damaged so that the
// container library would allocate gigabytes or loop).
#include "ChmTestFile.h"
#include "UiTestSupport.h"

#include "platform/testing/TempDir.h"
#include "platform/ui/HelpView.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace HelpViewTests {

namespace {

using namespace uitest;

TEST(HelpPageFile, MapsCompiledHelpAddressesToThePagesFolderOfTheHelpFile)
{
    struct Case {
        const char* url;
        const char* file;
    };
    const Case cases[] = {
        {"mk:@MSITStore:/opt/kv/ctrl/help/EN_Falcon.chm::/D_001.htm", "/opt/kv/ctrl/help/EN_Falcon/D_001.htm"},
        {"MK:@MSITSTORE:/opt/kv/ctrl/help/DE_Falcon.chm::/_D001.htm", "/opt/kv/ctrl/help/DE_Falcon/_D001.htm"},
        {"mk:@MSITStore:C:\\kv\\ctrl\\help\\EN_Falcon.chm::/D_011.htm", "C:/kv/ctrl/help/EN_Falcon/D_011.htm"},
        {"ms-its:/opt/help/EN_Falcon.chm::/sub/page.htm", "/opt/help/EN_Falcon/sub/page.htm"},
        {"mk:@MSITStore:EN_Falcon.chm::/D_001.htm", "EN_Falcon/D_001.htm"},
        {"http://example.invalid/D_001.htm", ""},
        {"/opt/kv/ctrl/help/EN_Falcon/D_001.htm", ""},
        {"mk:@MSITStore:/opt/help/EN_Falcon.chm", ""},
        {"mk:@MSITStore:/opt/help/EN_Falcon.chm::/", ""},
        {"mk:@MSITStore:/opt/help/EN_Falcon.chm::/../../secret.htm", ""},
        {"mk:@MSITStore:/opt/help/...chm::/a/../b.htm", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::HelpPageFile(c.url), c.file) << c.url;
}

TEST(HelpView, ShowsAnInstalledPageAndAnEmptyPageForAMissingOne)
{
    LoopWatchdog watchdog;
    kvtest::TempDir install;
    ::mkdir((install / "help").c_str(), 0700);
    ::mkdir((install / "help/EN_Falcon").c_str(), 0700);
    ASSERT_TRUE(kvtest::WriteFile(install / "help/EN_Falcon/D_001.htm", "<html><body><p>Set number</p></body></html>"));
    ASSERT_TRUE(
        kvtest::WriteFile(install / "help/EN_Falcon/D_002.htm", "<html><body><p>Amplification</p></body></html>"));

    RecordingWnd parent;
    ASSERT_TRUE(parent.CreateTopLevel("Help host", CRect(0, 0, 300, 200)));
    CHelpView help;
    ASSERT_TRUE(help.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 280, 168), &parent, 103));

    const std::string base = "mk:@MSITStore:" + install.Path() + "/help/EN_Falcon.chm::/";
    EXPECT_TRUE(help.Navigate((base + "D_001.htm").c_str()));
    EXPECT_EQ(help.GetShownText(), "Set number");
    EXPECT_EQ(help.GetShownFile(), (install / "help/EN_Falcon/D_001.htm").c_str());

    EXPECT_TRUE(help.Navigate((base + "D_002.htm").c_str()));
    EXPECT_EQ(help.GetShownText(), "Amplification");

    const std::string missing = base + "D_099.htm";
    EXPECT_FALSE(help.Navigate(missing.c_str()));
    EXPECT_EQ(help.GetShownText(), "");
    EXPECT_EQ(help.GetShownFile(), "");
    EXPECT_EQ(help.GetLocationURL(), missing.c_str());
    Pump();
}

TEST(HelpView, WebBrowserShowsTopicsOfTheCompiledHelpFileAndEmptyPagesWhereItCannot)
{
    LoopWatchdog watchdog;
    kvtest::TempDir install;
    ::mkdir((install / "help").c_str(), 0700);
    ASSERT_TRUE(WriteChmFile(install / "help/EN_Falcon.chm",
                             {{"/_PB001.htm", "<html><body><p>Configuration name</p></body></html>"},
                              {"/_PB002.htm", "<html><body><p>Rotation direction</p></body></html>"}}));
    ASSERT_TRUE(kvtest::WriteFile(install / "help/XX_Falcon.chm", std::string(300, 'x')));

    RecordingWnd parent;
    ASSERT_TRUE(parent.CreateTopLevel("Help host", CRect(0, 0, 300, 200)));
    CWebBrowser2 browser;
    ASSERT_TRUE(browser.Create("", WS_CHILD | WS_VISIBLE | WS_DLGFRAME, CRect(0, 0, 280, 168), &parent, 103));

    struct Case {
        const char* address;  // below the installation
        platform::HelpTopicResult result;
        const char* text;
    };
    const Case cases[] = {
        {"/help/EN_Falcon.chm::/_PB002.htm", platform::HelpTopicResult::Found, "Rotation direction"},
        {"/help/EN_Falcon.chm::/_PB001.htm", platform::HelpTopicResult::Found, "Configuration name"},
        {"/help/EN_Falcon.chm::/_PB099.htm", platform::HelpTopicResult::NoTopic, ""},
        {"/help/DE_Falcon.chm::/_PB001.htm", platform::HelpTopicResult::NoHelpFile, ""},
        {"/help/XX_Falcon.chm::/_PB001.htm", platform::HelpTopicResult::Damaged, ""},
    };
    for (const Case& c : cases) {
        const std::string url = "mk:@MSITStore:" + install.Path() + c.address;
        EXPECT_EQ(browser.Navigate(url.c_str()) != FALSE, c.result == platform::HelpTopicResult::Found) << c.address;
        EXPECT_EQ(browser.GetLastResult(), c.result) << c.address;
        EXPECT_EQ(browser.GetShownText(), c.text) << c.address;
        EXPECT_EQ(browser.GetLocationURL(), url.c_str());
    }
    Pump();
}

// A help file from elsewhere may be damaged so that the container library would allocate
// gigabytes or follow its directory in a circle for ever: such a file reads as damaged.
TEST(HelpView, CompiledHelpFilesThatWouldExhaustTheReaderReadAsDamaged)
{
    // The test file's layout: ITSF header (0x60 bytes), section 0 (0x18), the directory's ITSP
    // header at 0x78 (0x54 bytes), its one chunk at 0xCC (0x1000 bytes), then the topics.
    constexpr size_t kItsp = 0x78;
    constexpr size_t kChunk = 0xCC;
    auto le32 = [](uint32_t value) {
        std::string bytes;
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
        return bytes;
    };
    // The reset table of compressed content: block size (at 0x20) of 4 GB.
    std::string resetTable(0x28, '\0');
    resetTable.replace(0x20, 8, le32(0) + le32(1));
    struct Patch {
        size_t at;
        std::string bytes;
    };
    using Result = platform::HelpTopicResult;
    struct Case {
        const char* name;
        bool withResetTable;
        std::vector<Patch> patches;
        Result result;
        const char* text;
    };
    const Case cases[] = {
        {"sound", false, {}, Result::Found, "<p>Balancing</p>"},
        {"chunk-of-4-gb", false, {{kItsp + 0x10, le32(0xFFFFF000u)}}, Result::Damaged, ""},
        // The index root is chunk 0, made an index chunk whose one entry ("/") leads to itself.
        {"index-loop",
         false,
         {{kItsp + 0x1C, le32(0)}, {kChunk, "PMGI" + le32(0x1000 - 8 - 3) + std::string("\x01/\x00", 3)}},
         Result::Damaged,
         ""},
        // The listing chunk names itself as the next one.
        {"listing-loop", false, {{kChunk + 0x10, le32(0)}}, Result::Damaged, ""},
        {"compressed-blocks-of-4-gb", true, {}, Result::Damaged, ""},
    };
    kvtest::TempDir dir;
    for (const Case& c : cases) {
        const std::string file = dir / (std::string(c.name) + ".chm");
        std::vector<std::pair<std::string, std::string>> topics = {{"/_PB001.htm", "<p>Balancing</p>"}};
        if (c.withResetTable)
            topics.emplace_back("::DataSpace/Storage/MSCompressed/Transform/{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/"
                                "InstanceData/ResetTable",
                                resetTable);
        ASSERT_TRUE(WriteChmFile(file, topics));
        std::string bytes = kvtest::ReadFile(file);
        for (const Patch& patch : c.patches)
            bytes.replace(patch.at, patch.bytes.size(), patch.bytes);
        ASSERT_TRUE(kvtest::WriteFile(file, bytes));
        std::string text;
        EXPECT_EQ(platform::ReadCompiledHelpTopic(file, "_PB001.htm", text), c.result) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
    }
}

}  // namespace

}  // namespace HelpViewTests
