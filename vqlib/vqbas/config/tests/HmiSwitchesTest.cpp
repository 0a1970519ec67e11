// The HMI interface switches and the driver version test: what the switches write to the
// configuration file and when they say it was written, and which version texts count as a driver
// that needs an update.
#include "vqlib/vqbas/config/FtdiDriver.h"
#include "vqlib/vqbas/config/VOXAInfo.h"

#include "platform/testing/PeImage.h"
#include "vqlib/vqbas/config/VQXMLConfig.h"
#include "vqlib/vqbas/testing/VqbasTestInstall.h"
#include "vqlib/vqbas/util/ZRFileVersion.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The two entries as the file holds them ("-" for a missing one).
std::string VoxaEntries()
{
    CVQXMLConfig config;
    if (!config.Open())
        return "no file";
    return std::string(config.GetString("system_4700", "EnableVOXA", "-").GetString()) + " " +
           config.GetString("system_4700", "EnableVOXAFuncChange", "-").GetString();
}

TEST(CVQVOXAInfo, InitOnceResetAndDefaults)
{
    CVQVOXAInfo info;
    EXPECT_FALSE(info.IsInitialised());
    EXPECT_FALSE(info.IsEnabled());
    EXPECT_TRUE(info.IsFuncChangeEnabled());
    EXPECT_TRUE(info.Init());
    EXPECT_FALSE(info.Init());
    EXPECT_TRUE(info.IsInitialised());
    EXPECT_FALSE(info.IsAvailable());
    EXPECT_EQ(info.Reset(), 0);
    EXPECT_FALSE(info.IsInitialised());
    EXPECT_TRUE(info.Init());  // once more after a reset
}

TEST(CVQVOXAInfo, SwitchesWriteBothEntriesAndSayWhetherTheFileWasWritten)
{
    kvtest::TestInstallation install;
    {
        CVQXMLConfig config;
        ASSERT_TRUE(config.OpenFile(install.Xdb().c_str()) || config.SetDefaultContent());
        ASSERT_TRUE(config.SaveAs(install.Xdb().c_str()));
    }
    {
        CVQVOXAInfo fresh;
        EXPECT_TRUE(fresh.SetEnable(1));
        EXPECT_EQ(VoxaEntries(), "1 1");  // the constructor's function-change value goes along
        EXPECT_TRUE(fresh.SetEnableFuncChange(0));
        EXPECT_EQ(VoxaEntries(), "1 0");
    }
    {
        CVQVOXAInfo initialised;
        initialised.Init();
        EXPECT_TRUE(initialised.Save());
        EXPECT_EQ(VoxaEntries(), "0 1");
        ASSERT_TRUE(initialised.SetEnable(1));
    }  // destroyed initialised: nothing written
    EXPECT_EQ(VoxaEntries(), "1 1");

    // A file that cannot be written: the switch says so (and the file keeps its entries).
    if (::geteuid() != 0) {
        ::chmod(install.Xdb().c_str(), 0444);
        ::chmod((install.Root() + "/cnf").c_str(), 0555);
        CVQVOXAInfo readOnly;
        EXPECT_FALSE(readOnly.SetEnable(0));
        ::chmod((install.Root() + "/cnf").c_str(), 0755);
        ::chmod(install.Xdb().c_str(), 0644);
        EXPECT_EQ(VoxaEntries(), "1 1");
    }
    // A missing file is made; a configuration folder that is no folder cannot hold one.
    ASSERT_EQ(::unlink(install.Xdb().c_str()), 0);
    CVQVOXAInfo noFile;
    EXPECT_TRUE(noFile.SetEnable(0));
    EXPECT_EQ(VoxaEntries(), "0 1");
    std::filesystem::remove_all(install.Root() + "/cnf");
    ASSERT_TRUE(kvtest::WriteFile(install.Root() + "/cnf", "no folder"));
    CVQVOXAInfo noFolder;
    EXPECT_FALSE(noFolder.SetEnable(1));
}

TEST(FtdiDriver, VersionTextsThatNeedAnUpdate)
{
    struct VersionCase {
        const char* product;
        const char* file;
        bool outdated;
    };
    const VersionCase cases[] = {
        {"1.9.6.1", "", true},    {"", "2.0.0.1", true},     {"2.08.24", "2.08.24", false}, {"11.9.6.10", "", true},
        {"v2.0.0.12", "x", true}, {"1.9.6", "2.0.0", false}, {nullptr, nullptr, false},     {"", "", false},
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.product ? c.product : "(null)");
        EXPECT_EQ(IsFtdiVersionOutdated(c.product, c.file), c.outdated);
    }
}

