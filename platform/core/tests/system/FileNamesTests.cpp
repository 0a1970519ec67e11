// MapSystemFileName: the Windows names of programs, libraries and databases mapped to the Linux
// files, found in their folder whatever the letter case of the name, and the loader and the
// process starter finding real files through it.
#include "platform/core/FileNames.h"
#include "platform/core/Library.h"
#include "platform/core/Process.h"
#include "platform/testing/TempDir.h"
#include "SystemTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using AddFunction = int (*)(int, int);

// Makes the (empty) files in a new folder of the temp folder; the folder's path.
std::string FileNamesFolderWith(const kvtest::TempDir& temp, const std::string& folder,
                                const std::vector<std::string>& files)
{
    // The files are made in the order given, which the test of case variants depends on. A file
    // that cannot be written is reported as a failure, but the path is still returned and the test
    // goes on.
    const std::string path = temp / folder;
    std::filesystem::create_directories(path);
    for (const std::string& file : files)
        EXPECT_TRUE(kvtest::WriteFile(path + "/" + file, ""));
    return path;
}

TEST(FileNames, BareNamesGetTheLinuxNameOfTheirExtension)
{
    struct Case {
        const char* windows;
        const char* linux;
    };
    // The extension is recognised in any letter case: .exe is dropped, .dll and .ocx become .so,
    // and .mdb becomes .db. The rest of the name keeps its spelling, and a name that is nothing
    // but an extension is left alone.
    const Case cases[] = {
        {"cockpit.exe", "cockpit"},
        {"Tarvos.OCX", "Tarvos.so"},
        {"EMITBASIC1.DLL", "EMITBASIC1.so"},  // no folder to look in: only mapped
        {"SysConfig.mdb", "SysConfig.db"},
        {"notes.txt", "notes.txt"},
        {"emitbasic1", "emitbasic1"},
        {".dll", ".dll"},
        {"ctrl.d/cockpit", "ctrl.d/cockpit"},  // the dot belongs to the folder
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::MapSystemFileName(c.windows), c.linux) << c.windows;
}

TEST(FileNames, ANameInAFolderFindsItsFileWhateverTheLetterCase)
{
    kvtest::TempDir temp;
    // The files carry their Linux names in mixed spellings, so a match needs both the mapped
    // extension and a comparison that ignores case.
    const std::string ctrl = FileNamesFolderWith(temp, "ctrl", {"emitbasic1.so", "SysConfig.db", "nodesetup"});
    struct Case {
        std::string windows;
        std::string linux;
    };
    // EMITBASIC1.DLL maps to EMITBASIC1.so, and the folder holds that name as emitbasic1.so, so
    // the spelling on disk is returned. Where nothing matches, or the folder does not exist, the
    // mapped name comes back with the caller's spelling, so a result does not prove that there is
    // a file.
    const Case cases[] = {
        {ctrl + "/EMITBASIC1.DLL", ctrl + "/emitbasic1.so"},
        {ctrl + "/EmitBasic1.dll", ctrl + "/emitbasic1.so"},
        {ctrl + "/emitbasic1.dll", ctrl + "/emitbasic1.so"},
        {ctrl + "/emitbasic1.OCX", ctrl + "/emitbasic1.so"},
        {ctrl + "/sysconfig.MDB", ctrl + "/SysConfig.db"},
        {ctrl + "/NodeSetup.EXE", ctrl + "/nodesetup"},
        {ctrl + "\\EMITBASIC1.DLL", ctrl + "\\emitbasic1.so"},  // the folder is kept as given
        {ctrl + "/EMITBASIC2.DLL", ctrl + "/EMITBASIC2.so"},    // no such file: only mapped
        {ctrl + "/EMITBASIC1.txt", ctrl + "/EMITBASIC1.txt"},   // not a program, library or database
        {temp / "nowhere/EMITBASIC1.DLL", temp / "nowhere/EMITBASIC1.so"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::MapSystemFileName(c.windows), c.linux) << c.windows;
}

TEST(FileNames, AmongCaseVariantsTheExactThenTheLowerCaseThenTheFirstInByteOrderWins)
{
    struct Case {
        const char* name;
        std::vector<std::string> files;  // made in this order
        const char* asked;
        const char* found;
    };
    // The mapped name is what gets compared: PAGE.DLL looks for PAGE.so, which exists and beats
    // page.so. For page.dll with only PaGe.so and PAge.so there is no exact or lower-case file,
    // and PAge.so wins because 'A' sorts before 'a'. The making order varies so that the order in
    // which the folder lists its files cannot decide the result.
    const Case cases[] = {
        {"exact spelling", {"Page.so", "page.so", "PAGE.so"}, "PAGE.DLL", "PAGE.so"},
        {"lower case before others", {"PAGE.so", "Page.so", "page.so"}, "pAGE.dll", "page.so"},
        {"lower case made first", {"page.so", "PAGE.so"}, "Page.dll", "page.so"},
        {"first in byte order", {"PaGe.so", "PAge.so"}, "page.dll", "PAge.so"},
        {"first in byte order, made the other way", {"PAge.so", "PaGe.so"}, "page.dll", "PAge.so"},
    };
    kvtest::TempDir temp;
    int folder = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new numbered folder for each case keeps the variants of one case out of the next. The
        // file system must tell letter cases apart, or the variants would be one and the same
        // file.
        const std::string path = FileNamesFolderWith(temp, std::to_string(++folder), c.files);
        EXPECT_EQ(platform::MapSystemFileName(path + "/" + c.asked), path + "/" + c.found);
    }
}

