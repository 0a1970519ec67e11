// The default configuration file: written from resource 201 byte for byte when missing, never
// touched when present, skipped when a folder stands in its place; the store reads the start
// level "03" from it.
#include "vqapp/cockpit/DefaultFiles.h"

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

TEST_F(DefaultFilesTest, ExistingFileOrFolderIsLeftAlone)
{
    ASSERT_TRUE(kvtest::WriteFile(m_path, ""));
    WriteDefaultFiles();
    EXPECT_EQ(ReadBytes(m_path), "");

    std::filesystem::remove(m_path);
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

}  // namespace
