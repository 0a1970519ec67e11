// The environment import on an old installation of our own: its keys in the private registry
// (as a REGEDIT4 export of the old PC merged there), its folder with cockpit.ini and database
// files, data sources in the registry and in a private odbc.ini, a current installation in a
// private root. Shows the store's entries and nodes, the log settings files, which databases
// are kept, the report's lines, the registry afterwards, and where a failing step ends the run.
#include "tools/manager/ENVImport.h"

#include "ManagerLogCapture.h"

#include "platform/testing/TempDir.h"
#include "vqlib/vqbas/testing/VqbasTestInstall.h"
#include "vqlib/vqbas/util/ZRRegistryEx.h"
#include "vqlib/vqbas/util/ZRXMLData.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace fs = std::filesystem;

namespace {

constexpr char kEnvOldKey[] = "SOFTWARE\\Anselm Korvel GmbH\\Korvel System 4700";

// A failed assertion ends only this helper, and the calling test goes on with the failure
// recorded. An empty name addresses the key's default value.
void EnvWrite(const std::string& key, const char* name, const char* text)
{
    CZRRegistryEx registry;
    ASSERT_TRUE(registry.Open(HKEY_LOCAL_MACHINE, key.c_str(), KEY_ALL_ACCESS));
    ASSERT_TRUE(registry.WriteString(name, text));
}

// The qualified call reaches the base class's WriteValue, which takes a type and raw bytes; the
// fixture needs it for values that are not texts.
void EnvWriteTyped(const std::string& key, const char* name, DWORD type, const void* data, DWORD size)
{
    CZRRegistryEx registry;
    ASSERT_TRUE(registry.Open(HKEY_LOCAL_MACHINE, key.c_str(), KEY_ALL_ACCESS));
    ASSERT_TRUE(registry.CZRRegistry::WriteValue(type, name, data, size));
}

// The checks for removed keys rest on this open failing for a key that is not there.
bool EnvKeyExists(const std::string& key)
{
    CZRRegistry registry;
    return registry.Open(HKEY_LOCAL_MACHINE, key.c_str(), KEY_READ);
}

// The mask drops the file type bits, so a regular file's 0100660 compares as 0660. A file that
// cannot be examined gives 0, which no expected mode equals.
mode_t EnvModeOf(const std::string& path)
{
    struct stat entry {};
    return ::stat(path.c_str(), &entry) == 0 ? entry.st_mode & 07777 : 0;
}

// Holds one older and one current installation, both private to the test. The order of the members
// matters: m_odbcIni is built from m_dir, and m_odbcEnv takes the text of m_odbcIni, so each must
// be declared after the one it uses. The environment is set before m_import is constructed.
class ENVImportTest : public ::testing::Test {
protected:
    // Also called a second time within a test to make the older installation whole again, so every
    // step must work on folders, files and keys that already exist, and must write the same
    // contents each time.
    void SetUp() override
    {
        m_old = m_dir / "OldPC/Korvel";
        fs::create_directories(m_old + "/data");
        ASSERT_TRUE(kvtest::WriteFile(m_old + "/cockpit.ini", "[cockpit]\r\nLanguage=de\r\n"));
        for (const char* name : {"LanguageSetCenter", "LanguageSetGaging", "PBConfig", "SysConfig"})
            ASSERT_TRUE(kvtest::WriteFile(m_old + "/data/" + name + ".mdb", std::string("old ") + name));

        const std::string key = kEnvOldKey;
        // The default value of this subkey leads the import to the old folder. No node of that
        // name may appear in the store afterwards.
        EnvWrite(key + "\\InstallPath", "", m_old.c_str());
        EnvWrite(key, "", "root text");
        // The next three values probe how numeric names are stored: "1" must become the entry
        // "_1", while "0" and "100" keep their names.
        EnvWrite(key, "1", "one");
        EnvWrite(key, "0", "zero");
        EnvWrite(key, "100", "hundred");
        // Name and text are both trimmed, and the angle brackets are replaced by their character
        // codes in hex, giving "a#3C;b#3E;c" under "Text".
        EnvWrite(key, " Text ", " a<b>c ");
        // The blanks of this value turn into underscores, while " a<b>c " and "root text" show
        // that other texts are not treated so.
        EnvWrite(key, "FileName", "my old file.txt");
        // A value with the same name as the subkey above but another folder: the store's entry
        // must end up with the current installation's ctrl folder, not with this text.
        EnvWrite(key, "InstallPath", "C:\\Programme\\Korvel");
        EnvWrite(key, "Blank", "   ");  // empty after trimming: an entry with an empty text
        // Stored as the unsigned pattern FFFFFFFB; the import must read it as signed and write
        // "-5".
        const int32_t minusFive = -5;
        EnvWriteTyped(key, "Count", REG_DWORD, &minusFive, sizeof minusFive);
        // Binary data has no entry in the store, so the later lookup of "Raw" has to give its
        // default.
        const unsigned char binary[] = {1, 2, 3};
        EnvWriteTyped(key, "Raw", REG_BINARY, binary, sizeof binary);
        // Names with an empty text are collected into one list under "value", here the two page
        // names; "label" has a text and stays an entry of its own.
        EnvWrite(key + "\\DLL\\4", "vectortrim", "");
        EnvWrite(key + "\\DLL\\4", "mechview1", "");
        EnvWrite(key + "\\DLL\\4", "label", "with text");
        // This password is stored as the hex codes of its characters, 61 for 'a' and 62 for 'b',
        // so "6162".
        EnvWrite(key + "\\PWD\\Operator", "password", "ab");
        EnvWrite(key + "\\PWD\\Service", "password", "ab");  // no access level: a plain value
        // Each subkey of "logging" becomes a settings file in the log folder instead of a node in
        // the store; the blank in "Base Lib" becomes an underscore in the file name.
        EnvWrite(key + "\\logging\\Comm", "level", "3");
        EnvWrite(key + "\\logging\\Base Lib", "level", "1");
        // FeatureFlags must survive the cleaning of the registry, while its neighbour "Old Tool"
        // must go.
        EnvWrite("SOFTWARE\\Korvel Quellmark GmbH\\FeatureFlags", "UseNewDefaultGeometry", "1");
        EnvWrite("SOFTWARE\\Korvel Quellmark GmbH\\Old Tool", "x", "y");
        EnvWrite("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{4C2B7E91-1}", "DisplayName",
                 "Korvel System 4700");

        // Three data sources in the registry, one only in unixODBC's odbc.ini.
        EnvWrite("SOFTWARE\\ODBC\\ODBC.INI\\Cockpit_LanguageSet", "DBQ",
                 (m_old + "/data/LanguageSetCenter.mdb").c_str());
        EnvWrite("SOFTWARE\\ODBC\\ODBC.INI\\Cockpit_LanguageSetGaging", "DBQ",
                 (m_old + "/data/LanguageSetGaging.mdb").c_str());
        EnvWrite("SOFTWARE\\ODBC\\ODBC.INI\\Cockpit_PBConfig", "DBQ", (m_old + "/data/PBConfig.mdb").c_str());
        ASSERT_TRUE(kvtest::WriteFile(m_odbcIni,
                                      "[Cockpit_SysConfig]\nDriver=SQLite3\nDBQ=" + m_old + "/data/SysConfig.mdb\n"));

        // The current installation already has a language database and a system database.
        ASSERT_TRUE(kvtest::WriteFile(Cnf("LanguageSetCenter.db"), "current language"));
        // These two show opposite rules: an existing language database is kept, an existing system
        // database is replaced by the old one.
        ASSERT_TRUE(kvtest::WriteFile(Cnf("SysConfig.db"), "current system"));
        ASSERT_TRUE(kvtest::WriteFile(Log("xdb_UserDefined.xdb"), "user"));

        COldInstallationFolders folders;  // private, empty system folders
        folders.fonts = (m_dir / "fonts").c_str();
        m_import.SetSystemFolders(folders);
        // Import works on the folder found here; keys that a test deletes later no longer affect
        // which installation is imported, only what its steps can read.
        ASSERT_TRUE(m_import.ReadInstallPath());
    }
    // Removes the whole private SOFTWARE tree, so that no later test finds this older
    // installation, in particular the one that expects none.
    void TearDown() override { CZRRegistryEx::DeleteKey(HKEY_LOCAL_MACHINE, "", "SOFTWARE", KEY_ALL_ACCESS); }
    std::string Cnf(const std::string& name) const { return m_install.Root() + "/cnf/" + name; }
    // The pre-import copy of the one run so far.
    std::string PreImportFolder() const
    {
        // The order of directory entries is unspecified, so the result is definite only while a
        // single stamp folder contains "pre-import". Stamp folders without one are passed over.
        for (const auto& stamp : fs::directory_iterator(m_install.Root() + "/bak")) {
            if (fs::is_directory(stamp.path() / "pre-import"))
                return (stamp.path() / "pre-import").string();
        }
        // Not a path, so comparisons with the report fail with a readable text instead of matching
        // something by accident.
        return "(none)";
    }
    // The exact last line of a report whose run failed before the old files were touched. It must
    // be built after the run, when the folder exists.
    std::string PutBackLine() const
    {
        return "\t the configuration files were put back as they were before the import, from '" + PreImportFolder() +
               "'\r\n";
    }
    std::string Log(const std::string& name) const { return m_install.Root() + "/log/" + name; }
    // Merges the entries of all stamp folders into one set. It does not descend, so "pre-import"
    // appears as a name without its contents.
    std::set<std::string> BackupFiles() const
    {
        std::set<std::string> names;
        for (const auto& stamp : fs::directory_iterator(m_install.Root() + "/bak"))
            for (const auto& file : fs::directory_iterator(stamp.path()))
                names.insert(file.path().filename().string());
        return names;
    }