TEST(FtdiDriver, NoDriverFileOnLinux)
{
    {
        kvtest::ScopedEnv noWindir("windir", nullptr);
        EXPECT_EQ(GetFtdiDriverPath(), "");
        EXPECT_FALSE(IsFtdiDriverOutdated());
    }
    kvtest::TempDir dir;
    kvtest::ScopedEnv windir("windir", dir.Path().c_str());
    EXPECT_EQ(GetFtdiDriverPath(), (dir / "system32/drivers/ftser2k.sys").c_str());
    EXPECT_EQ(GetFtdiFallbackDriverPath(), (dir / "system/ftserial.sys").c_str());
    EXPECT_FALSE(IsFtdiDriverOutdated());
}

// A driver file below the windir folder: an image whose version resource names these versions
// (English), or, with both null, a file without one.
void WriteFtdiDriverFile(const kvtest::TempDir& windir, const char* part, const char* productVersion,
                         const char* fileVersion)
{
    const std::filesystem::path path = windir / part;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (productVersion == nullptr && fileVersion == nullptr) {
        out << "no version resource";
        return;
    }
    const kvtest::PeTranslation english{
        0x0409, 0x04B0, {{"ProductVersion", productVersion}, {"FileVersion", fileVersion}, {"CompanyName", "Maker"}}};
    const std::vector<uint8_t> image =
        kvtest::PeImageBuilder::Image(kvtest::PeImageBuilder::VersionResource({english}));
    out.write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
}

// The driver's version resource as the control reads it: the first driver file, the second only
// when the first has no version resource.
TEST(FtdiDriver, TheInstalledDriverFilesVersionDecides)
{
    struct DriverFile {
        const char* product;  // both null: a file without version resource; "-": no file
        const char* file;
    };
    struct DriverCase {
        const char* name;
        DriverFile driver;    // system32/drivers/ftser2k.sys
        DriverFile fallback;  // system/ftserial.sys
        bool read;
        const char* productRead;  // the default record's product version when read
        bool outdated;
    };
    const DriverCase cases[] = {
        {"outdated product version", {"1.9.6.1", "1.9.6.1"}, {"-", "-"}, true, "1.9.6.1", true},
        {"outdated file version", {"2.08.24", "2.0.0.1"}, {"-", "-"}, true, "2.08.24", true},
        {"current driver, outdated fallback", {"2.12.28", "2.12.28"}, {"1.9.6.1", "1.9.6.1"}, true, "2.12.28", false},
        {"driver without resource, outdated fallback",
         {nullptr, nullptr},
         {"2.0.0.1", "2.0.0.1"},
         true,
         "2.0.0.1",
         true},
        {"only the fallback, current", {"-", "-"}, {"2.12.28", "2.12.28"}, true, "2.12.28", false},
        {"no resource in either", {nullptr, nullptr}, {nullptr, nullptr}, false, "", false},
        {"no driver files", {"-", "-"}, {"-", "-"}, false, "", false},
    };
    for (const DriverCase& c : cases) {
        SCOPED_TRACE(c.name);
        kvtest::TempDir windir;
        kvtest::ScopedEnv windirEnv("windir", windir.Path().c_str());
        const std::pair<const char*, DriverFile> files[] = {{"system32/drivers/ftser2k.sys", c.driver},
                                                            {"system/ftserial.sys", c.fallback}};
        for (const auto& [part, file] : files) {
            if (file.product == nullptr || std::string(file.product) != "-")
                WriteFtdiDriverFile(windir, part, file.product, file.file);
        }
        // A record of an earlier file is dropped before the driver is read.
        WriteFtdiDriverFile(windir, "other.exe", "9.9.9.9", "9.9.9.9");
        CZRFileVersionInfo info;
        ASSERT_TRUE(info.Read((windir / "other.exe").c_str()));
        EXPECT_EQ(ReadFtdiDriverVersion(info), c.read);
        EXPECT_EQ(info.GetTranslations().GetCount(), c.read ? 1 : 0);
        EXPECT_EQ(info.GetDefault().IsValid(), c.read);
        if (c.read) {
            EXPECT_EQ(std::string(info.GetDefault().m_productVersion.GetString()), c.productRead);
        }
        EXPECT_EQ(IsFtdiDriverOutdated(), c.outdated);
    }
}

}  // namespace
