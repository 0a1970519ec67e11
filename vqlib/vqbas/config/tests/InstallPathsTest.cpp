// Root detection and the fixed paths of an installation, with real folders in a private place
// and the control's registration in a private registry file. The case of a program that lies
// in an installation's ctrl folder runs a copy of a probe program from there.
#include "vqlib/vqbas/config/InstallPaths.h"

#include "platform/core/FileSystem.h"
#include "platform/core/Library.h"
#include "platform/core/Process.h"
#include "platform/core/Registry.h"
#include "platform/testing/TempDir.h"
#include "platform/testing/TestTree.h"
#include "vqlib/vqbas/util/ZRFileSystem.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

namespace {

// Makes `root` an installation: root/ctrl/cockpit (the program "cockpit.exe").
bool MakeInstallation(const std::string& root)
{
    // The folder call has to make the root as well, since callers pass roots that do not exist
    // yet. If it fails, && skips the write and the caller's ASSERT_TRUE stops the test.
    return CreateDirectoryPath((root + "/ctrl").c_str()) && kvtest::WriteFile(root + "/ctrl/cockpit", "#!/bin/sh\n");
}

// Writes the path as text into the key's default value and does not need the control file to
// exist. A second call reopens the same key and replaces the value, which the tests use to move
// from one registration to the next. An ASSERT that fails here leaves only this helper, and the
// calling test goes on.
void RegisterControl(const std::string& file)
{
    const std::string key = std::string("CLSID\\") + kTarvosControlClassId + "\\InprocServer32";
    HKEY handle = nullptr;
    ASSERT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr),
              ERROR_SUCCESS);
    // A null value name addresses the key's default value. The size counts the terminating null,
    // as REG_SZ data requires, hence size() + 1.
    ASSERT_EQ(RegSetValueEx(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(file.c_str()),
                            static_cast<DWORD>(file.size() + 1)),
              ERROR_SUCCESS);
    RegCloseKey(handle);
}

}  // namespace

// Gives each test an empty private registry and an environment without the three variables, so
// that settings of the machine cannot decide a result. m_dir is declared first and so destroyed
// last, and TearDown switches the registry file away before the folder that holds it goes.
class InstallPathsTest : public ::testing::Test {
protected:
    void SetUp() override { platform::SetRegistryFile(m_dir / "registry.reg"); }
    void TearDown() override { platform::SetRegistryFile(""); }

    // Uses a new cache for each call, so that an earlier result cannot answer for a later setup.
    // It also checks that the cache ends up determined and holds the same path that was returned.
    static std::string Detect()
    {
        CRootDirCache cache;
        const CString root = GetRootDirectory(cache);
        EXPECT_TRUE(cache.IsDetermined());
        EXPECT_EQ(cache.GetPath(), root);
        return root.GetString();
    }

    kvtest::TempDir m_dir;
    // Null unsets the variable. Tests that need a value put a second ScopedEnv over this one for a
    // block or a loop round, and rely on the unset state coming back when that one goes.
    kvtest::ScopedEnv m_noRoot{"KORVEL_ROOT_DIR", nullptr};
    kvtest::ScopedEnv m_noAuto{"KORVEL_ROOT_DIR_AUTO_DETECT", nullptr};
    kvtest::ScopedEnv m_profile{"ALLUSERSPROFILE", nullptr};
};

TEST_F(InstallPathsTest, DetectRootDirectoryTakesTheFolderOrTheParentOfItsCtrl)
{
    ASSERT_TRUE(MakeInstallation(m_dir / "X"));
    ASSERT_TRUE(CreateDirectoryPath((m_dir / "plain").c_str()));
    // Has the program file but an upper-case folder name, so that only the name's case can be the
    // reason for refusing Y.
    ASSERT_TRUE(CreateDirectoryPath((m_dir / "Y/CTRL").c_str()));
    ASSERT_TRUE(kvtest::WriteFile(m_dir / "Y/CTRL/cockpit", "x"));
    struct Case {
        std::string candidate;
        std::string root;
    } cases[] = {
        {m_dir / "X", m_dir / "X"},
        {m_dir / "X/", m_dir / "X"},
        {m_dir / "X/ctrl", m_dir / "X"},
        {m_dir / "X/ctrl/../ctrl", m_dir / "X"},
        {m_dir / "plain", ""},
        {m_dir / "Y/CTRL", ""},  // the control folder's name is exact
        {m_dir / "missing", ""},
        {"   ", ""},
        {"", ""},
    };
    // A trailing slash and ".." are resolved before the comparison: X/ctrl/../ctrl becomes X/ctrl,
    // whose parent X is the root. Whatever leads to no installation gives an empty text, blank
    // input included.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.candidate);
        EXPECT_EQ(DetectRootDirectory(c.candidate.c_str()), c.root.c_str());
    }
    EXPECT_TRUE(IsRootDirectory((m_dir / "X").c_str()));
    // Unlike DetectRootDirectory, this check does not climb from ctrl to its parent.
    EXPECT_FALSE(IsRootDirectory((m_dir / "X/ctrl").c_str()));
}