    kvtest::TestInstallation m_install;
    kvtest::TempDir m_dir;
    std::string m_old;
    std::string m_odbcIni = m_dir / "odbc.ini";
    // unixODBC reads the file that ODBCINI names, so the machine's own data sources stay out of
    // the test.
    kvtest::ScopedEnv m_odbcEnv{"ODBCINI", m_odbcIni.c_str()};
    CVQENVImport m_import;
};

// Uses no fixture, so the registry holds no old key. The report must come back untouched, not
// emptied.
TEST(ENVImport, WithoutAnOldInstallationNothingRunsAndTheReportStays)
{
    kvtest::TestInstallation install;
    CVQENVImport import;
    EXPECT_FALSE(import.ReadInstallPath());
    CString report("kept");
    EXPECT_FALSE(import.Import(report));
    EXPECT_STREQ(report.GetString(), "kept");
}

TEST_F(ENVImportTest, ACompleteImportMovesEverythingAndCleansUp)
{
    // The log is shared by the tests of the process; clearing it makes sure the line found below
    // comes from this run.
    managertest::ManagerLog().Clear();
    CString report;
    ASSERT_TRUE(m_import.Import(report)) << report.GetString();
    const std::string text = report.GetString();
    EXPECT_TRUE(managertest::ManagerLog().Contains("configuration import from '" + m_old + "' done; backup '"));

    // The report: head, every step in order, lines ending in CR LF.
    EXPECT_EQ(text.rfind("\r\nConfiguration Import Report, Created ", 0), 0u) << text;
    // The creation time in the head varies, so the match starts at the line break after it. Steps
    // 3 and 4 follow directly on each other: a successful step 3 adds no line of its own.
    EXPECT_NE(text.find("\r\n" + std::string(70, '=') +
                        "\r\n\r\nStep 1 - importing registry\r\n\t done\r\n"
                        "Step 2 - importing cockpit.ini\r\n\t done\r\nStep 3 - importing database\r\n"
                        "Step 4 - updating configuration access rights\r\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("\t update done for 'cockpit.xdb'\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\t exporting HKEY_LOCAL_MACHINE\\Software\\anselm korvel gmbh\r\n\t done\r\n"),
              std::string::npos);
    // Compared with the end of the report, so that any failure line after step 8 would break the
    // match. Steps 7 and 8 are silent when they succeed.
    const std::string tail = "Step 6 - validating installation\r\n\t done\r\nStep 7 - creating local backup\r\n"
                             "Step 8 - cleaning registry\r\n";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);

    // The store: value names and texts, the page list, the Q5 node, no InstallPath node.
    CZRXMLData store;
    ASSERT_TRUE(store.LoadFromFile(Cnf("cockpit.xdb").c_str()));
    CZRXMLData::CNode* system = store.FindNodePath("System_4700", "\\");
    ASSERT_NE(system, nullptr);
    const struct {
        const char* name;
        const char* value;  // "(none)": no such entry
    } entries[] = {
        {"value", "root text"},
        {"_1", "one"},
        {"0", "zero"},
        {"100", "hundred"},
        {"1", "(none)"},
        {"Text", "a#3C;b#3E;c"},
        {"FileName", "my_old_file.txt"},
        {"Count", "-5"},
        {"Raw", "(none)"},
        {"EnableVOXA", "0"},
        {"EnableVOXAFuncChange", "0"},
        {"Blank", ""},
    };
    for (const auto& entry : entries) {
        SCOPED_TRACE(entry.name);
        // The default separates a missing entry from an empty one: "Blank" must give an empty
        // text, "Raw" must give "(none)".
        EXPECT_STREQ(store.GetEntry(system, entry.name, "(none)").GetString(), entry.value);
    }
    EXPECT_STREQ(store.GetEntry(system, "InstallPath", "").GetString(), (m_install.Root() + "/ctrl").c_str());
    EXPECT_EQ(store.FindNodePath("System_4700\\InstallPath", "\\"), nullptr);
    EXPECT_EQ(store.FindNode("logging"), nullptr);
    CZRXMLData::CNode* pages = store.FindNodePath("System_4700\\DLL\\4", "\\");
    ASSERT_NE(pages, nullptr);
    const std::string list = store.GetEntry(pages, "value", "").GetString();
    // The names come in the order the registry enumerates them, which the test leaves open.
    EXPECT_TRUE(list == "vectortrim; mechview1" || list == "mechview1; vectortrim") << list;
    EXPECT_STREQ(store.GetEntry(pages, "label", "").GetString(), "with text");
    // Nothing in the fixture writes a Q5 key; the import adds this node itself.
    CZRXMLData::CNode* q5 = store.FindNodePath("System_4700\\DLL\\Q5", "\\");
    ASSERT_NE(q5, nullptr);
    EXPECT_STREQ(store.GetEntry(q5, "value", "").GetString(), "q5page; Label");
    EXPECT_STREQ(store.GetEntry(store.FindNodePath("System_4700\\PWD\\Operator", "\\"), "password", "").GetString(),
                 "6162");
    EXPECT_STREQ(store.GetEntry(store.FindNodePath("System_4700\\PWD\\Service", "\\"), "password", "").GetString(),
                 "ab");

    // Log settings files, one per component of "logging"; the user-defined one went.
    for (const char* file : {"xdb_Comm.xdb", "xdb_Base_Lib.xdb"}) {
        SCOPED_TRACE(file);
        CZRXMLData settings;
        ASSERT_TRUE(settings.LoadFromFile(Log(file).c_str()));
        EXPECT_NE(settings.FindNode("config"), nullptr);
        EXPECT_EQ(kvtest::ReadFile(Log(file)).rfind("\xEF\xBB\xBF", 0), 0u);  // UTF-8 with its mark
    }
    EXPECT_FALSE(fs::exists(Log("xdb_UserDefined.xdb")));

    // Databases: the language database kept, the system database replaced.
    EXPECT_EQ(kvtest::ReadFile(Cnf("LanguageSetCenter.db")), "current language");
    EXPECT_EQ(kvtest::ReadFile(Cnf("LanguageSetGaging.db")), "old LanguageSetGaging");
    EXPECT_EQ(kvtest::ReadFile(Cnf("PBConfig.db")), "old PBConfig");
    EXPECT_EQ(kvtest::ReadFile(Cnf("SysConfig.db")), "old SysConfig");
    EXPECT_EQ(kvtest::ReadFile(Cnf("cockpit.ini")), "[cockpit]\r\nLanguage=de\r\n");
    EXPECT_EQ(EnvModeOf(Cnf("SysConfig.db")), 0660u);

    // The backup: the six files and the four exports (readable by the group only).
    EXPECT_EQ(BackupFiles(), (std::set<std::string>{
                                 "cockpit.xdb", "LanguageSetCenter.db", "LanguageSetGaging.db", "PBConfig.db",
                                 "SysConfig.db", "cockpit.ini", "anselm-korvel-gmbh.reg", "anselm-korvel-gmbh-x64.reg",
                                 "korvel-quellmark-gmbh.reg", "korvel-quellmark-gmbh-x64.reg", "pre-import"}));
    // Beside it, the configuration as it was before: what existed then.
    std::set<std::string> previous;
    for (const auto& file : fs::directory_iterator(PreImportFolder()))
        previous.insert(file.path().filename().string());
    // The store and cockpit.ini are missing here because the current installation had none yet.
    // Files from cnf and log lie side by side in this one folder.
    EXPECT_EQ(previous, (std::set<std::string>{"LanguageSetCenter.db", "SysConfig.db", "xdb_UserDefined.xdb"}));
    EXPECT_EQ(kvtest::ReadFile(PreImportFolder() + "/SysConfig.db"), "current system");
    for (const auto& stamp : fs::directory_iterator(m_install.Root() + "/bak")) {
        const std::string exported = kvtest::ReadFile(stamp.path().string() + "/anselm-korvel-gmbh.reg");
        EXPECT_EQ(exported.rfind("REGEDIT4\r\n", 0), 0u);
        // The first part of the section name has the spelling used in the report, the subkey the
        // spelling stored in the registry.
        EXPECT_NE(exported.find("[HKEY_LOCAL_MACHINE\\Software\\anselm korvel gmbh\\Korvel System 4700]\r\n"),
                  std::string::npos);
        // The export keeps the registry's own value name "1", not the "_1" of the store.
        EXPECT_NE(exported.find("\"1\"=\"one\"\r\n"), std::string::npos);
        EXPECT_EQ(EnvModeOf(stamp.path().string() + "/anselm-korvel-gmbh.reg"), 0640u);
    }

    // The registry: the old keys and the uninstall entry are gone, the feature switches stay;
    // the old folder kept only what is not the old release's.
    EXPECT_FALSE(EnvKeyExists("SOFTWARE\\Anselm Korvel GmbH"));
    EXPECT_FALSE(EnvKeyExists("SOFTWARE\\Korvel Quellmark GmbH\\Old Tool"));
    EXPECT_TRUE(EnvKeyExists("SOFTWARE\\Korvel Quellmark GmbH\\FeatureFlags"));
    EXPECT_FALSE(EnvKeyExists("SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\{4C2B7E91-1}"));
    EXPECT_FALSE(fs::exists(m_old + "/cockpit.ini"));
    // The import copies the old databases and leaves the originals, while cockpit.ini is removed
    // from the old folder.
    EXPECT_TRUE(fs::exists(m_old + "/data/SysConfig.mdb"));
    // Forgets the folder found in SetUp, so the next call has to search the registry again, where
    // the old keys no longer exist.
    m_import.ClearInstallPath();
    EXPECT_FALSE(m_import.ReadInstallPath());
}

TEST_F(ENVImportTest, AMissingOldIniFileEndsTheRunAtStepTwo)
{
    fs::remove(m_old + "/cockpit.ini");
    CString report;
    EXPECT_FALSE(m_import.Import(report));
    const std::string text = report.GetString();
    const std::string tail = "Step 2 - importing cockpit.ini\r\n\t source no found\r\n" + PutBackLine();
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    EXPECT_FALSE(fs::exists(Cnf("cockpit.xdb")));  // step 1 is undone: there was none before
    // The old keys are removed only in step 8, so a run that ends earlier can be repeated.
    EXPECT_TRUE(EnvKeyExists(kEnvOldKey));
}

// Every file of cnf and log with its bytes and permission bits.
std::map<std::string, std::pair<std::string, mode_t>> EnvFilesOf(const std::string& root)
{
    // Comparing two of these maps shows changed bytes and modes, and also files that were added or
    // removed, since the paths are the keys.
    std::map<std::string, std::pair<std::string, mode_t>> files;
    for (const char* folder : {"/cnf", "/log"}) {
        for (const auto& file : fs::directory_iterator(root + folder)) {
            const std::string path = file.path().string();
            files[path] = {kvtest::ReadFile(path), EnvModeOf(path)};
        }
    }
    return files;
}

TEST_F(ENVImportTest, AStepThatFailsPutsTheConfigurationBackAsItWas)
{
    // Each action takes away what just one step needs: the old main key, the old cockpit.ini, or a
    // data source that odbc.ini does not name either.
    const struct {
        const char* step;
        std::function<void()> breakIt;
    } cases[] = {
        {"Step 1",
         [] {
             CZRRegistryEx::DeleteKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\Anselm Korvel GmbH", "Korvel System 4700",
                                      KEY_ALL_ACCESS);
         }},
        {"Step 2", [&] { fs::remove(m_old + "/cockpit.ini"); }},
        {"Step 3",
         [] {
             CZRRegistryEx::DeleteKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\ODBC\\ODBC.INI", "Cockpit_PBConfig",
                                      KEY_ALL_ACCESS);
         }},
    };
    // A configuration of its own beside the fixture's (LanguageSetGaging.db missing: step 3 would
    // make it), a log settings file that step 1 would replace.
    ASSERT_TRUE(kvtest::WriteFile(Cnf("cockpit.xdb"), "<current store/>"));
    ASSERT_TRUE(kvtest::WriteFile(Cnf("cockpit.ini"), "[cockpit]\r\nLanguage=en\r\n"));
    ASSERT_TRUE(kvtest::WriteFile(Cnf("PBConfig.db"), "current pre-balancing"));
    ASSERT_TRUE(kvtest::WriteFile(Log("xdb_Comm.xdb"), "current comm"));
    // Mode 0600 makes the comparison show that the permission bits come back with the contents.
    fs::permissions(Log("xdb_Comm.xdb"), fs::perms::owner_read | fs::perms::owner_write);
    // Taken once for all the cases, so anything one failed run leaves behind also shows in the
    // runs after it.
    const auto before = EnvFilesOf(m_install.Root());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        // Repairs what the previous case broke and finds the old folder again. It rewrites the
        // fixture's current files with the same contents, so the snapshot stays valid.
        SetUp();  // the older installation whole again
        c.breakIt();
        // Leaves one pre-import copy at most, which PreImportFolder needs to name the copy of this
        // run.
        fs::remove_all(m_install.Root() + "/bak");
        managertest::ManagerLog().Clear();
        CString report;
        EXPECT_FALSE(m_import.Import(report));
        EXPECT_TRUE(managertest::ManagerLog().Contains("configuration import from '" + m_old + "' failed; backup '"));
        EXPECT_TRUE(managertest::ManagerLog().Contains("configuration before it in '" + PreImportFolder() + "'"));
        const std::string text = report.GetString();
        EXPECT_NE(text.find(std::string(c.step) + " - "), std::string::npos) << text;
        const std::string tail = PutBackLine();
        ASSERT_GE(text.size(), tail.size()) << text;
        EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
        EXPECT_EQ(EnvFilesOf(m_install.Root()), before);
        // The copy stays where the report says.
        EXPECT_EQ(kvtest::ReadFile(PreImportFolder() + "/cockpit.xdb"), "<current store/>");
        EXPECT_EQ(kvtest::ReadFile(PreImportFolder() + "/xdb_Comm.xdb"), "current comm");
    }
}

