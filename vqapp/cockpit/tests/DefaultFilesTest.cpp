// The default configuration file: written from resource 201 byte for byte when missing,
// completed with the defaults it lacks when the store reads it (what it holds stays), moved
// aside with a logged reason and replaced when the store refuses it as damaged, skipped when a
// folder stands in its place; the store reads the start level "03" from it.
#include "vqapp/cockpit/DefaultFiles.h"

#include "platform/core/DebugOutput.h"
#include "platform/testing/TempDir.h"
#include "vqlib/vqbas/config/InstallPaths.h"
#include "vqlib/vqbas/config/PageTable.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class DefaultFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_path = std::string(GetConfigDirectory().GetString()) + "/cockpit.xdb";
        std::filesystem::remove_all(m_path);
    }
    void TearDown() override { std::filesystem::remove_all(m_path); }

    std::string m_path;
};

TEST_F(DefaultFilesTest, MissingFileIsWrittenFromTheResource)
{
    WriteDefaultFiles();
    const std::string bytes = ReadBytes(m_path);
    EXPECT_EQ(bytes, DefaultConfigurationText());
    EXPECT_EQ(bytes.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(bytes.find("<Korvel>\r\n\t<System_4700 pcAddress=\"100\""), std::string::npos);
    EXPECT_NE(bytes.find("HARRIER003, LABEL, NCVIEW1"), std::string::npos);
    EXPECT_NE(bytes.find("\t\t\t<operator></operator>\r\n\t\t</PWD>\r\n"), std::string::npos);
    EXPECT_EQ(bytes.find("\n\n"), std::string::npos);

    CVQXMLConfig config;
    ASSERT_TRUE(config.Open());
    bool ncMode = true;
    bool password = true;
    int level = 0;
    config.GetStartLevel(ncMode, password, level);
    EXPECT_FALSE(ncMode);
    EXPECT_FALSE(password);
    EXPECT_EQ(level, 3);
    EXPECT_EQ(std::string(config.GetString("system_4700\\Proxy", "ProxyPriority", "").GetString()), "32768");
}

// A file another program started (the demo tool's HMI switch, a start entry of its own) gets
// the default sections and entries it lacks and keeps what it holds; a complete file is not
// written again.
TEST_F(DefaultFilesTest, AnExistingFileGetsTheDefaultsItLacksAndKeepsItsOwn)
{
    const std::string own = "<Korvel><System_4700 EnableVOXA=\"1\"><PWD value=\"13\"></PWD></System_4700>"
                            "<Own value=\"1\"></Own></Korvel>";
    ASSERT_TRUE(kvtest::WriteFile(m_path, own));
    platform::DebugOutputCapture log;
    WriteDefaultFiles();
    EXPECT_FALSE(log.Contains("configuration file")) << ::testing::PrintToString(log.Texts());
    {
        CVQXMLConfig config;
        ASSERT_EQ(config.Open(), 1);
        EXPECT_EQ(config.GetInt("System_4700", "EnableVOXA", 0), 1);
        EXPECT_EQ(config.GetString("System_4700\\PWD", "value", ""), "13");
        EXPECT_EQ(config.GetString("Own", "value", ""), "1");
        EXPECT_EQ(config.GetString("System_4700\\PWD", "S", ""), "363961");
        EXPECT_EQ(config.GetString("System_4700\\Proxy", "ProxyLinks", ""), "1,0,0,|8000,3@9,;");
        for (const CModuleTypePages& pages : AllModuleTypePages())
            EXPECT_EQ(config.GetString(CString("System_4700\\DLL\\") + pages.typeKey, "value", ""), pages.defaultList);
        EXPECT_EQ(config.SetDefaultContent(), 1);
        EXPECT_EQ(config.IsChanged(), 0);
    }
    const std::string completed = ReadBytes(m_path);
    WriteDefaultFiles();
    EXPECT_EQ(ReadBytes(m_path), completed);
}

TEST_F(DefaultFilesTest, AFolderInTheFilesPlaceIsLeftAlone)
{
    std::filesystem::create_directory(m_path);
    WriteDefaultFiles();  // cannot write a file there and goes on
    EXPECT_TRUE(std::filesystem::is_directory(m_path));

    // A resource that is not there gives an empty file.
    kvtest::TempDir dir;
    ASSERT_TRUE(WriteResourceToFile("CONFIG", 999, (dir / "empty.xdb").c_str()));
    EXPECT_EQ(ReadBytes(dir / "empty.xdb"), "");
}

// The program's default file and the store's content of a new file are written apart (the
// program writes its resource, the store sets its defaults): both hold the same page lists, and
// the store finds nothing of its defaults missing in the program's file.
TEST_F(DefaultFilesTest, ProgramFileAndNewStoreHoldTheSamePageLists)
{
    WriteDefaultFiles();
    CVQXMLConfig written;
    ASSERT_TRUE(written.Open());
    EXPECT_EQ(written.SetDefaultContent(), 1);
    EXPECT_EQ(written.IsChanged(), 0);

    kvtest::TempDir dir;
    const std::string other = dir / "fresh.xdb";
    CVQXMLConfig fresh;
    ASSERT_EQ(fresh.OpenFile(other.c_str()), 1);
    ASSERT_EQ(fresh.SetDefaultContent(), 1);
    for (const CModuleTypePages& pages : AllModuleTypePages()) {
        const char* type = pages.typeKey;
        const CString section = CString("System_4700\\DLL\\") + type;
        const CString list = written.GetString(section, "value", "");
        EXPECT_FALSE(list.IsEmpty()) << type;
        EXPECT_EQ(list, fresh.GetString(section, "value", "")) << type;
    }
}

TEST_F(DefaultFilesTest, ADamagedFileIsKeptAsideLoggedAndReplacedByTheDefault)
{
    const std::string damaged[] = {
        "",
        "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<Korvel>\r\n\t<System_4700 pcAddress=\"100\">\r\n\t\t<PWD va",
        std::string("\x00\x01\x02\xff\xfe", 5),
        "<Korvel><a></b></Korvel>",
    };
    for (const std::string& bytes : damaged) {
        SCOPED_TRACE(bytes);
        ASSERT_TRUE(kvtest::WriteFile(m_path, bytes));
        platform::DebugOutputCapture log;
        WriteDefaultFiles();
        EXPECT_EQ(ReadBytes(m_path), DefaultConfigurationText());
        std::string kept;
        for (const auto& entry : std::filesystem::directory_iterator(GetConfigDirectory().GetString())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("cockpit.xdb.damaged-", 0) == 0)
                kept = entry.path().string();
        }
        ASSERT_FALSE(kept.empty());
        EXPECT_EQ(ReadBytes(kept), bytes);
        std::filesystem::remove(kept);
        EXPECT_TRUE(log.Contains("configuration file refused: ")) << ::testing::PrintToString(log.Texts());
        EXPECT_TRUE(log.Contains("; kept as " + kept + ", the default file is written"));

        // The default file admits the administrator without a password, as a new installation does.
        CVQXMLConfig config;
        ASSERT_EQ(config.Open(), 1);
        DWORD level = 0x03000000;
        EXPECT_TRUE(config.CheckPassword(level, ""));
    }

    // A file the store reads is left alone and nothing is logged.
    ASSERT_TRUE(kvtest::WriteFile(m_path, DefaultConfigurationText()));
    platform::DebugOutputCapture log;
    EXPECT_FALSE(KeepDamagedConfiguration(m_path.c_str()));
    EXPECT_FALSE(log.Contains("refused"));
}

}  // namespace