TEST_F(InstallPathsTest, RootComesFromRegistrationEnvironmentOrDefault)
{
    ASSERT_TRUE(MakeInstallation(m_dir / "Y"));
    ASSERT_TRUE(MakeInstallation(m_dir / "Z"));
    ASSERT_TRUE(CreateDirectoryPath((m_dir / "nothing").c_str()));

    EXPECT_EQ(Detect(), "/opt/korvel");  // nothing detected, no ALLUSERSPROFILE
    {
        // The folder "shared" is never created, so the default is built from the variable without
        // asking whether it exists.
        kvtest::ScopedEnv profile("ALLUSERSPROFILE", (m_dir / "shared").c_str());
        EXPECT_EQ(Detect(), m_dir / "shared/korvel");
    }

    RegisterControl(m_dir / "Y/ctrl/other.ocx");
    EXPECT_EQ(Detect(), "/opt/korvel");  // another file name: the registration is ignored
    EXPECT_TRUE(GetControlRegistrationPath().IsEmpty());
    EXPECT_EQ(GetRegisteredControlPath(), (m_dir / "Y/ctrl/other.ocx").c_str());

    // The file name is compared without regard to case, and the file itself need not exist. What
    // must exist is the installation around it: Y/ctrl leads to the root Y.
    RegisterControl(m_dir / "Y/ctrl/TARVOS.ocx");
    EXPECT_EQ(Detect(), m_dir / "Y");
    EXPECT_EQ(GetControlDirectoryFromRegistration(), (m_dir / "Y/ctrl").c_str());

    // Y stays registered throughout these cases, so a result of Z means the environment won and a
    // result of Y that the registration did. With "Z" and "1" automatic detection is on and the
    // registration goes first; with "Z" and "0" it is off and the variable goes first.
    struct Case {
        const char* environment;
        const char* autoDetect;  // nullptr: unset
        std::string root;
    } cases[] = {
        {"Z", nullptr, m_dir / "Z"}, {"Z/ctrl", nullptr, m_dir / "Z"},  {"Z", "1", m_dir / "Y"},
        {"Z", "False", m_dir / "Y"},  // only the four exact texts switch it off
        {"Z", "false", m_dir / "Z"}, {"Z", "FALSE", m_dir / "Z"},       {"Z", "0", m_dir / "Z"},
        {"Z", "", m_dir / "Z"},      {"nothing", nullptr, m_dir / "Y"},  // no installation there: ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.environment) + " / " + (c.autoDetect ? c.autoDetect : "unset"));
        // Both variables last for one round only, so no case sees the values of the one before.
        kvtest::ScopedEnv root("KORVEL_ROOT_DIR", (m_dir / c.environment).c_str());
        kvtest::ScopedEnv autoDetect("KORVEL_ROOT_DIR_AUTO_DETECT", c.autoDetect);
        EXPECT_EQ(Detect(), c.root);
    }
    // A value of 5000 characters counts as no value at all: the environment yields an empty path
    // and the registration of Y decides again.
    kvtest::ScopedEnv longValue("KORVEL_ROOT_DIR", std::string(5000, 'x').c_str());
    EXPECT_EQ(Detect(), m_dir / "Y");
    EXPECT_TRUE(GetRootDirectoryFromEnvironment().IsEmpty());
}

TEST_F(InstallPathsTest, LookingUpAMissingRegistrationCreatesNoKeys)
{
    EXPECT_TRUE(GetControlRegistrationPath().IsEmpty());
    HKEY key = nullptr;
    // The private registry starts without a CLSID key. Had the lookup created keys instead of only
    // opening them, this open would succeed.
    EXPECT_NE(RegOpenKeyEx(HKEY_CLASSES_ROOT, "CLSID", 0, KEY_READ, &key), ERROR_SUCCESS);
}

TEST_F(InstallPathsTest, SwitchTexts)
{
    // The comparison is exact: "FALSE" is off but "False" is on, and so is a single blank. Any
    // text outside this list, even "no", counts as on.
    for (const char* off : {"", "0", "false", "FALSE"})
        EXPECT_FALSE(IsSwitchTextOn(off)) << off;
    for (const char* on : {"1", "False", "yes", "no", " "})
        EXPECT_TRUE(IsSwitchTextOn(on)) << on;
    EXPECT_FALSE(IsSwitchTextOn(nullptr));
}

