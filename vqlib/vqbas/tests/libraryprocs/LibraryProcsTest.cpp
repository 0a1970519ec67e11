// LoadLibraryWithProcs with two copies of a small test library: a bare name beside the program,
// a Windows name mapped to the Linux file, a name without extension found in the installation's
// ctrl folder, each in any letter case, a missing entry point that ends the walk with the library still held, and names
// that are refused (with a log line) because they are no bare file names. A program of its own,
// so that every log line of the base library reaches the debugger output from the first one on.
#include "vqlib/vqbas/LibraryProcs.h"
#include "vqlib/vqbas/ToolStarters.h"

#include "platform/core/DebugOutput.h"
#include "vqlib/vqbas/BaseLog.h"
#include "vqlib/vqbas/testing/LogCaptureRoot.h"
#include "vqlib/vqbas/testing/VqbasTestInstall.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

[[maybe_unused]] const bool g_logToDebugOutput = kvtest::RouteLogToDebugOutputForTests(Base::g_pLogKorvelBase);

// A value that no resolved entry point has: it shows which results the walk did not touch.
const FARPROC kUntouched = reinterpret_cast<FARPROC>(static_cast<uintptr_t>(1));

TEST(LibraryProcs, LoadsByBareNameOrFromTheControlFolderAndBindsInOrder)
{
    kvtest::TestInstallation install;
    const std::string program = platform::ExecutableFolder();
    std::filesystem::copy_file(program + "/vqbastimerB.so", install.Root() + "/ctrl/page.so");

    struct Row {
        const char* name;
        const char* second;  // the second entry point asked for
        BOOL result;
        bool loaded;  // a handle came back
        bool secondFound;
        bool thirdTouched;
    };
    const Row rows[] = {
        {"vqbastimerA.so", "TimerLib_ActiveTimerCount", TRUE, true, true, true},
        {"vqbastimerA.dll", "TimerLib_ActiveTimerCount", TRUE, true, true, true},
        {"page", "TimerLib_ActiveTimerCount", TRUE, true, true, true},      // ctrl/page.dll -> page.so
        {"page.dll", "TimerLib_ActiveTimerCount", TRUE, true, true, true},  // an extension is kept
        {"PAGE.DLL", "TimerLib_ActiveTimerCount", TRUE, true, true, true},  // any letter case
        {"Page", "TimerLib_ActiveTimerCount", TRUE, true, true, true},
        {"VQBASTIMERA.DLL", "TimerLib_ActiveTimerCount", TRUE, true, true, true},
        {"vqbastimerA.so", "NoSuchEntryPoint", FALSE, true, false, false},
        {"nowhere", "TimerLib_ActiveTimerCount", FALSE, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HMODULE module = reinterpret_cast<HMODULE>(static_cast<uintptr_t>(1));
        FARPROC first = kUntouched;
        FARPROC second = kUntouched;
        FARPROC third = kUntouched;
        EXPECT_EQ(LoadLibraryWithProcs(&module, row.name, 3, &first, "TimerLib_TickCount", &second, row.second, &third,
                                       "TimerLib_TimerObjectCount"),
                  row.result);
        EXPECT_EQ(module != nullptr, row.loaded);
        if (!row.loaded) {
            EXPECT_EQ(first, kUntouched);
            continue;
        }
        EXPECT_NE(first, nullptr);
        EXPECT_EQ(second != nullptr, row.secondFound);
        EXPECT_EQ(third != kUntouched, row.thirdTouched) << "the walk ends at the first missing entry point";
        if (row.result) {
            EXPECT_EQ(reinterpret_cast<int (*)()>(first)(), 0) << "the bound code runs";
        }
        EXPECT_TRUE(::FreeLibrary(module));
    }
}

TEST(LibraryProcs, LoadControlLibraryLoadsAsTheProcLoaderDoes)
{
    kvtest::TestInstallation install;
    const std::string program = platform::ExecutableFolder();
    std::filesystem::copy_file(program + "/vqbastimerB.so", install.Root() + "/ctrl/ctrlonlypage.so");
    std::filesystem::copy_file(program + "/vqbastimerB.so", install.Root() + "/ctrl/control.ocx.so");
    struct LoadCase {
        const char* name;
        bool loaded;
    };
    const LoadCase cases[] = {
        {"ctrlonlypage", true},  // ctrl/ctrlonlypage.dll: the second attempt
        {"ctrlonlypage.dll", true},
        {"control.ocx", false},    // an extension: no ".dll" added, and ctrl/control.so is missing
        {"vqbastimerA.so", true},  // the name as it is
        {"nowhere", false},
        {"../ctrl/ctrlonlypage.dll", false},
        {"", false},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const HMODULE module = LoadControlLibrary(c.name);
        EXPECT_EQ(module != nullptr, c.loaded);
        if (module != nullptr) {
            EXPECT_NE(::GetProcAddress(module, "TimerLib_TickCount"), nullptr);
            EXPECT_TRUE(::FreeLibrary(module));
        }
    }
    EXPECT_EQ(LoadControlLibrary(nullptr), nullptr);
}

TEST(LibraryProcs, ANameThatIsNoBareFileNameIsRefusedLikeAMissingLibrary)
{
    kvtest::TestInstallation install;
    const std::string program = platform::ExecutableFolder();
    std::filesystem::create_directories(install.Root() + "/ctrl/sub");
    std::filesystem::copy_file(program + "/vqbastimerA.so", install.Root() + "/ctrl/sub/page.so");
    const std::string absolute = program + "/vqbastimerA.so";
    for (const char* name :
         {"../ctrl/sub/page.dll", "sub/page.dll", "sub\\page.dll", "..", "page..dll", absolute.c_str(), ""}) {
        SCOPED_TRACE(name);
        platform::DebugOutputCapture log;
        HMODULE module = reinterpret_cast<HMODULE>(static_cast<uintptr_t>(1));
        FARPROC first = kUntouched;
        ::SetLastError(0);
        EXPECT_FALSE(LoadLibraryWithProcs(&module, name, 1, &first, "TimerLib_TickCount"));
        EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
        EXPECT_EQ(module, nullptr);
        EXPECT_EQ(first, kUntouched);
        EXPECT_TRUE(log.Contains("refused")) << "a log line names the refusal";
    }
    EXPECT_FALSE(Base::IsBareLibraryName(nullptr));
    EXPECT_TRUE(Base::IsBareLibraryName("emitbasic1.dll"));
}

}  // namespace
