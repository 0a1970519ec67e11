/*
 * Loads a small test library through the Windows-style library calls and checks symbol lookup,
 * file names, load counts and the errors of failed calls. The fixture loads the library before
 * each of its tests and frees it once afterwards, so a test that loads it again must free it again
 * to leave the count at one. Tests that need no library, or need to control the load count
 * themselves, stand outside the fixture. Failures are read from GetLastError and, for loading and
 * lookup, also from the layer's own reason text.
 */
#include "platform/core/Library.h"

#include "platform/core/LastError.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using AddFunction = int (*)(int, int);

// The test library is built next to the test program as kvtestlib.so.
class LibraryTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The Windows file name is used on purpose: the layer has to turn it into kvtestlib.so.
        m_library = LoadLibrary("kvtestlib.dll");
        ASSERT_NE(m_library, nullptr) << platform::LastLibraryErrorText();
    }
    void TearDown() override
    {
        // TearDown runs even when the assertion in SetUp fails, and then there is no handle to
        // free.
        if (m_library) {
            EXPECT_TRUE(FreeLibrary(m_library));
        }
    }

    HMODULE m_library = nullptr;
};

TEST_F(LibraryTest, LoadsByWindowsNameAndFindsTheExport)
{
    const auto add = reinterpret_cast<AddFunction>(GetProcAddress(m_library, "KvTestAdd"));
    ASSERT_NE(add, nullptr) << platform::LastLibraryErrorText();
    EXPECT_EQ(add(2, 40), 42);
    EXPECT_EQ(platform::LastLibraryErrorText(), "");
}

TEST_F(LibraryTest, MissingSymbolFailsWithProcNotFound)
{
    EXPECT_EQ(GetProcAddress(m_library, "KvNoSuchExport"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PROC_NOT_FOUND));
    // The reason text has to name the missing symbol, so that a log line is useful by itself.
    EXPECT_NE(platform::LastLibraryErrorText().find("KvNoSuchExport"), std::string::npos);
}

TEST_F(LibraryTest, FileNamesOfLibraryAndExecutable)
{
    const std::string executable = platform::ModuleFileName(nullptr);
    EXPECT_TRUE(std::filesystem::path(executable).is_absolute());
    // Ties the test to the name of the built program; renaming that build target means changing
    // this line too.
    EXPECT_EQ(std::filesystem::path(executable).filename(), "platform_core_system_tests");
    EXPECT_TRUE(std::filesystem::exists(executable));
    EXPECT_EQ(platform::ExecutableFolder(), std::filesystem::path(executable).parent_path().string());

    const std::string library = platform::ModuleFileName(m_library);
    EXPECT_EQ(library, platform::ExecutableFolder() + "/kvtestlib.so");

    // The library finds itself from one of its own functions.
    const FARPROC add = GetProcAddress(m_library, "KvTestAdd");
    EXPECT_EQ(platform::ModuleOfAddress(reinterpret_cast<const void*>(add)), m_library);
    // And the platform layer finds its own shared library the same way.
    const HMODULE core = platform::ModuleOfAddress(reinterpret_cast<const void*>(&LoadLibraryA));
    // LoadLibraryA and ExecutablePath both live in libplatform.so, so looking up either address
    // must give the same handle.
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(std::filesystem::path(platform::ModuleFileName(core)).filename(), "libplatform.so");
    EXPECT_EQ(platform::ModuleOfAddress(reinterpret_cast<const void*>(&platform::ExecutablePath)), core);
}