TEST_F(ENVImportTest, DataSourceFailuresAreAllReportedBeforeTheRunEnds)
{
    // Three of the four sources are spoiled: this one is deleted, the Gaging source points to a
    // file that does not exist, and emptying odbc.ini removes SysConfig.
    CZRRegistryEx::DeleteKey(HKEY_LOCAL_MACHINE, "SOFTWARE\\ODBC\\ODBC.INI", "Cockpit_PBConfig", KEY_ALL_ACCESS);
    EnvWrite("SOFTWARE\\ODBC\\ODBC.INI\\Cockpit_LanguageSetGaging", "DBQ", (m_old + "/data/missing.mdb").c_str());
    ASSERT_TRUE(kvtest::WriteFile(m_odbcIni, ""));
    CString report;
    EXPECT_FALSE(m_import.Import(report));
    const std::string text = report.GetString();
    // One line for each spoiled source, in the order they are handled; the intact
    // Cockpit_LanguageSet adds none. Step 3 therefore goes on after a failure and ends the run
    // only after the last source.
    const std::string tail = "Step 3 - importing database\r\n\t failed due to missing file '" + m_old +
                             "/data/missing.mdb'\r\n\t failed to find odbc dsn location of Cockpit_PBConfig\r\n"
                             "\t failed to find odbc dsn location of Cockpit_SysConfig\r\n" +
                             PutBackLine();
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
}

