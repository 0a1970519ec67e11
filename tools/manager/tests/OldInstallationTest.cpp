// Access rights and the removal of an older installation, on an old installation folder, a
// fonts folder and start-up folders of our own, with the registry in the process's private
// registry file: which files go and which stay for the program versions that keep their
// programs, the font registration, the folders that are never deleted, and the uninstall entry.
#include "tools/manager/ENVImport.h"
#include "tools/manager/FileAccessRights.h"
#include "tools/manager/OldInstallation.h"

#include "platform/testing/PeImage.h"
#include "platform/testing/TempDir.h"
#include "vqlib/vqbas/testing/VqbasTestInstall.h"
#include "vqlib/vqbas/util/ZRRegistryEx.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

// Reads the mode with lstat, so for a symbolic link it reports the link's own entry and never the
// target's. The mask 07777 keeps the permission, set-id and sticky bits and drops the file type. A
// path that cannot be read gives 0, which looks the same as a mode of 0.
mode_t OldModeOf(const std::string& path)
{
    struct stat entry {};
    return ::lstat(path.c_str(), &entry) == 0 ? entry.st_mode & 07777 : 0;
}

void OldWriteBytes(const std::string& path, const kvtest::PeImageBuilder::Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// An old program file whose German version record names the product version.
void OldWriteProgram(const std::string& path, const std::string& productVersion)
{
    kvtest::PeTranslation german;
    german.language = 0x0407;
    german.strings = {{"ProductName", "Cockpit"}, {"ProductVersion", productVersion}};
    OldWriteBytes(path, kvtest::PeImageBuilder::Image(kvtest::PeImageBuilder::VersionResource({german})));
}

// Lists everything below the root as relative paths, with a trailing slash on folders, so an empty
// folder such as "oem/" is visible and cannot be taken for a file. The set makes comparisons
// independent of the order in which the folder is read. A missing root and an empty one both give
// an empty set, so a test that cares about the difference has to ask fs::exists.
std::set<std::string> OldListing(const std::string& root)
{
    std::set<std::string> entries;
    if (!fs::exists(root))
        return entries;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        std::string relative = fs::relative(entry.path(), root).string();
        if (entry.is_directory())
            relative += "/";
        entries.insert(relative);
    }
    return entries;
}

// An import object that knows the old folder through the registry, as on an old PC.
void OldRegisterInstallPath(const std::string& folder)
{
    CZRRegistryEx registry;
    // Open also succeeds here when the key is not there yet, which the tests rely on after the
    // registry has been cleared.
    ASSERT_TRUE(registry.Open(HKEY_LOCAL_MACHINE, "SOFTWARE\\Anselm Korvel GmbH\\Korvel System 4700\\InstallPath",
                              KEY_ALL_ACCESS));
    ASSERT_TRUE(registry.WriteString("", folder.c_str()));
}

// Every test gets a fresh current installation, a fresh temporary folder and its own import
// object. The usual order is MakeOldFolder, which fills the folder and lets m_import read its
// path, then RemoveOldInstallation with m_folders, then a look at what is left. The folders in
// m_folders lie inside m_dir, so fonts and start-up files of the machine do not take part.
class OldInstallationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two levels below the temporary folder, so that a test can see whether the parent
        // "Programs" goes too. The path is only named here; MakeOldFolder creates it.
        m_old = m_dir / "Programs/Korvel";
        m_folders.fonts = (m_dir / "fonts").c_str();
        m_folders.commonStartup = (m_dir / "xdg-autostart").c_str();
        m_folders.userStartup = (m_dir / "user-autostart").c_str();
        for (const CString& folder : {m_folders.fonts, m_folders.commonStartup, m_folders.userStartup})
            fs::create_directories(folder.GetString());
        // The font of the current installation. Its content differs from that of the old font
        // files, so a test can tell which of them ended up in the fonts folder.
        ASSERT_TRUE(kvtest::WriteFile(m_install.Root() + "/ctrl/Merlin8.ttf", "current font"));
    }
    // Removes the whole SOFTWARE branch, because the registry file belongs to the process and an
    // install path or font value left behind would reach the next test.
    void TearDown() override { CZRRegistryEx::DeleteKey(HKEY_LOCAL_MACHINE, "", "SOFTWARE", KEY_ALL_ACCESS); }
    // Builds an old installation whose cockpit.exe carries the given version, registers it and has
    // m_import read the path. The version decides later whether the programs stay. It can be
    // called again within one test once the previous folder has been removed.
    void MakeOldFolder(const std::string& version)
    {
        fs::create_directories(m_old + "/oem");
        fs::create_directories(m_old + "/help/de");
        fs::create_directories(m_old + "/icons");
        OldWriteProgram(m_old + "/cockpit.exe", version);
        ASSERT_TRUE(kvtest::WriteFile(m_old + "/CockpitViewer.exe", "viewer"));
        // One sample for each kind of file the removal has to deal with: files in subfolders,
        // numbered names such as log_12.htm and machine1.bmp, databases and the font. The
        // subfolders must exist by now, since the names contain them.
        for (const char* name :
             {"oem/logo.bmp", "help/de/index.htm", "icons/a.ico", "Tarvos.ocx", "log_12.htm", "SysConfig.mdb",
              "languageSetCenter.mdb", "x.ldb", "Merlin8.ttf", "history.txt", "machine1.bmp"})
            ASSERT_TRUE(kvtest::WriteFile(m_old + "/" + name, "old"));
        ASSERT_TRUE(kvtest::WriteFile(m_old + "/cockpit.ini", "[x]"));
        // A read-only file, so the removal is also tried on a file without any write permission.
        fs::permissions(m_old + "/cockpit.ini",
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        // The registry value has to be written before ReadInstallPath, which is where the import
        // object learns the folder.
        OldRegisterInstallPath(m_old);
        ASSERT_TRUE(m_import.ReadInstallPath());
    }

    kvtest::TestInstallation m_install;
    kvtest::TempDir m_dir;
    std::string m_old;
    COldInstallationFolders m_folders;
    CVQENVImport m_import;
};