TEST(FileNames, TheLoaderFindsARealLibraryByItsWindowsNameInAnyCase)
{
    kvtest::TempDir temp;
    const std::string ctrl = temp / "ctrl";
    std::filesystem::create_directories(ctrl);
    // The loader needs a real library, so the test library is copied under another, lower-case
    // name. A match in the folder then cannot be confused with the one beside the executable.
    std::filesystem::copy_file(platform::ExecutableFolder() + "/kvtestlib.so", ctrl + "/page.so");
    // The first three names carry a folder and must be found there. The last two are bare and are
    // expected to be found beside the test executable.
    for (const std::string& name : {ctrl + "/PAGE.DLL", ctrl + "/Page.dll", ctrl + "\\page.DLL",
                                    std::string("KVTESTLIB.DLL"), std::string("KvTestLib.dll")}) {
        SCOPED_TRACE(name);
        const HMODULE library = LoadLibrary(name.c_str());
        ASSERT_NE(library, nullptr) << platform::LastLibraryErrorText();
        const auto add = reinterpret_cast<AddFunction>(GetProcAddress(library, "KvTestAdd"));
        ASSERT_NE(add, nullptr);
        // Calling into the library shows that it is really loaded and usable, beyond having a
        // handle that is not null.
        EXPECT_EQ(add(40, 2), 42);
        // The module reports the file actually opened, with its spelling on disk. Even the name
        // given with a backslash before page.DLL is expected back as ctrl + "/page.so".
        const std::string expected =
            name.find("ctrl") != std::string::npos ? ctrl + "/page.so" : platform::ExecutableFolder() + "/kvtestlib.so";
        EXPECT_EQ(platform::ModuleFileName(library), expected);
        // Asked before FreeLibrary, while the module is certainly loaded: the lookup by name has
        // to apply the same mapping as the loader and arrive at the same handle.
        EXPECT_EQ(GetModuleHandle(name.c_str()), library);
        // Matches the LoadLibrary of this round, so that no round leaves a reference behind for
        // the next spelling.
        EXPECT_TRUE(FreeLibrary(library));
    }
}

TEST(FileNames, AProgramStartsByItsWindowsNameInAnyCase)
{
    kvtest::TempDir temp;
    const std::string ctrl = temp / "ctrl";
    std::filesystem::create_directories(ctrl);
    const std::string program = ctrl + "/nodesetup";
    // A shell script is enough of a program here: the system runs it through its first line, and
    // it ends with a code the test can recognise.
    ASSERT_TRUE(kvtest::WriteFile(program, "#!/bin/sh\nexit 7\n"));
    // A newly written file normally has no execute permission, and without it the script could not
    // be started.
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    for (const std::string& name : {ctrl + "/NODESETUP.EXE", ctrl + "/NodeSetup.exe"}) {
        SCOPED_TRACE(name);
        const auto process = systemtest::Own(platform::StartProcess({name}));
        ASSERT_NE(process.get(), nullptr) << platform::ErrorText(GetLastError());
        // The exit code is read only after the wait has shown that the process has ended; before
        // that it would not be final.
        ASSERT_EQ(WaitForSingleObject(process.get(), systemtest::kBoundMs), WAIT_OBJECT_0);
        DWORD code = 0;
        EXPECT_TRUE(GetExitCodeProcess(process.get(), &code));
        // The 7 comes from the script itself, so it shows that the file found under the Windows
        // name is the one that ran.
        EXPECT_EQ(code, 7u);
    }
}

}  // namespace