TEST_F(ENVImportTest, AFailedBackupCopyEndsTheRunAndKeepsTheOldKeys)
{
    // The backup folders of the next seconds hold a folder where cockpit.xdb would go.
    const std::time_t now = std::time(nullptr);
    // The stamp depends on the second in which the run starts, so thirty seconds are covered from
    // now on.
    for (std::time_t t = now; t < now + 30; ++t) {
        std::tm utc{};
        gmtime_r(&t, &utc);
        char stamp[48];
        // Year, zero-based day of the year and second of the day, in UTC: 2 January 2024, 01:00:05
        // gives 2024, 001 and 03605, so "202400103605". It must match the import's own naming, or
        // the obstacle lies in the wrong folder.
        std::snprintf(stamp, sizeof stamp, "%04d%03d%05d", utc.tm_year + 1900, utc.tm_yday,
                      utc.tm_hour * 3600 + utc.tm_min * 60 + utc.tm_sec);
        fs::create_directories(m_install.Root() + "/bak/" + stamp + "/cockpit.xdb");
    }
    CString report;
    EXPECT_FALSE(m_import.Import(report));
    const std::string text = report.GetString();
    // The older installation's files are gone by now: the imported files stay.
    const std::string tail = "Step 7 - creating local backup\r\n\t failed to backup 'korvel/cnf/cockpit.xdb'\r\n"
                             "\t the imported configuration files stay, the configuration before the import is in '" +
                             PreImportFolder() + "'\r\n";
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
    // Unlike a failure in steps 1 to 3, this one does not put the old state back: the imported
    // database is in place and the former one is only in the copy.
    EXPECT_EQ(kvtest::ReadFile(Cnf("SysConfig.db")), "old SysConfig");
    EXPECT_EQ(kvtest::ReadFile(PreImportFolder() + "/SysConfig.db"), "current system");
    // Step 8 was not reached, so the old keys are all still there.
    EXPECT_TRUE(EnvKeyExists(kEnvOldKey));
    EXPECT_TRUE(EnvKeyExists("SOFTWARE\\Korvel Quellmark GmbH\\Old Tool"));
}

}  // namespace