// Runs one table over files, a folder, a link and a missing path. A zero in "before" means that no
// mode is set first, and a zero in "after" means that no mode is compared. The rows build on each
// other, as both file rows work on the same file and the link points to it.
TEST_F(OldInstallationTest, FullAccessGivesGroupWritingAndNothingToOthers)
{
    const std::string file = m_dir / "file";
    const std::string folder = m_dir / "folder";
    const std::string link = m_dir / "link";
    ASSERT_TRUE(kvtest::WriteFile(file, "x"));
    fs::create_directory(folder);
    fs::create_symlink(file, link);
    const struct {
        std::string path;
        mode_t before;
        bool result;
        mode_t after;
    } cases[] = {
        {file, 0444, true, 0660},    // read-only loses the attribute
        {file, 0607, true, 0660},    // others lose everything
        {folder, 0555, true, 0770},  // a folder keeps its search bits
        {link, 0, false, 0},         // never followed
        {m_dir / "missing", 0, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        if (c.before != 0)
            ::chmod(c.path.c_str(), c.before);
        // Taken right before the call, so the link row compares the target with its state at that
        // moment: 0660, left by the second file row.
        const mode_t target = OldModeOf(file);
        EXPECT_EQ(GrantFullAccess(c.path.c_str()), c.result);
        if (c.after != 0) {
            EXPECT_EQ(OldModeOf(c.path), c.after);
        }
        if (c.path == link) {
            EXPECT_EQ(OldModeOf(file), target);  // the link's target is untouched
        }
    }
    EXPECT_EQ(GrantFullAccessCallback(file.c_str(), nullptr, 0, 1), 0);  // no import object: stop
    EXPECT_EQ(GrantFullAccessCallback(link.c_str(), nullptr, 1, 1), 1);  // a failed grant goes on
}

// The expected values are not those of a plain "at least 3.60" comparison. They fit a test of each
// number by itself: 5.61.0 passes with 5 and 61, while 4.10.0 fails because 10 is below 60,
// although 4 is above 3. A version without a third number, an empty one and one with a leading
// letter do not keep the programs either.
TEST(OldInstallation, ProgramsAreKeptFromVersion3Point60)
{
    const struct {
        const char* version;
        bool keep;
    } cases[] = {{"3.60.2", true},  {"5.61.0", true}, {"4.10.0", false}, {"3.59.9", false},
                 {"2.60.1", false}, {"3.60", false},  {"", false},       {"v3.60.1", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(KeepsOldPrograms(c.version), c.keep);
    }
}

// The same old folder is removed under two versions. With 3.60.2 the two programs and the oem
// folder with its logo stay, while help, icons, databases, logs and the read-only ini file go.
// With 4.10.0 the programs and oem go as well.
TEST_F(OldInstallationTest, OldFilesGoAndTheProgramsStayForTheirVersion)
{
    const struct {
        const char* version;
        std::set<std::string> left;
    } cases[] = {
        {"3.60.2", {"cockpit.exe", "CockpitViewer.exe", "oem/", "oem/logo.bmp", "notes.txt"}},
        {"4.10.0", {"notes.txt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        MakeOldFolder(c.version);
        // A name the removal does not know must survive in both rounds. It also keeps the folder
        // from being empty, so the folder itself stays and can be listed.
        ASSERT_TRUE(kvtest::WriteFile(m_old + "/notes.txt", "still needed"));  // not the old release's
        EXPECT_TRUE(RemoveOldInstallation(m_import, m_folders));
        EXPECT_EQ(OldListing(m_old), c.left);
        // The next round builds its folder from nothing, so no file kept in this round can appear
        // in its listing.
        fs::remove_all(m_old);
    }
}

// Nothing foreign lies in the old folder this time, so it ends up empty and is deleted, and then
// so is "Programs", which held nothing else. In both start-up folders the shortcut goes, while an
// unrelated entry in the user's folder stays.
TEST_F(OldInstallationTest, AnEmptiedOldFolderGoesWithItsEmptyParent)
{
    MakeOldFolder("4.10.0");
    ASSERT_TRUE(kvtest::WriteFile(m_folders.commonStartup.GetString() + std::string("/Shortcut to Cockpit.lnk"), "l"));
    ASSERT_TRUE(kvtest::WriteFile(m_folders.userStartup.GetString() + std::string("/Shortcut to Cockpit.lnk"), "l"));
    ASSERT_TRUE(kvtest::WriteFile(m_folders.userStartup.GetString() + std::string("/other.desktop"), "o"));
    EXPECT_TRUE(RemoveOldInstallation(m_import, m_folders));
    EXPECT_FALSE(fs::exists(m_old));
    EXPECT_FALSE(fs::exists(m_dir / "Programs"));
    EXPECT_TRUE(fs::is_empty(m_folders.commonStartup.GetString()));
    EXPECT_EQ(OldListing(m_folders.userStartup.GetString()), (std::set<std::string>{"other.desktop"}));
}

// Each round sets up the Fonts key and the fonts folder anew with a different old registration.
// Without one, the old font files still go but the current font is neither copied nor registered.
// With "Merlin8 Standard" or "Merlin8" the current font takes the place of the old one under the
// name "Merlin8 Standard (TrueType)".
TEST_F(OldInstallationTest, TheCurrentFontIsRegisteredOnlyInPlaceOfAnOldOne)
{
    const char* fontsKey = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts";
    const struct {
        const char* oldValue;  // "" none
        bool registered;
    } cases[] = {{"", false}, {"Merlin8 Standard", true}, {"Merlin8", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.oldValue);
        // A registered round leaves its new value in this key, which would make the next round
        // look as if a font had already been there.
        CZRRegistryEx::DeleteKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", "Fonts",
                                 KEY_ALL_ACCESS);
        {
            // The block ends this object's life before the removal works on the same key.
            CZRRegistryEx fonts;
            ASSERT_TRUE(fonts.Open(HKEY_LOCAL_MACHINE, fontsKey, KEY_ALL_ACCESS));
            ASSERT_TRUE(fonts.WriteString("Arial (TrueType)", "arial.ttf"));
            if (*c.oldValue != '\0') {
                // The value says "merlin8.ttf", the file on disk is MERLIN8.TTF and the current
                // font is Merlin8.ttf, so the round also covers names that differ in case only.
                ASSERT_TRUE(fonts.WriteString(c.oldValue, "merlin8.ttf"));
            }
        }
        fs::remove_all(m_folders.fonts.GetString());
        fs::create_directories(m_folders.fonts.GetString());
        const std::string fontsFolder = m_folders.fonts.GetString();
        ASSERT_TRUE(kvtest::WriteFile(fontsFolder + "/MERLIN8.TTF", "old font"));
        ASSERT_TRUE(kvtest::WriteFile(fontsFolder + "/merlin8 link.lnk", "old link"));
        ASSERT_TRUE(kvtest::WriteFile(fontsFolder + "/DejaVuSans.ttf", "other"));
        MakeOldFolder("4.10.0");
        RemoveOldInstallation(m_import, m_folders);

        CZRRegistryEx fonts;
        ASSERT_TRUE(fonts.Open(HKEY_LOCAL_MACHINE, fontsKey, KEY_READ));
        CString value;
        EXPECT_EQ(fonts.ReadString("Merlin8 Standard (TrueType)", value), c.registered);
        if (c.registered) {
            EXPECT_STREQ(value.GetString(), "Merlin8.ttf");
            // The content proves that the file comes from the current installation's ctrl folder
            // and is not the old one under a new spelling.
            EXPECT_EQ(kvtest::ReadFile(fontsFolder + "/Merlin8.ttf"), "current font");
        }
        EXPECT_FALSE(fonts.ReadString("Merlin8", value));
        EXPECT_TRUE(fonts.ReadString("Arial (TrueType)", value));
        std::set<std::string> expected = {"DejaVuSans.ttf"};
        if (c.registered)
            expected.insert("Merlin8.ttf");
        EXPECT_EQ(OldListing(fontsFolder), expected);
        fs::remove_all(m_old);
    }
}

// Puts a table of folders to IsRemovableOldFolder and then runs a whole removal on a registered
// folder that must be left alone. Of the table only "plain" may go, an ordinary folder with an
// absolute path that is no link.
TEST_F(OldInstallationTest, FoldersThatAreNeverDeletedAsAWhole)
{
    fs::create_directories(m_dir / "plain/inner");
    fs::create_directory_symlink(m_dir / "plain", m_dir / "link");
    kvtest::ScopedEnv home("HOME", (m_dir / "plain/inner").c_str());
    const struct {
        std::string folder;
        bool removable;
    } cases[] = {
        {m_dir / "plain", true},
        {"/", false},
        {"relative/folder", false},
        {m_dir / "link", false},         // a symbolic link
        {m_dir / "plain/inner", false},  // $HOME
        {"/home", false},
        {"/root", false},
        {m_install.Root(), false},  // the current root
        {m_install.Root() + "/ctrl", false},
        {m_install.Dir().Path(), false},  // above the current root
        {m_dir / "missing", false},
        {"/proc", false},  // a mount point
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_EQ(IsRemovableOldFolder(c.folder.c_str()), c.removable);
    }

    // An old folder that names the current root: nothing of it goes.
    OldRegisterInstallPath(m_install.Root());
    // A new object, so that the path it holds can only be the one just written to the registry.
    CVQENVImport import;
    ASSERT_TRUE(import.ReadInstallPath());
    ASSERT_TRUE(kvtest::WriteFile(m_install.Root() + "/ctrl/history.txt", "kept"));
    ASSERT_TRUE(kvtest::WriteFile(m_install.Root() + "/cockpit.ini", "kept"));
    // Leaving a protected folder alone counts as success, not as a failed removal.
    EXPECT_TRUE(RemoveOldInstallation(import, m_folders));
    EXPECT_TRUE(fs::exists(m_install.Root() + "/cockpit.ini"));
    EXPECT_TRUE(fs::exists(m_install.Root() + "/ctrl/Merlin8.ttf"));
}

// Shows what picks the entry: the key has to start with a brace, and the display name has to match
// regardless of case. The third entry is therefore the one that goes, and the fourth stays
// although it matches as well. This test has no fixture, so it clears its own keys at the end.
TEST(OldInstallation, OnlyTheUninstallEntryOfTheOldReleaseGoes)
{
    const char* uninstall = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
    const struct {
        const char* key;
        const char* displayName;
        bool removed;
    } cases[] = {
        {"4C2B7E91-0000-4000-8000-000000000001", "Korvel System 4700", false},  // no brace in front
        {"{11111111-4C2B7E91}", "Other Product", false},
        {"{4C2B7E91-0000-4000-8000-000000000002}", "KORVEL SYSTEM 4700", true},
        {"{4C2B7E91-0000-4000-8000-000000000003}", "Korvel System 4700", false},  // only the first goes
    };
    for (const auto& c : cases) {
        CZRRegistryEx entry;
        ASSERT_TRUE(entry.Open(HKEY_LOCAL_MACHINE, (std::string(uninstall) + "\\" + c.key).c_str(), KEY_ALL_ACCESS));
        ASSERT_TRUE(entry.WriteString("DisplayName", c.displayName));
    }
    EXPECT_TRUE(RemoveUninstallEntry());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The plain class is used for looking. CZRRegistryEx::Open succeeded above on keys that
        // did not exist yet, so it could not show that an entry is gone.
        CZRRegistry entry;
        EXPECT_EQ(entry.Open(HKEY_LOCAL_MACHINE, (std::string(uninstall) + "\\" + c.key).c_str(), KEY_READ),
                  !c.removed);
    }
    CZRRegistryEx::DeleteKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion", "Uninstall",
                             KEY_ALL_ACCESS);
    // With nothing to look through, the call still reports success.
    EXPECT_TRUE(RemoveUninstallEntry());  // no uninstall key at all
}

}  // namespace