TEST_F(LibraryTest, GetModuleFileNameCopiesOrTruncatesLikeWindows)
{
    const std::string path = platform::ModuleFileName(m_library);
    const DWORD length = static_cast<DWORD>(path.size());
    // One call: the buffer size passed in, then the expected return value, last error and text.
    struct Case {
        DWORD size;
        DWORD returned;
        DWORD error;
        std::string text;
    };
    // With a path of n characters, n + 1 are needed for the terminator. A size of exactly n
    // therefore truncates: n is returned and n - 1 characters are kept. Likewise size 5 keeps 4
    // characters and size 1 just the terminator. A return value equal to the size is the sign of
    // truncation.
    const Case cases[] = {
        {length + 10, length, ERROR_SUCCESS, path},
        {length + 1, length, ERROR_SUCCESS, path},
        {length, length, ERROR_INSUFFICIENT_BUFFER, path.substr(0, length - 1)},
        {5, 5, ERROR_INSUFFICIENT_BUFFER, path.substr(0, 4)},
        {1, 1, ERROR_INSUFFICIENT_BUFFER, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        // The extra character at the end is a guard that the call is not told about.
        std::vector<char> buffer(c.size + 1, '#');
        EXPECT_EQ(GetModuleFileName(m_library, buffer.data(), c.size), c.returned);
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(std::string(buffer.data()), c.text);
        EXPECT_EQ(buffer[c.size], '#');  // nothing written past the buffer
    }
    // With size 0 there is no room even for a terminator, so the buffer must stay untouched.
    char none[1] = {'#'};
    EXPECT_EQ(GetModuleFileName(m_library, none, 0), 0u);
    EXPECT_EQ(none[0], '#');

    char executable[4096];
    const DWORD written = GetModuleFileName(nullptr, executable, sizeof executable);
    // Builds the string from the returned count, which shows that the count leaves out the
    // terminator.
    EXPECT_EQ(std::string(executable, written), platform::ModuleFileName(nullptr));
}

TEST_F(LibraryTest, GetModuleHandleFindsLoadedLibrariesWithoutOwningThem)
{
    // This handle adds no load count, so it is not freed here; the fixture's single FreeLibrary
    // still balances.
    EXPECT_EQ(GetModuleHandle("kvtestlib.dll"), m_library);
    EXPECT_FALSE(FreeLibrary(GetModuleHandle(nullptr)));  // borrowed, not loaded by us
    EXPECT_NE(GetProcAddress(GetModuleHandle("kvtestlib.dll"), "KvTestAdd"), nullptr);
    EXPECT_EQ(GetModuleHandle("kv-never-loaded.dll"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

TEST_F(LibraryTest, LoadCountsNest)
{
    // A full path must lead to the same handle as the bare name used in SetUp. The count goes from
    // 1 to 2 here, and the free below brings it back to the 1 that TearDown releases.
    const HMODULE again = LoadLibrary((platform::ExecutableFolder() + "/kvtestlib.dll").c_str());
    ASSERT_EQ(again, m_library);
    EXPECT_TRUE(FreeLibrary(again));
    EXPECT_NE(GetProcAddress(m_library, "KvTestAdd"), nullptr);  // still loaded once
}

TEST(Library, MissingLibraryFailsWithModNotFoundAndAReason)
{
    // Covers a bare name that has to be searched for, an absolute path with another Windows
    // extension, and an empty name.
    for (const char* name : {"kv-no-such-library.dll", "/nonexistent/kv.ocx", ""}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(LoadLibrary(name), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
        EXPECT_FALSE(platform::LastLibraryErrorText().empty());
    }
}

TEST(Library, UnknownModuleHandlesAreRefused)
{
    const auto bogus = reinterpret_cast<HMODULE>(static_cast<uintptr_t>(0x5678));
    EXPECT_EQ(GetProcAddress(bogus, "KvTestAdd"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(FreeLibrary(bogus));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    char buffer[64];
    EXPECT_EQ(GetModuleFileName(bogus, buffer, sizeof buffer), 0u);

    // Outside the fixture this is the sole load, so the first free takes the count to 0 and the
    // second has nothing left to release. Inside the fixture the second free would succeed and
    // take away the load that TearDown expects.
    HMODULE library = LoadLibrary("kvtestlib.dll");
    ASSERT_NE(library, nullptr);
    ASSERT_TRUE(FreeLibrary(library));
    EXPECT_FALSE(FreeLibrary(library));  // freed as often as loaded
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

}  // namespace