TEST_F(InstallPathsTest, FixedPathsLieBelowTheProcessRoot)
{
    const std::string root = m_dir / "install";
    ASSERT_TRUE(MakeInstallation(root));
    EXPECT_FALSE(SetRootDirectory((m_dir / "nothing").c_str()));
    // Given the ctrl folder, the call stores its parent. The refused calls before and after show
    // that a folder without an installation neither sets a root nor replaces the one already set.
    ASSERT_TRUE(SetRootDirectory((root + "/ctrl").c_str()));
    EXPECT_EQ(GetRootDirectoryPath(), root.c_str());
    EXPECT_FALSE(SetRootDirectory((m_dir / "nothing").c_str()));
    EXPECT_EQ(GetRootDirectoryPath(), root.c_str());  // kept

    struct Case {
        CString (*function)();
        const char* below;
    } cases[] = {
        {GetConfigDirectory, "/cnf"},
        {GetIniFilePath, "/cnf/cockpit.ini"},
        {GetXmlDatabasePath, "/cnf/cockpit.xdb"},
        {GetLanguageDatabasePath, "/cnf/LanguageSetCenter.mdb"},
        {GetCustomLanguageDatabasePath, "/cnf/LanguageSetCenter.Custom.mdb"},
        {GetGagingLanguageDatabasePath, "/cnf/LanguageSetGaging.mdb"},
        {GetPreBalancingDatabasePath, "/cnf/PBConfig.mdb"},
        {GetSystemDatabasePath, "/cnf/SysConfig.mdb"},
        {GetPreBalancingTempFilePath, "/cnf/vorwuchttemp.txt"},
        {GetViewerStarterFilePath, "/cnf/viewerstarter.cnf"},
        {GetControlDirectory, "/ctrl"},
        {GetHelpDirectory, "/ctrl/help"},
        {GetControlFilePath, "/ctrl/tarvos.ocx"},
        {GetLogDirectory, "/log"},
        {GetBackupDirectory, "/bak"},
    };
    // Runs before EnsureInstallationDirectories, when the test itself has made only ctrl. The
    // expected paths therefore do not depend on the folders being there beforehand.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.below);
        EXPECT_EQ(c.function(), (root + c.below).c_str());
    }

    ASSERT_TRUE(EnsureInstallationDirectories());
    for (const char* folder : {"/cnf", "/ctrl/help", "/log", "/bak"}) {
        struct stat st {};
        ASSERT_EQ(::stat((root + folder).c_str(), &st), 0) << folder;
        // The mask 0007 keeps the read, write and execute bits of other users: 0770 passes with 0,
        // while 0755 would leave 5.
        EXPECT_EQ(st.st_mode & 0007, 0u) << folder;  // not open to other users
    }

    // The switch is kept as a marker file in cnf, so this part needs the folders made above.
    // Setting a state that already holds succeeds too: switching off without a marker, and
    // switching on twice.
    EXPECT_FALSE(IsTestFacility());
    EXPECT_TRUE(SetTestFacility(false));
    EXPECT_TRUE(SetTestFacility(true));
    EXPECT_TRUE(IsTestFacility());
    EXPECT_TRUE(IsFile((root + "/cnf/cockpit.tfe").c_str()));
    EXPECT_TRUE(SetTestFacility(true));
    EXPECT_TRUE(SetTestFacility(false));
    EXPECT_FALSE(IsTestFacility());
}

// The program's own location can only be tested from a second process, because this test program
// does not lie in an installation. The probe writes the root it finds into a file that the test
// then reads.
TEST_F(InstallPathsTest, ProgramInAnInstallationsCtrlFindsItsOwnRoot)
{
    const std::string own = m_dir / "X";
    ASSERT_TRUE(MakeInstallation(own));
    ASSERT_TRUE(MakeInstallation(m_dir / "Z"));
    // A program that reports the root it finds (install_root_probe), copied into the installation.
    const std::string program = own + "/ctrl/install_root_probe";
    ASSERT_TRUE(CopyFile(kvtest::BuildPath(KV_INSTALL_ROOT_PROBE).c_str(), program.c_str(), FALSE));

    // The order matches that of the registration: the variable beats the program's own place,
    // unless automatic detection is switched on with "1".
    struct Case {
        const char* environment;  // KORVEL_ROOT_DIR below the test folder, nullptr: unset
        const char* autoDetect;
        std::string root;
    } cases[] = {
        {nullptr, nullptr, own},
        {"Z", nullptr, m_dir / "Z"},
        {"Z", "1", own},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.environment ? c.environment : "unset");
        const std::string out = m_dir / "root.txt";
        // Without this, a probe that wrote nothing could pass on the output of the previous round.
        std::remove(out.c_str());
        platform::ProcessOptions options;
        // The copy lies away from the build folder, so the loader is pointed to the folder of this
        // test program for the shared libraries.
        options.environment = {{"LD_LIBRARY_PATH", platform::ExecutableFolder()}};
        if (c.environment != nullptr)
            options.environment.emplace_back("KORVEL_ROOT_DIR", m_dir / c.environment);
        if (c.autoDetect != nullptr)
            options.environment.emplace_back("KORVEL_ROOT_DIR_AUTO_DETECT", c.autoDetect);
        platform::Process child;
        ASSERT_EQ(child.Start({program, out}, options), static_cast<DWORD>(ERROR_SUCCESS));
        // The limit of 30 seconds turns a hanging probe into a failed test, and the exit code and
        // output are read only once the probe has ended.
        ASSERT_TRUE(child.WaitForExit(30000));
        EXPECT_EQ(child.ExitCode(), 0u);
        EXPECT_EQ(kvtest::ReadFile(out), c.root);
    }
}
